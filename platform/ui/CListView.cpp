#include "platform/ui/CListView.h"

IMPLEMENT_DYNCREATE(CListView, CView)

BEGIN_MESSAGE_MAP(CListView, CView)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CListCtrl& CListView::GetListCtrl() const
{
    // The view is the list control's window; CListCtrl adds no state to CWnd.
    return *reinterpret_cast<CListCtrl*>(static_cast<CWnd*>(const_cast<CListView*>(this)));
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
