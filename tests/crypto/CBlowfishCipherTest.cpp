/*
 * Checks a Blowfish cipher against fixed ciphertexts and against its own inverse, in ECB, CBC and
 * CFB, and then checks the hex text layer built on it. The helpers turn hex into bytes, run one
 * encryption on a fresh cipher and give hex back, so a vector is a plain string comparison. Beside
 * correct results, the tests pin down how misuse is answered: wrong lengths and short buffers
 * throw, while malformed hex text returns false. They also fix what is left in the output buffer
 * in each case.
 */
#include "crypto/CBlowfishCipher.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {
// Reads two digits per byte, so a single digit left at the end is dropped. It uses the standard
// library and not the cipher's own hex reader, which keeps the inputs independent of the code
// under test.
std::vector<BYTE> FromHex(const std::string& hex)
{
    std::vector<BYTE> bytes(hex.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = BYTE(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    return bytes;
}

std::string ToHex(const BYTE* p, size_t n) { return std::string(CBlowfishCipher::BytesToHex(p, int(n))); }

std::string ToHex(const std::vector<BYTE>& v) { return ToHex(v.data(), v.size()); }

// Builds a new cipher for each call, so the chain starts from iv. The plaintext has to be a
// non-zero multiple of 8 bytes long, otherwise Encrypt throws.
std::string EncryptHex(const std::vector<BYTE>& key, const CipherBlock& iv, const std::vector<BYTE>& plain, int mode)
{
    CBlowfishCipher cipher(key.data(), DWORD(key.size()), iv);
    std::vector<BYTE> out(plain.size());
    cipher.Encrypt(plain.data(), out.data(), DWORD(plain.size()), mode);
    return ToHex(out);
}

// The message of the published CBC and CFB vectors: "7654321 Now is the time for " and its zero.
std::vector<BYTE> NowIsTheTime()
{
    const char text[] = "7654321 Now is the time for ";
    // The text has 28 characters and sizeof adds the zero, 29 bytes in all. The zeros behind it
    // fill up four whole blocks of 8.
    std::vector<BYTE> plain(32, 0);
    std::memcpy(plain.data(), text, sizeof text);
    return plain;
}

const std::vector<BYTE> kChainKey = FromHex("0123456789ABCDEFF0E1D2C3B4A59687");
// The two halves of the block, left one first, hold the bytes FE DC BA 98 76 54 32 10.
const CipherBlock kChainIv(0xFEDCBA98, 0x76543210);

// Thirteen bytes, not a multiple of four, so repeating the key in the key schedule wraps round in
// the middle of a 32-bit word.
std::string DataKey() { return "Rq!9wL#t2Vb%z"; }
} // namespace

// Published Blowfish ECB vectors (key, plaintext, ciphertext).
TEST(CBlowfishCipher, PublishedEcbVectors)
{
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(EncryptHex(FromHex(c.key), CipherBlock(), FromHex(c.plain), CBlowfishCipher::ECB), c.cipher);

        // The vector holding the key is a temporary that ends with this statement, so the cipher
        // must have finished with the key bytes when its constructor returns.
        CBlowfishCipher cipher(FromHex(c.key).data(), 8, CipherBlock());
        std::vector<BYTE> back = FromHex(c.cipher);
        // Input and output are the same buffer, so this also covers deciphering in place.
        cipher.Decrypt(back.data(), back.data(), 8, CBlowfishCipher::ECB);
        EXPECT_EQ(ToHex(back), c.plain);
    }
}

