#pragma once

/// Copies a bitmap resource onto a device context, ORed onto what is there (on black: unchanged).
/// Built for one copy; it keeps nothing.

#include "platform/core/CObject.h"
#include "platform/core/CRect.h"
#include "platform/gdi/CDC.h"

class CSplashBitmap : public CObject {
public:
    /// Loads both bitmap resources (by the low 16 bits of each id) and copies the image, in the size
    /// of the first, to point on pDC.
    CSplashBitmap(UINT nSizeBitmap, UINT nImageBitmap, CDC* pDC, CPoint point);
    ~CSplashBitmap() override = default;

    /// Copies hImage with the size of hSize to point on hdc (SRCPAINT) and deletes both bitmaps
    /// (once when they are the same). Missing bitmaps copy nothing.
    void Blit(HBITMAP hSize, HBITMAP hImage, HDC hdc, const POINT& point);
};
