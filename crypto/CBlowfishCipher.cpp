/*
 * Runs Blowfish on 8-byte blocks and builds buffer modes and a hex text form on top of it. The
 * constructor derives the P and S tables from the key; nothing changes them afterwards, and both
 * block functions read them through F. Encrypt and Decrypt share Transform, which loads, converts
 * and stores one block at a time while chaining on a local copy of m_Chain. The hex operations
 * check lengths first, restart the chain, run CFB and convert with the static hex helpers.
 */
#include "crypto/CBlowfishCipher.h"

#include "crypto/BlowfishInitTable.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
constexpr DWORD kMaxKeyLength = 56;
constexpr char kIncorrectKeyLength[] = "Incorrect key length";
constexpr char kIncorrectBufferLength[] = "Incorrect buffer length";
constexpr char kHexDigits[] = "0123456789ABCDEF";

void CheckBufferLength(DWORD dwLength)
{
    // Zero needs its own test because 0 % 8 is 0: lengths 8 and 16 pass, 0 and 12 throw.
    if (dwLength == 0 || dwLength % 8 != 0)
        throw CCipherException(kIncorrectBufferLength);
}

// Upper-case digits only: lower-case letters never counted as digits in stored values.
int HexDigitValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    // Outside the digit range 0 to 15, so callers test for a negative value; a terminating zero
    // also lands here.
    return -1;
}
} // namespace

CBlowfishCipher::CBlowfishCipher(const void* pKey, DWORD dwKeyLength, const CipherBlock& initialChain)
    : m_InitialChain(initialChain), m_Chain(initialChain)
{
    // Must come before the key loop, where a length of 0 would be the divisor of the % that wraps
    // dwPos.
    if (dwKeyLength == 0)
        throw CCipherException(kIncorrectKeyLength);
    const DWORD dwLength = std::min(dwKeyLength, kMaxKeyLength);
    const BYTE* pKeyBytes = static_cast<const BYTE*>(pKey);

    // The table holds the 18 P words first, then the S words, which fill the four boxes one after
    // another.
    std::copy(kBlowfishInitTable, kBlowfishInitTable + 18, m_dwP);
    std::copy(kBlowfishInitTable + 18, kBlowfishInitTable + kBlowfishInitWords, &m_dwS[0][0]);

    // The key is read cyclically, its bytes as unsigned values, the first the most significant.
    DWORD dwPos = 0;
    for (DWORD& dwP : m_dwP) {
        DWORD dwWord = 0;
        for (int i = 0; i < 4; ++i) {
            dwWord = (dwWord << 8) | pKeyBytes[dwPos];
            // Wraps to the first key byte: the key 01 02 03 gives the words 0x01020301, 0x02030102
            // and so on.
            dwPos = (dwPos + 1) % dwLength;
        }
        dwP ^= dwWord;
    }

    // The block is never reset: each result is the input of the next call, and each call already
    // uses the entries replaced so far. The order P first, then the boxes in turn, therefore
    // determines the tables; it takes 9 + 512 encryptions.
    CipherBlock block(0, 0);
    for (int i = 0; i < 18; i += 2) {
        EncryptBlock(block);
        m_dwP[i] = block.m_dwLeft;
        m_dwP[i + 1] = block.m_dwRight;
    }
    for (auto& box : m_dwS)
        for (int i = 0; i < 256; i += 2) {
            EncryptBlock(block);
            box[i] = block.m_dwLeft;
            box[i + 1] = block.m_dwRight;
        }
}

DWORD CBlowfishCipher::F(DWORD x) const
{
    // Each byte of x, highest first, indexes its own box: 0x01020304 picks entries 1, 2, 3 and 4.
    // The additions wrap modulo 2^32, and the order add, xor, add must stay.
    return ((m_dwS[0][x >> 24] + m_dwS[1][(x >> 16) & 0xFF]) ^ m_dwS[2][(x >> 8) & 0xFF]) + m_dwS[3][x & 0xFF];
}

void CBlowfishCipher::EncryptBlock(CipherBlock& block) const
{
    DWORD xl = block.m_dwLeft;
    DWORD xr = block.m_dwRight;
    // One pass does two rounds with the roles of the halves exchanged, which saves swapping them
    // after every round.
    for (int i = 0; i < 16; i += 2) {
        xl ^= m_dwP[i];
        xr ^= F(xl);
        xr ^= m_dwP[i + 1];
        xl ^= F(xr);
    }
    // The halves leave crosswise, right word first, each mixed with one of the last two subkeys.
    block.m_dwLeft = xr ^ m_dwP[17];
    block.m_dwRight = xl ^ m_dwP[16];
}