// The published variable-key-length vectors: key F0E1...77 cut to 1..24 bytes, plaintext FEDCBA9876543210.
TEST(CBlowfishCipher, PublishedKeyLengthVectors)
{
    const std::vector<BYTE> key = FromHex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677");
    const char* expected[] = {
        "F9AD597C49DB005E", "E91D21C1D961A6D6", "E9C2B70A1BC65CF3", "BE1E639408640F05", "B39E44481BDB1E6E",
        "9457AA83B1928C0D", "8BB77032F960629D", "E87A244E2CC85E82", "15750E7A4F4EC577", "122BA70B3AB64AE0",
        "3A833C9AFFC537F6", "9409DA87A90F6BF2", "884F80625060B8B4", "1F85031C19E11968", "79D9373A714CA34F",
        "93142887EE3BE15C", "03429E838CE2D14B", "A4299E27469FF67B", "AFD5AED1C1BC96A8", "10851C0E3858DA9F",
        "E6F51ED79B9DB21F", "64A6E14AFD36B46F", "80C7D7D45A5479AD", "05044B62FA52D080",
    };
    for (size_t n = 1; n <= key.size(); ++n) {
        SCOPED_TRACE(n);
        // The first n bytes are the key: n = 1 uses just F0 and is compared with the first entry,
        // n = 24 uses the whole key and the last entry.
        const std::vector<BYTE> cut(key.begin(), key.begin() + long(n));
        EXPECT_EQ(EncryptHex(cut, CipherBlock(), FromHex("FEDCBA9876543210"), CBlowfishCipher::ECB), expected[n - 1]);
    }
}

TEST(CBlowfishCipher, PublishedCbcVector)
{
    EXPECT_EQ(EncryptHex(kChainKey, kChainIv, NowIsTheTime(), CBlowfishCipher::CBC),
              "6B77B4D63006DEE605B156E27403979358DEB9E7154616D959F1652BD5FF92CC");
}

// The published CFB64 vector covers 29 bytes; whole blocks of the zero-padded message agree with it.
TEST(CBlowfishCipher, PublishedCfbVector)
{
    // 58 hex digits are the 29 published bytes. The last three bytes encipher padding and are left
    // out.
    EXPECT_EQ(EncryptHex(kChainKey, kChainIv, NowIsTheTime(), CBlowfishCipher::CFB).substr(0, 58),
              "E73214A2822139CAF26ECF6D2EB9E76E3DA3DE04D1517200519D57A6C3");
}

// Reference values from an independent implementation, for the data key as every user keys it.
TEST(CBlowfishCipher, DataKeyKnownAnswers)
{
    const std::string key = DataKey();
    CBlowfishCipher cipher(key.data(), DWORD(key.size()), CipherBlock(0, 0));
    CipherBlock block(0, 0);
    // Enciphers the single block in place. The result is also the first keystream of the CFB run
    // below, which starts from a zero block: CB A5 46 F2 XOR "user" (75 73 65 72) gives BE D6 23
    // 80, the start of the expected text.
    cipher.EncryptBlock(block);
    EXPECT_EQ(block, CipherBlock(0xCBA546F2, 0x7E8EDD90));

    std::array<BYTE, 40> plain{};
    std::memcpy(plain.data(), "user@example.org", 16);
    std::array<BYTE, 40> enciphered{};
    cipher.RestartChain();
    cipher.Encrypt(plain.data(), enciphered.data(), 40, CBlowfishCipher::CFB);
    EXPECT_EQ(ToHex(enciphered.data(), 40),
              "BED623803EEBA5F1CB380E484B186880F396DF49AFFA313D5997C26CC194AEB476CA495F7B05C2AB");
    // EncryptToHex pads the short text with zeros to 40 bytes and uses CFB, so it has to match the
    // run on the zero-filled array.
    EXPECT_EQ(std::string(cipher.EncryptToHex("user@example.org", 40)), ToHex(enciphered.data(), 40));
}

TEST(CBlowfishCipher, KeyLengthRules)
{
    std::vector<BYTE> longKey(60);
    for (size_t i = 0; i < longKey.size(); ++i)
        longKey[i] = BYTE(0x80 + 3 * i); // bytes above 0x7F count as 128..255
    const std::vector<BYTE> zero(8, 0);
    const std::string expected = "04836A7B0F2DF0DA"; // independent implementation, first 56 bytes

    // Blowfish takes at most 56 key bytes. A 57th is ignored, so both keys give the same
    // ciphertext.
    EXPECT_EQ(EncryptHex(std::vector<BYTE>(longKey.begin(), longKey.begin() + 56), CipherBlock(), zero, 0), expected);
    EXPECT_EQ(EncryptHex(std::vector<BYTE>(longKey.begin(), longKey.begin() + 57), CipherBlock(), zero, 0), expected);

    // The buffer has only 60 bytes, so the length has to be cut to 56 before the key is read. It
    // also has to be compared as unsigned; taken as signed it would be -1.
    CBlowfishCipher huge(longKey.data(), 0xFFFFFFFFu, CipherBlock());
    std::vector<BYTE> out(8);
    huge.Encrypt(zero.data(), out.data(), 8, 0);
    EXPECT_EQ(ToHex(out), expected);

    try {
        CBlowfishCipher none(longKey.data(), 0, CipherBlock());
        FAIL() << "a key of no bytes was accepted";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Incorrect key length");
    }
}

