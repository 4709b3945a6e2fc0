#include "views/common/CMoonView.h"

IMPLEMENT_DYNCREATE(CMoonView, CView)

BEGIN_MESSAGE_MAP(CMoonView, CView)
    ON_WM_ERASEBKGND()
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
    m_Painter.DrawMoonPanel(pDC, snapshot, client.Width(), &m_Surface);
}

BOOL CMoonView::OnEraseBkgnd(CDC*) { return FALSE; }
