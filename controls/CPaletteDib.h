#pragma once

/// A device-independent bitmap of 1, 4 or 8 bits per pixel held in one heap block laid out as a
/// packed DIB (header, colour table, pixel rows bottom row first); 16, 24 and 32 bits are accepted
/// without a colour table. A DIB section and memory context are made at the first Draw and reused.

#include "platform/core/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

#include <memory>

class CPaletteDib {
public:
    CPaletteDib();
    virtual ~CPaletteDib();
    CPaletteDib(const CPaletteDib&) = delete;
    CPaletteDib& operator=(const CPaletteDib&) = delete;

    /// Frees block, DIB section and memory context; zeroes the header copy. Row size and colour
    /// count keep their values.
    void Release();
    /// A new image (colour table and pixels undefined); the block, or null when it could not be
    /// allocated.
    BYTE* Create(DWORD nWidth, DWORD nHeight, WORD nBitCount);

    DWORD GetBlockSize() const;
    DWORD GetPaletteBytes() const { return 4u * m_wColors; }
    /// The first byte of the pixel rows (the bottom row), null without a block.
    BYTE* GetPixels() const;
    DWORD GetWidth() const { return static_cast<DWORD>(m_bih.biWidth); }
    DWORD GetHeight() const { return static_cast<DWORD>(m_bih.biHeight); }
    DWORD GetRowBytes() const { return static_cast<DWORD>(m_nRowBytes); }
    WORD GetBitCount() const { return m_bih.biBitCount; }
    WORD GetColorCount() const { return m_wColors; }
    /// The packed block (header first), null without one.
    const BYTE* GetBlock() const { return m_pBlock.get(); }

    /// Moves every colour-table entry toward crColor by nPercent (above 100 counts as 100).
    void BlendPalette(COLORREF crColor, DWORD nPercent);
    /// Sets every byte of the pixel rows, padding included.
    void Fill(BYTE nValue);
    /// Writes the colour index of the pixel at column x, row y counted from the top; positions
    /// outside the image are ignored.
    void PutPixel(int x, int y, BYTE nIndex);
    /// This image becomes a copy of the source (size, colour table, pixels); an empty source leaves
    /// this image empty.
    void CopyFrom(const CPaletteDib& src);
    void SetPaletteEntry(BYTE nIndex, BYTE red, BYTE green, BYTE blue);
    /// Copies the image to (x, y) of the target. The colour table in force is the one the block
    /// held at the first Draw after Create or CopyFrom.
    void Draw(HDC hDC, int x, int y);
    /// Grey levels 0, 1, 2, ... with the first entry black and the last white.
    void MakeGreyPalette();
    static RGBQUAD ToRgbQuad(COLORREF crColor);
    /// Writes a BMP file through a temporary file; 1 when the whole file was written, else 0.
    DWORD SaveAsBmp(const char* pszPath) const;

private:
    RGBQUAD* ColorTable() const;

    std::unique_ptr<BYTE[]> m_pBlock;
    BITMAPINFOHEADER m_bih{};
    LONG m_nRowBytes = 0;
    WORD m_wColors = 0;
    HBITMAP m_hSection = nullptr;
    HDC m_hMemDC = nullptr;
    void* m_pSectionBits = nullptr;
};