TEST(CBlowfishCipher, BadBufferLengthThrowsBeforeWriting)
{
    CBlowfishCipher cipher("key", 3, CipherBlock());
    std::vector<BYTE> in(2048, 0x11);
    // Zero, less than a block, and two lengths that are not multiples of 8.
    for (DWORD length : {0u, 1u, 7u, 12u}) {
        SCOPED_TRACE(length);
        std::vector<BYTE> out(16, 0xAB);
        // The inner handler checks the message and throws again, so that the outer macro can still
        // check the type.
        EXPECT_THROW(
            {
                try {
                    cipher.Encrypt(in.data(), out.data(), length, CBlowfishCipher::CFB);
                } catch (const CCipherException& e) {
                    EXPECT_STREQ(e.what(), "Incorrect buffer length");
                    throw;
                }
            },
            CCipherException);
        EXPECT_THROW(cipher.Decrypt(in.data(), out.data(), length, CBlowfishCipher::ECB), CCipherException);
        // The 0xAB fill is intact after both calls, which shows that the length is checked before
        // the first byte is written.
        EXPECT_EQ(out, std::vector<BYTE>(16, 0xAB));
    }
    std::vector<BYTE> out(2048);
    EXPECT_NO_THROW(cipher.Encrypt(in.data(), out.data(), 8, CBlowfishCipher::CFB));
    EXPECT_NO_THROW(cipher.Encrypt(in.data(), out.data(), 2048, CBlowfishCipher::CFB));
}

TEST(CBlowfishCipher, ModesRoundTripInPlaceAndUnknownModesActAsEcb)
{
    const std::string key = DataKey();
    CBlowfishCipher cipher(key.data(), DWORD(key.size()), CipherBlock(0x01234567, 0x89ABCDEF));
    std::vector<BYTE> plain(2048);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = BYTE(i * 31 + 7);

    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        std::vector<BYTE> apart(plain.size());
        cipher.Encrypt(plain.data(), apart.data(), DWORD(plain.size()), mode);
        std::vector<BYTE> buffer = plain;
        // The chained modes need care in place: deciphering a block in CBC or CFB needs the
        // previous ciphertext, which has just been overwritten by plaintext. The result has to
        // equal the one made with separate buffers.
        cipher.Encrypt(buffer.data(), buffer.data(), DWORD(buffer.size()), mode);
        EXPECT_EQ(buffer, apart);
        EXPECT_NE(buffer, plain);
        cipher.Decrypt(buffer.data(), buffer.data(), DWORD(buffer.size()), mode);
        EXPECT_EQ(buffer, plain);
    }

    std::vector<BYTE> ecb(64), other(64);
    cipher.Encrypt(plain.data(), ecb.data(), 64, 0);
    for (int mode : {3, -1}) {
        // Values outside 0 to 2 are not refused but treated as ECB.
        cipher.Encrypt(plain.data(), other.data(), 64, mode);
        EXPECT_EQ(other, ecb) << mode;
    }
}

// Every call starts from the working chain: the chain does not carry over between calls.
TEST(CBlowfishCipher, EachCallStartsFromTheSameChain)
{
    const std::string key = DataKey();
    CBlowfishCipher cipher(key.data(), DWORD(key.size()), CipherBlock());
    std::vector<BYTE> plain(16);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = BYTE(i + 1);

    for (int mode : {CBlowfishCipher::CBC, CBlowfishCipher::CFB}) {
        SCOPED_TRACE(mode);
        std::vector<BYTE> whole(16), again(16), split(16);
        cipher.Encrypt(plain.data(), whole.data(), 16, mode);
        cipher.Encrypt(plain.data(), again.data(), 16, mode);
        EXPECT_EQ(whole, again);
        cipher.Encrypt(plain.data(), split.data(), 8, mode);
        // The second half starts from the initial block again instead of the ciphertext of the
        // first half. The first 8 bytes therefore agree with the whole run and the last 8 do not,
        // so a message must be enciphered in one call.
        cipher.Encrypt(plain.data() + 8, split.data() + 8, 8, mode);
        EXPECT_TRUE(std::equal(whole.begin(), whole.begin() + 8, split.begin()));
        EXPECT_FALSE(std::equal(whole.begin() + 8, whole.end(), split.begin() + 8));
    }
}

