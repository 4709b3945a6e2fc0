#include "views/common/COffscreenDC.h"

#include "views/common/COffscreenBuffer.h"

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
            SetMapMode(pDC->GetMapMode());
            SetWindowExt(pDC->GetWindowExt());
            SetViewportExt(pDC->GetViewportExt());
            SetWindowOrg(m_rcArea.left, m_rcArea.top);
        }
    } else {
        m_bPrinting = pDC->m_bPrinting;
        BorrowTarget();
    }

    // Also wipes what a kept bitmap holds from the last paint.
    FillSolidRect(&m_rcArea, pDC->GetBkColor());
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
    m_pTargetDC->BitBlt(m_rcArea.left, m_rcArea.top, m_rcArea.Width(), m_rcArea.Height(), this, m_rcArea.left,
                        m_rcArea.top, SRCCOPY);
    SelectObject(m_pPrevBitmap);
    // A bitmap from a kept buffer stays with the buffer.
    m_Bitmap.DeleteObject();
    // The memory context goes with the base destructor.
}
