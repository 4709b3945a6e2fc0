/*
 * Draws the moon panel at the full client size and gives back the kept bitmap's memory when the
 * pane shrinks.
 */
#include "views/common/CMoonView.h"

IMPLEMENT_DYNCREATE(CMoonView, CView)

BEGIN_MESSAGE_MAP(CMoonView, CView)
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
END_MESSAGE_MAP()

void CMoonView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetBkColor(RGB(0, 0, 0));
    pDC->SetMapMode(MM_TEXT);
    CView::OnPrepareDC(pDC, pInfo);
}

void CMoonView::OnDraw(CDC* pDC)
{
    CSkyState snapshot(g_SkyState);
    CRect client;
    GetClientRect(&client);
    m_Painter.DrawMoonPanel(pDC, snapshot, client.Width(), client.Height(), &m_Surface);
}

// Erases nothing, so the old picture stays up until OnDraw paints over it.
BOOL CMoonView::OnEraseBkgnd(CDC*) { return FALSE; }

void CMoonView::OnSize(UINT, int cx, int cy)
{
    m_Surface.Fit(cx, cy);
    Default();
}
