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

    // A window's paint context draws on the window's pixels, which reach the screen only once the
    // paint is over: a bitmap between the two would only add a copy. The surface draws there with
    // the state a new memory context has, and gives the target its own state back at the end.
    const bool onWindow = m_bOffscreen && pDC->GetDeviceCaps(TECHNOLOGY) == DT_RASDISPLAY &&
                          pDC->GetCurrentBitmap() == nullptr && pDC->GetMapMode() == MM_TEXT &&
                          pDC->GetWindowOrg() == CPoint(0, 0) && pDC->GetViewportOrg() == CPoint(0, 0);
    if (onWindow) {
        m_bOffscreen = FALSE;
        BorrowTarget();
        m_nSavedDC = SaveDC();
        SelectStockObject(BLACK_PEN);
        SelectStockObject(WHITE_BRUSH);
        SelectStockObject(SYSTEM_FONT);
        SetTextColor(RGB(0, 0, 0));
        SetBkMode(OPAQUE);
        SetTextAlign(TA_LEFT | TA_TOP);
        SetROP2(R2_COPYPEN);
        SetStretchBltMode(BLACKONWHITE);
        MoveTo(0, 0);
        IntersectClipRect(&m_rcArea);
        if (pBuffer != nullptr)
            pBuffer->Release();
    } else if (m_bOffscreen) {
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
        if (m_nSavedDC != 0)
            RestoreDC(m_nSavedDC);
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
