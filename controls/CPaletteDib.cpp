/*
 * Holds a device-independent bitmap in one memory block: header, colour table, then pixel rows
 * from bottom to top. Create has to succeed first; the drawing, filling, palette and saving
 * methods test m_pBlock and do nothing without it. Pixel and palette methods change the block
 * directly, Draw copies the pixels into a DIB section made on first use, and SaveAsBmp writes the
 * block behind a file header. The block, the section and the memory context belong to the object
 * and are freed in Release.
 */
#include "controls/CPaletteDib.h"

#include "platform/gdi/GdiApi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

// 0 means no colour table, as at 24 bits; the palette methods and PutPixel then do nothing.
WORD ColorsForBitCount(WORD nBitCount)
{
    switch (nBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

// Larger blocks are refused rather than wrapped: every size field of the header is 32 bits.
constexpr unsigned long long kMaxBlockBytes = 0x7FFFFFFFull;

void PutLe16(BYTE* p, unsigned v)
{
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}

void PutLe32(BYTE* p, unsigned long v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}

} // namespace

CPaletteDib::CPaletteDib() = default;

CPaletteDib::~CPaletteDib() { Release(); }

// Leaves m_wColors and m_nRowBytes as they were, so m_pBlock, not those, tells whether there is an
// image.
void CPaletteDib::Release()
{
    if (m_hMemDC != nullptr)
        ::DeleteDC(m_hMemDC);
    if (m_hSection != nullptr)
        ::DeleteObject(m_hSection);
    m_pBlock.reset();
    m_hMemDC = nullptr;
    m_hSection = nullptr;
    m_pSectionBits = nullptr;
    m_bih = BITMAPINFOHEADER{};
}

// Returns the block, still owned by the object, or null if it would be too large or memory runs
// out. Only the header is filled in: colour table and pixels start undefined and must be written
// by the caller.
BYTE* CPaletteDib::Create(DWORD nWidth, DWORD nHeight, WORD nBitCount)
{
    Release();
    m_wColors = ColorsForBitCount(nBitCount);
    // Rows are padded to 4 bytes: 10 pixels of 8 bits are 80 bits, (80 + 31) / 32 = 3, so 12
    // bytes. The 64-bit type lets sizes beyond 32 bits reach the check below.
    const unsigned long long rowBytes = (static_cast<unsigned long long>(nWidth) * nBitCount + 31) / 32 * 4;
    const unsigned long long imageBytes = rowBytes * nHeight;
    m_nRowBytes = static_cast<LONG>(std::min<unsigned long long>(rowBytes, kMaxBlockBytes));
    m_bih.biSize = sizeof(BITMAPINFOHEADER);
    m_bih.biWidth = static_cast<LONG>(nWidth);
    m_bih.biHeight = static_cast<LONG>(nHeight);
    m_bih.biPlanes = 1;
    m_bih.biBitCount = nBitCount;
    m_bih.biCompression = BI_RGB;
    m_bih.biSizeImage = static_cast<DWORD>(std::min<unsigned long long>(imageBytes, kMaxBlockBytes));
    if (nWidth > kMaxBlockBytes || nHeight > kMaxBlockBytes ||
        imageBytes + sizeof(BITMAPINFOHEADER) + 4ull * m_wColors > kMaxBlockBytes)
        return nullptr;
    m_pBlock.reset(new (std::nothrow) BYTE[GetBlockSize()]);
    if (!m_pBlock)
        return nullptr;
    std::memcpy(m_pBlock.get(), &m_bih, sizeof(m_bih));
    return m_pBlock.get();
}

DWORD CPaletteDib::GetBlockSize() const { return m_bih.biSize + m_bih.biSizeImage + 4u * m_wColors; }

BYTE* CPaletteDib::GetPixels() const
{
    if (!m_pBlock)
        return nullptr;
    DWORD biSize = 0;
    std::memcpy(&biSize, m_pBlock.get(), sizeof(biSize));
    // At 8 bits the pixels start at 40 + 4 * 256 = 1064.
    return m_pBlock.get() + biSize + 4u * m_wColors;
}

RGBQUAD* CPaletteDib::ColorTable() const
{
    return reinterpret_cast<RGBQUAD*>(m_pBlock.get() + sizeof(BITMAPINFOHEADER));
}

void CPaletteDib::BlendPalette(COLORREF crColor, DWORD nPercent)
{
    if (!m_pBlock || m_wColors == 0)
        return;
    // The cap keeps the unsigned 100 - p from wrapping. Blending 25 percent of 100 into 200 gives
    // (200 * 75 + 100 * 25) / 100 = 175. A second call starts from the blended values.
    const DWORD p = std::min<DWORD>(nPercent, 100);
    const DWORD r = GetRValue(crColor), g = GetGValue(crColor), b = GetBValue(crColor);
    RGBQUAD* table = ColorTable();
    for (WORD i = 0; i < m_wColors; ++i) {
        table[i].rgbBlue = static_cast<BYTE>((table[i].rgbBlue * (100 - p) + b * p) / 100);
        table[i].rgbGreen = static_cast<BYTE>((table[i].rgbGreen * (100 - p) + g * p) / 100);
        table[i].rgbRed = static_cast<BYTE>((table[i].rgbRed * (100 - p) + r * p) / 100);
    }
}

// Sets whole bytes, not pixels: at 4 bits a value of 0x11 gives each pixel index 1.
void CPaletteDib::Fill(BYTE nValue)
{
    if (m_pBlock)
        std::memset(GetPixels(), nValue, m_bih.biSizeImage);
}

void CPaletteDib::PutPixel(int x, int y, BYTE nIndex)
{
    if (!m_pBlock || m_wColors == 0 || x < 0 || y < 0 || x >= m_bih.biWidth || y >= m_bih.biHeight)
        return;
    // Rows are stored bottom up: with height 10, y 0 is row 9.
    BYTE* row = GetPixels() + static_cast<size_t>(m_bih.biHeight - 1 - y) * m_nRowBytes;
    switch (m_bih.biBitCount) {
    case 8: row[x] = nIndex; break;
    case 4: { // two pixels a byte, the left one in the high nibble
        const int shift = (x % 2 == 0) ? 4 : 0;
        row[x / 2] = static_cast<BYTE>((row[x / 2] & ~(0x0F << shift)) | ((nIndex & 0x0F) << shift));
        break;
    }
    case 1: { // eight pixels a byte, the left one in the high bit
        // Pixel 10 lies in byte 1 with shift 7 - 2 = 5.
        const int shift = 7 - x % 8;
        row[x / 8] = static_cast<BYTE>((row[x / 8] & ~(1 << shift)) | ((nIndex & 1) << shift));
        break;
    }
    default: break;
    }
}

void CPaletteDib::CopyFrom(const CPaletteDib& src)
{
    // Without this test Create would free the source's block before it is copied.
    if (&src == this)
        return;
    if (!src.m_pBlock) {
        Release();
        return;
    }
    if (Create(src.GetWidth(), src.GetHeight(), src.GetBitCount()) != nullptr)
        std::memcpy(m_pBlock.get(), src.m_pBlock.get(), std::min(GetBlockSize(), src.GetBlockSize()));
}

void CPaletteDib::SetPaletteEntry(BYTE nIndex, BYTE red, BYTE green, BYTE blue)
{
    if (!m_pBlock || m_wColors == 0 || nIndex >= m_wColors)
        return;
    ColorTable()[nIndex] = RGBQUAD{blue, green, red, 0};
}

void CPaletteDib::Draw(HDC hDC, int x, int y)
{
    if (!m_pBlock)
        return;
    if (m_hSection == nullptr) {
        m_hSection = ::CreateDIBSection(hDC, reinterpret_cast<const BITMAPINFO*>(m_pBlock.get()), DIB_RGB_COLORS,
                                        &m_pSectionBits, nullptr, 0);
        if (m_hSection == nullptr)
            return;
        if (m_pSectionBits == nullptr) {
            ::DeleteObject(m_hSection);
            m_hSection = nullptr;
            return;
        }
    }
    // Copied on each draw, so that pixels changed since the last one show up.
    std::memcpy(m_pSectionBits, GetPixels(), m_bih.biSizeImage);
    if (m_hMemDC == nullptr) {
        m_hMemDC = ::CreateCompatibleDC(hDC);
        if (m_hMemDC == nullptr)
            return;
    }
    HGDIOBJ old = ::SelectObject(m_hMemDC, m_hSection);
    ::BitBlt(hDC, x, y, m_bih.biWidth, m_bih.biHeight, m_hMemDC, 0, 0, SRCCOPY);
    ::SelectObject(m_hMemDC, old);
}

void CPaletteDib::MakeGreyPalette()
{
    if (!m_pBlock || m_wColors == 0)
        return;
    RGBQUAD* table = ColorTable();
    for (WORD i = 0; i < m_wColors; ++i) {
        const BYTE v = static_cast<BYTE>(i);
        table[i] = RGBQUAD{v, v, v, 0};
    }
    table[0] = RGBQUAD{0, 0, 0, 0};
    // Matters with 2 colours, where the loop leaves the second entry at 1, almost black; here it
    // becomes white.
    table[m_wColors - 1] = RGBQUAD{255, 255, 255, 0};
}

RGBQUAD CPaletteDib::ToRgbQuad(COLORREF crColor)
{
    return RGBQUAD{GetBValue(crColor), GetGValue(crColor), GetRValue(crColor), 0};
}

DWORD CPaletteDib::SaveAsBmp(const char* pszPath) const
{
    if (pszPath == nullptr || *pszPath == '\0' || !m_pBlock)
        return 0;
    BYTE header[14];
    header[0] = 'B';
    header[1] = 'M';
    PutLe32(header + 2, 14 + GetBlockSize());
    PutLe16(header + 6, 0);
    PutLe16(header + 8, 0);
    // Where the pixels start in the file: 14 + 40 + 1024 = 1078 at 8 bits.
    PutLe32(header + 10, 14 + m_bih.biSize + 4u * m_wColors);

    // A failed or short write leaves any earlier file as it was.
    const std::string target(pszPath);
    const std::string temp = target + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr)
        return 0;
    bool ok = std::fwrite(header, 1, sizeof(header), f) == sizeof(header) &&
              std::fwrite(m_pBlock.get(), 1, GetBlockSize(), f) == GetBlockSize();
    // fclose stands first so that it runs even after a failed write. Its result counts, since
    // buffered data may not reach the file until then.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        return 0;
    }
    return 1;
}
