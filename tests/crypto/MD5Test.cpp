/*
 * Checks the MD5Init, MD5Update, MD5Final sequence against known digests, at lengths around the
 * padding limits, and with one message fed in pieces. Md5 runs the sequence with a single update
 * and DigestHex makes the result comparable as text. The pieces test takes its reference from Md5,
 * so it proves only that the splitting has no effect; the fixed digests prove the values.
 */
#include "crypto/MD5.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Meaningful only after MD5Final has filled the digest. The high half of a byte comes first, so
// 0xD4 gives "d4".
std::string DigestHex(const MD5_CTX& context)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : context.digest) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return hex;
}

std::string Md5(const std::string& message)
{
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, message.data(), unsigned(message.size()));
    MD5Final(&context);
    return DigestHex(context);
}
} // namespace

TEST(MD5, Rfc1321TestSuite)
{
    struct Case {
        std::string input;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(Md5(c.input), c.digest);
    }
}

// Lengths around the padding boundaries, where the padding needs one or two further blocks.
TEST(MD5, PaddingBoundaries)
{
    struct Case {
        size_t length;
        const char* digest;
    };
    // Padding adds at least 9 bytes, one marker and an 8-byte length. 55 + 9 fills one 64-byte
    // block exactly, while 56 spills into a second; 119 and 120 repeat this one block later.
    // 1000000 is 15625 whole blocks, so its padding takes a block of its own.
    const Case cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},  {56, "3b0c8ac703f828b04c6c197006d17218"},
        {57, "652b906d60af96844ebd21b674f35e93"},  {63, "b06521f39153d618550606be297466d5"},
        {64, "014842d480b571495a4a0363793f7367"},  {65, "c743a45e0d2e6a95cb859adae0248435"},
        {119, "8a7bd0732ed6a28ce75f6dabc90e1613"}, {120, "5f61c0ccad4cac44c75ff505e1f1e537"},
        {121, "f6acfca2d47c87f2b14ca038234d3614"}, {1000000, "7707d6ae4e027c70eea2a935c2296f21"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(Md5(std::string(c.length, 'a')), c.digest);
    }
}

TEST(MD5, PiecesGiveTheSameDigest)
{
    std::string message;
    // The pattern repeats after 57 bytes, not 64, so neighbouring blocks differ and a swapped or
    // repeated block would change the digest.
    for (int i = 0; i < 300; ++i)
        message += char('A' + i % 57);
    const std::string whole = Md5(message);

    for (size_t piece : {1u, 3u, 55u, 63u, 64u, 65u, 129u}) {
        SCOPED_TRACE(piece);
        MD5_CTX context;
        MD5Init(&context);
        for (size_t pos = 0; pos < message.size(); pos += piece) {
            // The last piece may be short: pieces of 129 are cut as 129, 129 and 42.
            const size_t n = std::min(piece, message.size() - pos);
            MD5Update(&context, message.data() + pos, unsigned(n));
        }
        // An update of no bytes must leave the state as it is, even with a partly filled block
        // waiting.
        MD5Update(&context, "", 0);
        MD5Final(&context);
        EXPECT_EQ(DigestHex(context), whole);
    }
}
