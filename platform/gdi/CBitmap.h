#pragma once

/// A bitmap: device-dependent (colour, or monochrome black and white), or a DIB section of 1, 4, 8,
/// 16, 24 or 32 bits per pixel whose raw bits the caller may write at any time, with its colour
/// table beside them.

#include "platform/gdi/CGdiObject.h"
#include "platform/core/CRect.h"

class CDC;

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)

public:
    static CBitmap* FromHandle(HBITMAP hBitmap);
    operator HBITMAP() const { return m_hObject; }

    /// A bitmap resource the program registered (RegisterBitmapResource), as a device-dependent bitmap.
    BOOL LoadBitmap(UINT nIDResource);
    /// nBitcount 1 gives a monochrome bitmap, anything else a colour one; lpBits (rows of 16-bit
    /// multiples) may be null.
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    /// Compatible with the context: monochrome for a memory context holding a monochrome bitmap.
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    int GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }
    CSize SetBitmapDimension(int nWidth, int nHeight);
    CSize GetBitmapDimension() const;
};

/// Registers the bytes of a bitmap resource (a BMP file, or any picture format the toolkit reads)
/// under its id; the bytes must outlive the program's use of them.
void RegisterBitmapResource(UINT nID, const void* pData, size_t nSize);
/// Loads a registered bitmap resource: as a DIB section keeping the file's bit depth and colour table
/// (bDibSection), or as a device-dependent bitmap. Null when the id is unknown or unreadable.
HBITMAP LoadBitmapResource(UINT nID, BOOL bDibSection);
/// Decodes a picture (BMP, JPEG, PNG, ...) from memory into a 32-bit device-dependent bitmap.
HBITMAP LoadBitmapFromMemory(const void* pData, size_t nSize);
