#pragma once

/// The memory bitmap a view keeps from one paint to the next for its COffscreenDC, so that a paint
/// neither allocates nor frees a whole pane of pixels. It is made anew only when the area's size or
/// the target's colour format changes.

#include "platform/gdi/CBitmap.h"
#include "platform/gdi/GdiTypes.h"

class CDC;

class COffscreenBuffer {
public:
    COffscreenBuffer() = default;
    COffscreenBuffer(const COffscreenBuffer&) = delete;
    COffscreenBuffer& operator=(const COffscreenBuffer&) = delete;

    /// The bitmap for an area of width x height device pixels drawn for pTarget: the kept one when it
    /// fits, else a new one (null when it cannot be made). Its pixels are whatever the last paint left.
    CBitmap* Acquire(CDC* pTarget, int width, int height);
    /// Frees the bitmap; the next Acquire makes one.
    void Release();

private:
    CBitmap m_Bitmap;
    int m_nWidth = 0;
    int m_nHeight = 0;
    BOOL m_bMono = FALSE;
};
