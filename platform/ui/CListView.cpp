#include "platform/ui/CListView.h"

IMPLEMENT_DYNCREATE(CListView, CView)

BEGIN_MESSAGE_MAP(CListView, CView)
    ON_WM_CREATE()
    ON_WM_NCDESTROY()
    ON_WM_PAINT()
END_MESSAGE_MAP()

// The window may be gone before the view: the second object must not look it up.
CListView::~CListView() { m_listCtrl.m_hWnd = nullptr; }

CListCtrl& CListView::GetListCtrl() const
{
    // A second object on the same window: its messages reach the view's window, and as the window's
    // object is the view, destroying this one leaves the window alone.
    m_listCtrl.m_hWnd = m_hWnd;
    return m_listCtrl;
}

// The list-control object follows the window from its creation to its end, so a pointer to it
// taken before the window existed works once it does.
int CListView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    m_listCtrl.m_hWnd = m_hWnd;
    return CView::OnCreate(lpCreateStruct);
}

void CListView::OnNcDestroy()
{
    m_listCtrl.m_hWnd = nullptr;
    CView::OnNcDestroy();
}

BOOL CListView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.lpszClass = "SysListView32";
    return CView::PreCreateWindow(cs);
}

void CListView::OnDraw(CDC*) {}

// The list control paints itself, not through OnDraw.
void CListView::OnPaint() { Default(); }

void CListView::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CListView::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult != nullptr)
            *pResult = TRUE;
        return TRUE;
    }
    return CView::OnChildNotify(message, wParam, lParam, pResult);
}
