#pragma once

/// A device context that stands in for the one a view paints on. On a memory bitmap it collects
/// one paint in a bitmap of its own the size of the area (the target's clip box unless given) and
/// copies it to the target in one block transfer when destroyed; on a window's paint context it
/// draws straight on the window's pixels (which reach the screen only once the paint is over) with
/// a new context's state, restoring the target's at the end; on a printer it passes everything
/// straight through.
/// Borrowed handles stay with their owner. Every way, the area starts filled with the target's
/// background colour, which also becomes the surface's own.
/// Given a buffer the view keeps, the bitmap is reused from paint to paint and cleared behind the
/// copy (see COffscreenBuffer).

#include "platform/gdi/CDC.h"

class COffscreenBuffer;

class COffscreenDC : public CDC {
public:
    explicit COffscreenDC(CDC* pDC, const CRect* pRect = nullptr, COffscreenBuffer* pBuffer = nullptr);
    ~COffscreenDC() override;
    COffscreenDC(const COffscreenDC&) = delete;
    COffscreenDC& operator=(const COffscreenDC&) = delete;

    /// TRUE while the surface buffers in its own bitmap.
    BOOL IsOffscreen() const { return m_bOffscreen; }

private:
    /// Draws onto the target's own handles (printer, or a bitmap that could not be made).
    void BorrowTarget();
    /// Copies the area to the target. A kept bitmap is cleared behind the copy, a band of rows at
    /// a time while the band is still in the cache, so the next paint finds it clear.
    void CopyToTarget();

    CBitmap m_Bitmap;
    CBitmap* m_pPrevBitmap = nullptr;
    CDC* m_pTargetDC = nullptr;
    COffscreenBuffer* m_pBuffer = nullptr;
    CRect m_rcArea;
    BOOL m_bOffscreen = FALSE;
    BOOL m_bBorrowed = FALSE;
    /// The target's state saved while the surface draws on a window's image (0: none saved).
    int m_nSavedDC = 0;
};