void CBlowfishCipher::DecryptBlock(CipherBlock& block) const
{
    DWORD xl = block.m_dwLeft;
    DWORD xr = block.m_dwRight;
    // Same steps with the subkeys taken from 17 down to 0. F needs no inverse, since xoring the
    // same value twice cancels it.
    for (int i = 17; i > 1; i -= 2) {
        xl ^= m_dwP[i];
        xr ^= F(xl);
        xr ^= m_dwP[i - 1];
        xl ^= F(xr);
    }
    block.m_dwLeft = xr ^ m_dwP[0];
    block.m_dwRight = xl ^ m_dwP[1];
}

void CBlowfishCipher::Transform(const BYTE* pIn, BYTE* pOut, DWORD dwLength, int nMode, bool bEncrypt) const
{
    CheckBufferLength(dwLength);
    CipherBlock chain = m_Chain; // a running copy: the object's chain never advances
    for (DWORD k = 0; k < dwLength; k += 8) {
        CipherBlock block;
        block.Load(pIn + k); // read before writing, so pIn may equal pOut
        switch (nMode) {
        case CBC:
            if (bEncrypt) {
                block ^= chain;
                EncryptBlock(block);
                chain = block;
            } else {
                // Saved before DecryptBlock overwrites it, because the next block is chained on
                // the ciphertext, not on the plaintext.
                const CipherBlock cipherText = block;
                DecryptBlock(block);
                block ^= chain;
                chain = cipherText;
            }
            break;
        case CFB: {
            const CipherBlock input = block;
            // Both directions encipher the chain to get the mask that is xored onto the data. The
            // chain then becomes the ciphertext, which is the output when enciphering and the
            // input when deciphering.
            EncryptBlock(chain);
            block ^= chain;
            chain = bEncrypt ? block : input;
            break;
        }
        // The chain plays no part here, so equal input blocks give equal output blocks.
        default:
            if (bEncrypt)
                EncryptBlock(block);
            else
                DecryptBlock(block);
            break;
        }
        block.Store(pOut + k);
    }
}

void CBlowfishCipher::Encrypt(const void* pIn, void* pOut, DWORD dwLength, int nMode) const
{
    Transform(static_cast<const BYTE*>(pIn), static_cast<BYTE*>(pOut), dwLength, nMode, true);
}

void CBlowfishCipher::Decrypt(const void* pIn, void* pOut, DWORD dwLength, int nMode) const
{
    Transform(static_cast<const BYTE*>(pIn), static_cast<BYTE*>(pOut), dwLength, nMode, false);
}

void CBlowfishCipher::RestartChain() { m_Chain = m_InitialChain; }

void CBlowfishCipher::EncryptToHex(const char* pszText, WORD wLength, char* pszHexOut, std::size_t nHexOutSize)
{
    CheckBufferLength(wLength);
    if (nHexOutSize < 2 * std::size_t(wLength) + 1)
        throw CCipherException(kIncorrectBufferLength);
    // A shorter text is padded with zero bytes; of a longer one only the first wLength bytes count.
    std::vector<BYTE> plain(wLength, 0);
    std::vector<BYTE> cipher(wLength, 0);
    // A null text is treated as empty and enciphers as wLength zero bytes; strnlen stops the scan
    // at wLength.
    if (pszText != nullptr)
        std::memcpy(plain.data(), pszText, strnlen(pszText, wLength));
    RestartChain();
    Encrypt(plain.data(), cipher.data(), wLength, CFB);
    BytesToHex(cipher.data(), pszHexOut, wLength, nHexOutSize);
}

CString CBlowfishCipher::EncryptToHex(const char* pszText, WORD wLength)
{
    // Sized before wLength is checked: a length of 0 gives one character here, and the overload
    // called next throws.
    std::vector<char> hex(2 * std::size_t(wLength) + 1, '\0');
    EncryptToHex(pszText, wLength, hex.data(), hex.size());
    return CString(hex.data());
}

