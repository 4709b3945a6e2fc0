#pragma once

/// Blowfish (64-bit blocks, 16 rounds, keys of 1 to 56 bytes, the published initial values) with
/// ECB, CBC and CFB (full 64-bit feedback) buffer modes, and the enciphered upper-case hex text
/// that settings keep. A user builds one object on its stack for one job with the data key
/// (crypto/DataKey.h) and the zero block, then runs one buffer or hex operation.
///
/// Lengths: a key of 0 bytes or a buffer length that is 0 or not a multiple of 8 throws
/// CCipherException; callers catch it. The hex operations take the size of every output buffer and
/// refuse hex text that is short, of odd length or not upper-case hexadecimal; they never read past
/// the end of a text nor write past the end of a buffer.

#include "crypto/CCipherException.h"
#include "crypto/CipherBlock.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

#include <cstddef>

class CBlowfishCipher {
public:
    /// Buffer modes of Encrypt and Decrypt; any other value acts as ECB.
    enum { ECB = 0, CBC = 1, CFB = 2 };

    /// Runs the key schedule on the first dwKeyLength key bytes (more than 56 count as 56) and keeps
    /// initialChain as both the initial and the working chaining block. Throws CCipherException
    /// "Incorrect key length" for a length of 0.
    CBlowfishCipher(const void* pKey, DWORD dwKeyLength, const CipherBlock& initialChain);

    /// Enciphers or deciphers one block in place (the standard 16-round functions).
    void EncryptBlock(CipherBlock& block) const;
    void DecryptBlock(CipherBlock& block) const;

    /// Enciphers dwLength bytes from pIn into pOut in the given mode, starting from the working
    /// chaining block, which the call leaves unchanged (so every call starts afresh). pIn and pOut may
    /// be one buffer. Throws CCipherException "Incorrect buffer length" before writing anything when
    /// dwLength is 0 or not a multiple of 8.
    void Encrypt(const void* pIn, void* pOut, DWORD dwLength, int nMode = ECB) const;
    /// The inverse of Encrypt, with the same modes and length rule; CFB deciphers with EncryptBlock.
    void Decrypt(const void* pIn, void* pOut, DWORD dwLength, int nMode = ECB) const;

    /// Copies the initial chaining block into the working chaining block.
    void RestartChain();

    /// Enciphers the zero-terminated text, padded with zero bytes or cut to wLength bytes, in CFB
    /// from the restarted chain, and writes 2 x wLength upper-case hex characters and a zero into
    /// pszHexOut. Throws "Incorrect buffer length" (leaving the output untouched) for a length that is
    /// 0 or not a multiple of 8, or for an output smaller than 2 x wLength + 1 characters.
    void EncryptToHex(const char* pszText, WORD wLength, char* pszHexOut, std::size_t nHexOutSize);
    /// The same, returning the hex text.
    CString EncryptToHex(const char* pszText, WORD wLength);

    /// Zeroes wLength + 1 bytes of pOut, then deciphers the wLength bytes spelt by the first
    /// 2 x wLength characters of pszHex in CFB from the restarted chain into it, so that pOut reads as
    /// a zero-terminated text. Returns false, with pOut left zeroed, when the hex text is refused:
    /// shorter than 2 x wLength characters, of odd length, or holding anything but 0-9 and A-F.
    /// Throws "Incorrect buffer length" for a length that is 0 or not a multiple of 8 (after zeroing)
    /// or for an output smaller than wLength + 1 bytes (before touching it).
    bool DecryptFromHex(const char* pszHex, WORD wLength, BYTE* pOut, std::size_t nOutSize);
    /// The same into a text, which ends at the first zero byte; empty when refused.
    bool DecryptFromHex(const char* pszHex, WORD wLength, CString& strText);

    /// The low 8 bits of nValue as two upper-case hex characters and a terminating zero.
    static void ByteToHex(int nValue, char szOut[3]);
    /// The byte spelt by two characters: each digit 0-9 or A-F in turn multiplies by 16 and adds its
    /// value; the first other character (lower case, a zero, anything else) ends the conversion and
    /// the character after it is not read. Returns true when both characters were digits.
    static bool HexToByte(const char* pchPair, BYTE& byOut);
    /// 2 x nLength upper-case hex characters and a zero; nLength of 0 or less gives the empty text.
    /// Throws "Incorrect buffer length" when pszOut holds fewer than 2 x nLength + 1 characters.
    static void BytesToHex(const void* pBytes, char* pszOut, int nLength, std::size_t nOutSize);
    static CString BytesToHex(const void* pBytes, int nLength);
    /// Fills nLength bytes from the first 2 x nLength characters of pszHex; returns false, writing
    /// nothing, when the text ends before them or one of them is not 0-9 or A-F.
    static bool HexToBytes(const char* pszHex, BYTE* pOut, int nLength);

private:
    DWORD F(DWORD x) const;
    void Transform(const BYTE* pIn, BYTE* pOut, DWORD dwLength, int nMode, bool bEncrypt) const;

    CipherBlock m_InitialChain;
    CipherBlock m_Chain;
    DWORD m_dwP[18];
    DWORD m_dwS[4][256];
};
