/*
 * Converts between 8 raw bytes and two words by shifting, so the result is independent of the
 * machine's byte order: bytes 01 02 03 04 load as 0x01020304.
 */
#include "crypto/CipherBlock.h"

namespace {
DWORD LoadBigEndian(const BYTE* p)
{
    return (DWORD(p[0]) << 24) | (DWORD(p[1]) << 16) | (DWORD(p[2]) << 8) | DWORD(p[3]);
}

void StoreBigEndian(DWORD dw, BYTE* p)
{
    p[0] = BYTE(dw >> 24);
    p[1] = BYTE(dw >> 16);
    p[2] = BYTE(dw >> 8);
    p[3] = BYTE(dw);
}
} // namespace

void CipherBlock::Load(const BYTE* pBytes)
{
    m_dwLeft = LoadBigEndian(pBytes);
    m_dwRight = LoadBigEndian(pBytes + 4);
}

void CipherBlock::Store(BYTE* pBytes) const
{
    StoreBigEndian(m_dwLeft, pBytes);
    StoreBigEndian(m_dwRight, pBytes + 4);
}
