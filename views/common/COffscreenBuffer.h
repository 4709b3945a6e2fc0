#pragma once

/// The memory bitmap a view keeps from one paint to the next for its COffscreenDC, so that a paint
/// neither allocates nor frees a whole pane of pixels. It is made anew only when the area's size or
/// the target's colour format changes. Only COffscreenDC draws on it: after each copy to the target
/// the surface leaves it cleared to the background colour, so the next paint need not clear it.

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/GdiTypes.h"

class CDC;

class COffscreenBuffer {
public:
    COffscreenBuffer() = default;
    COffscreenBuffer(const COffscreenBuffer&) = delete;
    COffscreenBuffer& operator=(const COffscreenBuffer&) = delete;

    /// Frees the bitmap; the next paint makes one.
    void Release();
    /// Frees the bitmap when it is wider or taller than width x height device pixels: a pane that
    /// shrinks gives the memory back at once, not at its next paint (which may never come).
    void Fit(int width, int height);

private:
    friend class COffscreenDC;

    /// The bitmap for an area of width x height device pixels drawn for pTarget: the kept one when it
    /// fits, else a new one (null when it cannot be made).
    CBitmap* Acquire(CDC* pTarget, int width, int height);
    /// TRUE when the bitmap holds nothing but crColor.
    BOOL IsClear(COLORREF crColor) const { return m_bClear && m_crClear == crColor; }
    /// Records what the bitmap holds: only crColor (bClear), or anything.
    void SetClear(BOOL bClear, COLORREF crColor = 0)
    {
        m_bClear = bClear;
        m_crClear = crColor;
    }

    CBitmap m_Bitmap;
    int m_nWidth = 0;
    int m_nHeight = 0;
    BOOL m_bMono = FALSE;
    BOOL m_bClear = FALSE;
    COLORREF m_crClear = 0;
};
