/*
 * Keeps one bitmap for repeated paints, replacing it when size or monochrome state differs and
 * dropping it when the pane becomes smaller.
 */
#include "views/common/COffscreenBuffer.h"

#include "platform/gdi/CDC.h"

CBitmap* COffscreenBuffer::Acquire(CDC* pTarget, int width, int height)
{
    // A compatible bitmap is monochrome exactly when the target holds a monochrome bitmap.
    BOOL mono = FALSE;
    if (const CBitmap* pTargetBitmap = pTarget->GetCurrentBitmap(); pTargetBitmap != nullptr) {
        BITMAP bm{};
        mono = pTargetBitmap->GetBitmap(&bm) != 0 && bm.bmBitsPixel == 1;
    }
    if (m_Bitmap.m_hObject != nullptr && width == m_nWidth && height == m_nHeight && mono == m_bMono)
        return &m_Bitmap;
    Release();
    if (!m_Bitmap.CreateCompatibleBitmap(pTarget, width, height))
        return nullptr;
    // Recorded only after the bitmap exists; a failed attempt leaves the zero size set by Release,
    // and the next call tries again.
    m_nWidth = width;
    m_nHeight = height;
    m_bMono = mono;
    return &m_Bitmap;
}

void COffscreenBuffer::Release()
{
    m_Bitmap.DeleteObject();
    m_nWidth = m_nHeight = 0;
    m_bClear = FALSE;
}

void COffscreenBuffer::Fit(int width, int height)
{
    if (m_nWidth > width || m_nHeight > height)
        Release();
}