// The credential store reads only the first 32 of 40 enciphered bytes.
TEST(CBlowfishCipher, CfbPrefixDeciphersAlone)
{
    const std::string key = DataKey();
    CBlowfishCipher cipher(key.data(), DWORD(key.size()), CipherBlock());
    std::array<BYTE, 40> plain{};
    // Copies 34 characters without their zero, so the text runs past the 32 bytes deciphered
    // below.
    std::memcpy(plain.data(), "a login value of some length, here", 34);
    std::array<BYTE, 40> enciphered{};
    cipher.Encrypt(plain.data(), enciphered.data(), 40, CBlowfishCipher::CFB);
    std::array<BYTE, 32> prefix{};
    // In CFB a block needs only its own ciphertext and the one before it, so the first four blocks
    // decipher without the fifth.
    cipher.Decrypt(enciphered.data(), prefix.data(), 32, CBlowfishCipher::CFB);
    EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), plain.begin()));
}

TEST(CBlowfishCipher, HexTextRoundTrip)
{
    const std::string key = DataKey();
    CBlowfishCipher cipher(key.data(), DWORD(key.size()), CipherBlock());
    const char text[] = "seventeen chars!!"; // 17 characters
    // Forty bytes make 80 digits, plus the closing zero.
    char hex[81];
    std::memset(hex, 'x', sizeof hex);
    cipher.EncryptToHex(text, 40, hex, sizeof hex);
    EXPECT_EQ(std::strlen(hex), 80u);
    EXPECT_EQ(std::string(hex).find_first_not_of("0123456789ABCDEF"), std::string::npos);

    BYTE out[41];
    std::memset(out, 0x55, sizeof out);
    EXPECT_TRUE(cipher.DecryptFromHex(hex, 40, out, sizeof out));
    EXPECT_EQ(std::memcmp(out, text, 17), 0);
    // Bytes 17 to 39 are the padding that was enciphered with the text; byte 40 is the zero added
    // behind the data, which is why the output needs length + 1 bytes.
    for (int i = 17; i < 41; ++i)
        EXPECT_EQ(out[i], 0) << i;

    CString decoded;
    // Reads only the first 64 of the 80 digits: hex text longer than needed is accepted as long as
    // its digit count is even.
    EXPECT_TRUE(cipher.DecryptFromHex(hex, 32, decoded));
    EXPECT_EQ(std::string(decoded), text);

    // A longer text: only its first length bytes count.
    const char longText[] = "0123456789012345678901234567890123456789-and-more-beyond";
    CString cut;
    EXPECT_TRUE(cipher.DecryptFromHex(cipher.EncryptToHex(longText, 40), 40, cut));
    EXPECT_EQ(std::string(cut), std::string(longText, 40));
}

TEST(CBlowfishCipher, HexTextRefusals)
{
    const std::string key = DataKey();
    CBlowfishCipher cipher(key.data(), DWORD(key.size()), CipherBlock());
    const std::string good(cipher.EncryptToHex("value", 40));
    std::string lower = good;
    for (char& ch : lower)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));

    struct Case {
        const char* name;
        std::string hex;
    };
    // Each text breaks one rule: upper-case digits only, at least 80 digits for 40 bytes, an even
    // count, and hex digits throughout.
    const Case cases[] = {
        {"lower case", lower}, {"short", good.substr(0, 78)},
        {"odd", good + "A"},   {"not hex", good.substr(0, 10) + "G" + good.substr(11)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BYTE out[41];
        std::memset(out, 0x55, sizeof out);
        EXPECT_FALSE(cipher.DecryptFromHex(c.hex.c_str(), 40, out, sizeof out));
        // A refusal clears the whole buffer, including the byte for the closing zero, so no stale
        // or partly decoded data stays behind. The CString form is emptied in the same way.
        EXPECT_EQ(std::count(out, out + 41, 0), 41);
        CString text("stale");
        EXPECT_FALSE(cipher.DecryptFromHex(c.hex.c_str(), 40, text));
        EXPECT_TRUE(text.IsEmpty());
    }

    // Too small an output is refused before it is touched.
    BYTE small[40];
    // Bad text returns false, but a buffer that cannot hold 40 bytes and the zero is the caller's
    // mistake and throws.
    EXPECT_THROW(cipher.DecryptFromHex(good.c_str(), 40, small, sizeof small), CCipherException);
}

