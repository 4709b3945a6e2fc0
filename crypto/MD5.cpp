/*
 * Computes MD5 over input that arrives in pieces. MD5Update gathers bytes in the context's buffer
 * and runs MD5Transform whenever 64 are there, while count records the bits and so also gives the
 * fill position. MD5Final pads through MD5Update, puts the length into the last block and writes
 * out the state. A context must go through MD5Init before each new message, since MD5Final leaves
 * the state and count changed.
 */
#include "crypto/MD5.h"

#include <cstring>

namespace {
// Shift amounts per round and the sine-derived constants of RFC 1321, step by step.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr UINT4 kT[64] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

// n must be 1 to 31, as a shift by 32 is undefined; kShift holds 4 to 23.
constexpr UINT4 RotateLeft(UINT4 x, int n) { return (x << n) | (x >> (32 - n)); }

void DecodeBlock(const unsigned char* pBytes, UINT4 words[16])
{
    for (int i = 0; i < 16; ++i)
        words[i] = UINT4(pBytes[4 * i]) | (UINT4(pBytes[4 * i + 1]) << 8) | (UINT4(pBytes[4 * i + 2]) << 16) |
                   (UINT4(pBytes[4 * i + 3]) << 24);
}

void TransformBuffer(MD5_CTX* pContext)
{
    UINT4 words[16];
    DecodeBlock(pContext->buffer, words);
    MD5Transform(pContext->state, words);
}
} // namespace

void MD5Init(MD5_CTX* pContext)
{
    pContext->count[0] = pContext->count[1] = 0;
    pContext->state[0] = 0x67452301;
    pContext->state[1] = 0xEFCDAB89;
    pContext->state[2] = 0x98BADCFE;
    pContext->state[3] = 0x10325476;
}

void MD5Update(MD5_CTX* pContext, const void* pInput, unsigned int nLength)
{
    const unsigned char* pIn = static_cast<const unsigned char*>(pInput);
    // Bits to bytes, then modulo 64: the number of bytes already waiting in the buffer.
    unsigned int nPos = (pContext->count[0] >> 3) & 0x3F;

    const UINT4 dwBits = UINT4(nLength) << 3;
    // A sum smaller than what was added has wrapped, so one is carried into the high word.
    if ((pContext->count[0] += dwBits) < dwBits)
        ++pContext->count[1];
    // Adds the three bits lost by the shift above: 0x20000000 bytes give dwBits 0 and a high word
    // of 1.
    pContext->count[1] += UINT4(nLength) >> 29;

    for (unsigned int i = 0; i < nLength; ++i) {
        pContext->buffer[nPos++] = pIn[i];
        if (nPos == 64) {
            TransformBuffer(pContext);
            nPos = 0;
        }
    }
}

void MD5Final(MD5_CTX* pContext)
{
    // Taken before padding, because MD5Update counts the padding bytes too.
    const UINT4 savedCount[2] = {pContext->count[0], pContext->count[1]};

    static const unsigned char kPadding[64] = {0x80};
    const unsigned int nPos = (pContext->count[0] >> 3) & 0x3F;
    // Fills up to position 56, always with at least one byte: position 3 adds 53, position 56 adds
    // 64 and spills into another block.
    MD5Update(pContext, kPadding, nPos < 56 ? 56 - nPos : 120 - nPos);

    UINT4 words[16];
    DecodeBlock(pContext->buffer, words);
    // The buffer's last 8 bytes are left over from earlier input; the message length in bits takes
    // their place.
    words[14] = savedCount[0];
    words[15] = savedCount[1];
    MD5Transform(pContext->state, words);

    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b)
            pContext->digest[4 * i + b] = static_cast<unsigned char>(pContext->state[i] >> (8 * b));
}

void MD5Transform(UINT4 state[4], const UINT4 in[16])
{
    UINT4 a = state[0], b = state[1], c = state[2], d = state[3];
    for (int step = 0; step < 64; ++step) {
        const int round = step / 16;
        UINT4 f;
        int k;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            k = step;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            // Picks the word order of this round: steps 16, 17 and 18 read words 1, 6 and 11.
            k = (1 + 5 * step) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            k = (5 + 3 * step) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            k = (7 * step) % 16;
            break;
        }
        // Computed before the registers move, since it needs the old a.
        const UINT4 sum = a + f + in[k] + kT[step];
        a = d;
        d = c;
        c = b;
        b = b + RotateLeft(sum, kShift[round][step % 4]);
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}
