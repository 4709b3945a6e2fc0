/*
 * Creates button windows and turns a reflected WM_DRAWITEM into a call of the virtual DrawItem;
 * other notifications go on to CWnd.
 */
#include "platform/ui/CButton.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult != nullptr)
            *pResult = TRUE;
        // Reported as handled even if the DrawItem that ran painted nothing.
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