TEST(CBlowfishCipher, HexLengthRules)
{
    CBlowfishCipher cipher("key", 3, CipherBlock());
    char hex[81];
    std::memset(hex, 'x', sizeof hex);
    // 20 is no multiple of 8. The buffer would be large enough, so the length alone causes the
    // throw, and the x fill stays.
    EXPECT_THROW(cipher.EncryptToHex("text", 20, hex, sizeof hex), CCipherException);
    EXPECT_EQ(hex[0], 'x');
    EXPECT_THROW(cipher.EncryptToHex("text", 40, hex, 80), CCipherException); // no room for the zero
    EXPECT_EQ(hex[0], 'x');

    BYTE out[21];
    std::memset(out, 0x55, sizeof out);
    // Forty digits match 20 bytes and the buffer has room for the zero, so again only the block
    // rule is broken. Unlike EncryptToHex, this direction clears its output before it throws.
    EXPECT_THROW(cipher.DecryptFromHex(std::string(40, 'A').c_str(), 20, out, sizeof out), CCipherException);
    EXPECT_EQ(std::count(out, out + 21, 0), 21);
}

TEST(CBlowfishCipher, HexConversions)
{
    struct ByteCase {
        int value;
        const char* hex;
    };
    // Only the low eight bits count: 0x1FE gives FE and -1 gives FF.
    for (const ByteCase& c : {ByteCase{0, "00"}, {0xA5, "A5"}, {255, "FF"}, {0x1FE, "FE"}, {-1, "FF"}}) {
        char out[3];
        CBlowfishCipher::ByteToHex(c.value, out);
        EXPECT_STREQ(out, c.hex) << c.value;
    }

    struct PairCase {
        const char* pair;
        BYTE value;
        bool whole;
    };
    // Reading stops at the first character that is not an upper-case hex digit, and the value
    // keeps what was read so far: "5a" gives 5 and "a5" gives 0, both with false. A lone "7" gives
    // 7 but is not a whole pair.
    for (const PairCase& c : {PairCase{"A5", 0xA5, true},
                              {"5a", 0x05, false},
                              {"a5", 0x00, false},
                              {"G0", 0x00, false},
                              {"0F", 0x0F, true},
                              {"7", 0x07, false}}) {
        // A start value that no case expects shows that the result is written on failure too.
        BYTE value = 0x77;
        EXPECT_EQ(CBlowfishCipher::HexToByte(c.pair, value), c.whole) << c.pair;
        EXPECT_EQ(value, c.value) << c.pair;
    }

    const BYTE bytes[] = {0x00, 0x7F, 0x80, 0xFF};
    EXPECT_EQ(std::string(CBlowfishCipher::BytesToHex(bytes, 4)), "007F80FF");
    EXPECT_EQ(std::string(CBlowfishCipher::BytesToHex(bytes, 0)), "");
    EXPECT_EQ(std::string(CBlowfishCipher::BytesToHex(bytes, -3)), "");
    // Four bytes need 9 characters with the closing zero, one more than there is.
    char tiny[8];
    EXPECT_THROW(CBlowfishCipher::BytesToHex(bytes, tiny, 4, sizeof tiny), CCipherException);

    BYTE back[4] = {};
    EXPECT_TRUE(CBlowfishCipher::HexToBytes("007F80FF", back, 4));
    EXPECT_EQ(std::memcmp(back, bytes, 4), 0);
    BYTE untouched[4] = {1, 2, 3, 4};
    EXPECT_FALSE(CBlowfishCipher::HexToBytes("007F80", untouched, 4)); // ends early: never read past it
    EXPECT_FALSE(CBlowfishCipher::HexToBytes("007f80FF", untouched, 4));
    // The first pair, "00", is valid in both texts and would have turned this 1 into 0, so the
    // text is checked before bytes are stored.
    EXPECT_EQ(untouched[0], 1);
}
