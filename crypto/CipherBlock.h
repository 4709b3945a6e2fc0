#pragma once

/// One 64-bit Blowfish block as two 32-bit words; every 8-byte block the cipher reads or writes
/// passes through Load and Store, so the byte order (big-endian words, left first) lives here only.

#include "platform/core/WinTypes.h"

class CipherBlock {
public:
    /// The block (left, right); CipherBlock(0, 0) is the zero block.
    constexpr CipherBlock(DWORD dwLeft = 0, DWORD dwRight = 0) : m_dwLeft(dwLeft), m_dwRight(dwRight) {}

    /// Exclusive-or with another block, word by word.
    CipherBlock& operator^=(const CipherBlock& other)
    {
        m_dwLeft ^= other.m_dwLeft;
        m_dwRight ^= other.m_dwRight;
        return *this;
    }

    friend bool operator==(const CipherBlock& a, const CipherBlock& b) = default;

    /// Reads 8 bytes: bytes 0..3 big-endian into the left word, bytes 4..7 into the right.
    void Load(const BYTE* pBytes);
    /// Writes the block into 8 bytes in the same order.
    void Store(BYTE* pBytes) const;

    DWORD m_dwLeft;  ///< bytes 0 to 3 of the block, byte 0 most significant
    DWORD m_dwRight; ///< bytes 4 to 7 of the block
};