bool CBlowfishCipher::DecryptFromHex(const char* pszHex, WORD wLength, BYTE* pOut, std::size_t nOutSize)
{
    if (nOutSize < std::size_t(wLength) + 1)
        throw CCipherException(kIncorrectBufferLength);
    // Decrypt fills only wLength bytes, so the extra last one stays zero and ends the text.
    std::memset(pOut, 0, std::size_t(wLength) + 1);
    CheckBufferLength(wLength);

    // A stored value is whole pairs of upper-case digits; anything else is damaged and refused.
    if (pszHex == nullptr)
        return false;
    const std::size_t nHexLength = std::strlen(pszHex);
    // Longer text is accepted if even: for wLength 8, 16 or 18 characters pass and 17 are refused.
    // The digit test below covers the surplus too, though only the first 16 are converted.
    if (nHexLength < 2 * std::size_t(wLength) || nHexLength % 2 != 0)
        return false;
    if (!std::all_of(pszHex, pszHex + nHexLength, [](char ch) { return HexDigitValue(ch) >= 0; }))
        return false;

    std::vector<BYTE> cipher(wLength, 0);
    // The result needs no test, as the length and digits have just been checked.
    HexToBytes(pszHex, cipher.data(), wLength);
    RestartChain();
    Decrypt(cipher.data(), pOut, wLength, CFB);
    return true;
}

bool CBlowfishCipher::DecryptFromHex(const char* pszHex, WORD wLength, CString& strText)
{
    std::vector<BYTE> plain(std::size_t(wLength) + 1, 0);
    const bool bOk = DecryptFromHex(pszHex, wLength, plain.data(), plain.size());
    // Assigned on refusal as well, which empties strText; if the call above throws, strText keeps
    // its old value.
    strText = CString(reinterpret_cast<const char*>(plain.data()));
    return bOk;
}

void CBlowfishCipher::ByteToHex(int nValue, char szOut[3])
{
    // The masks drop everything above the low byte: 0x1AB gives "AB" and -1 gives "FF".
    szOut[0] = kHexDigits[(nValue >> 4) & 0xF];
    szOut[1] = kHexDigits[nValue & 0xF];
    szOut[2] = '\0';
}

bool CBlowfishCipher::HexToByte(const char* pchPair, BYTE& byOut)
{
    int nValue = 0;
    for (int i = 0; i < 2; ++i) {
        const int nDigit = HexDigitValue(pchPair[i]);
        if (nDigit < 0) {
            // Keeps what was converted so far: "1G" leaves 1, "G1" leaves 0.
            byOut = BYTE(nValue);
            return false;
        }
        nValue = nValue * 16 + nDigit;
    }
    byOut = BYTE(nValue);
    return true;
}

void CBlowfishCipher::BytesToHex(const void* pBytes, char* pszOut, int nLength, std::size_t nOutSize)
{
    // Clamped before the conversion, since a negative length would become a huge unsigned count.
    const std::size_t nBytes = nLength > 0 ? std::size_t(nLength) : 0;
    if (nOutSize < 2 * nBytes + 1)
        throw CCipherException(kIncorrectBufferLength);
    const BYTE* pIn = static_cast<const BYTE*>(pBytes);
    // Each call also writes a zero after its pair, which the next pair overwrites.
    for (std::size_t i = 0; i < nBytes; ++i)
        ByteToHex(pIn[i], pszOut + 2 * i);
    pszOut[2 * nBytes] = '\0';
}

CString CBlowfishCipher::BytesToHex(const void* pBytes, int nLength)
{
    const std::size_t nBytes = nLength > 0 ? std::size_t(nLength) : 0;
    std::vector<char> hex(2 * nBytes + 1, '\0');
    BytesToHex(pBytes, hex.data(), nLength, hex.size());
    return CString(hex.data());
}

bool CBlowfishCipher::HexToBytes(const char* pszHex, BYTE* pOut, int nLength)
{
    if (nLength <= 0)
        return true;
    const std::size_t nChars = 2 * std::size_t(nLength);
    if (pszHex == nullptr || strnlen(pszHex, nChars) < nChars)
        return false;
    // All digits are checked before the first write, so the loop below can ignore what HexToByte
    // returns.
    if (!std::all_of(pszHex, pszHex + nChars, [](char ch) { return HexDigitValue(ch) >= 0; }))
        return false;
    for (int k = 0; k < nLength; ++k)
        HexToByte(pszHex + 2 * k, pOut[k]);
    return true;
}
