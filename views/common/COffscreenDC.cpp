#include "views/common/COffscreenDC.h"

#include "views/common/COffscreenBuffer.h"

#include <algorithm>

namespace {

// Rows copied and cleared together: a band of a full-width pane stays within the first-level cache.
constexpr int kBandRows = 8;

} // namespace

COffscreenDC::COffscreenDC(CDC* pDC, const CRect* pRect, COffscreenBuffer* pBuffer)
    : m_pTargetDC(pDC), m_bOffscreen(!pDC->IsPrinting())
{
    if (pRect != nullptr)
        m_rcArea = *pRect;
    else
        pDC->GetClipBox(&m_rcArea);

    if (m_bOffscreen) {
        CRect rcDevice = m_rcArea;
        pDC->LPtoDP(&rcDevice);
        CBitmap* pBitmap = nullptr;
        // An empty area, or one the memory context cannot hold, is drawn straight onto the target.
        if (!rcDevice.IsRectEmpty() && CreateCompatibleDC(pDC)) {
            if (pBuffer != nullptr)
                pBitmap = pBuffer->Acquire(pDC, rcDevice.Width(), rcDevice.Height());
            else if (m_Bitmap.CreateCompatibleBitmap(pDC, rcDevice.Width(), rcDevice.Height()))
                pBitmap = &m_Bitmap;
        }
        if (pBitmap == nullptr) {
            if (m_hDC != nullptr)
                DeleteDC();
            m_bOffscreen = FALSE;
            BorrowTarget();
        } else {
            m_pPrevBitmap = SelectObject(pBitmap);
            m_pBuffer = pBuffer;
            SetMapMode(pDC->GetMapMode());
            SetWindowExt(pDC->GetWindowExt());
            SetViewportExt(pDC->GetViewportExt());
            SetWindowOrg(m_rcArea.left, m_rcArea.top);
        }
    } else {
        m_bPrinting = pDC->m_bPrinting;
        BorrowTarget();
    }

    // A kept bitmap that the last copy left clear in this colour needs only the colour.
    const COLORREF back = pDC->GetBkColor();
    if (m_pBuffer != nullptr && m_pBuffer->IsClear(back))
        SetBkColor(back);
    else
        FillSolidRect(&m_rcArea, back);
    if (m_pBuffer != nullptr)
        m_pBuffer->SetClear(FALSE);
}

void COffscreenDC::BorrowTarget()
{
    m_hDC = m_pTargetDC->m_hDC;
    m_hAttribDC = m_pTargetDC->m_hAttribDC;
    m_bBorrowed = TRUE;
}

COffscreenDC::~COffscreenDC()
{
    if (m_bBorrowed) {
        // The handles belong to the target: nothing of them is released here.
        m_hDC = nullptr;
        m_hAttribDC = nullptr;
        return;
    }
    CopyToTarget();
    SelectObject(m_pPrevBitmap);
    // A bitmap from a kept buffer stays with the buffer.
    m_Bitmap.DeleteObject();
    // The memory context goes with the base destructor.
}

void COffscreenDC::CopyToTarget()
{
    const int width = m_rcArea.Width();
    const int height = m_rcArea.Height();
    // Banding needs the area's logical rows to be the bitmap's rows in both contexts, as set up at
    // the start; anything else is copied whole and the bitmap counts as drawn on.
    const bool oneToOne = m_pBuffer != nullptr && GetMapMode() == MM_TEXT && m_pTargetDC->GetMapMode() == MM_TEXT &&
                          GetWindowOrg() == m_rcArea.TopLeft() && GetViewportOrg() == CPoint(0, 0);
    if (!oneToOne) {
        m_pTargetDC->BitBlt(m_rcArea.left, m_rcArea.top, width, height, this, m_rcArea.left, m_rcArea.top, SRCCOPY);
        return;
    }
    const COLORREF back = m_pTargetDC->GetBkColor();
    SelectClipRgn(nullptr);
    for (int top = m_rcArea.top; top < m_rcArea.bottom; top += kBandRows) {
        const int rows = std::min(kBandRows, static_cast<int>(m_rcArea.bottom) - top);
        m_pTargetDC->BitBlt(m_rcArea.left, top, width, rows, this, m_rcArea.left, top, SRCCOPY);
        FillSolidRect(m_rcArea.left, top, width, rows, back);
    }
    m_pBuffer->SetClear(TRUE, back);
}
