/*
 * Prepares a device context and then draws nothing; the erase handler returns FALSE, so Windows
 * keeps the background marked as unerased.
 */
#include "views/common/CTimeView.h"

IMPLEMENT_DYNCREATE(CTimeView, CView)

BEGIN_MESSAGE_MAP(CTimeView, CView)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CTimeView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetBkColor(RGB(0, 0, 0));
    pDC->SetMapMode(MM_TEXT);
    CView::OnPrepareDC(pDC, pInfo);
}

void CTimeView::OnDraw(CDC*) {}

BOOL CTimeView::OnEraseBkgnd(CDC*) { return FALSE; }
