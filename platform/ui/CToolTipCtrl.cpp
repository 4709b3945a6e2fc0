/*
 * Wraps the tooltip window's messages: each call describes its tool in a TOOLINFO built by one
 * helper and sends it to the control.
 */
#include "platform/ui/CToolTipCtrl.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    // Kept as a hidden child so that it goes with its owner.
    return CWnd::CreateEx(0, "tooltips_class32", nullptr, WS_CHILD | (dwStyle & ~WS_VISIBLE), CRect(0, 0, 0, 0),
                          pParentWnd, 0);
}

namespace {
// Adding, deleting and updating must name a tool in the same way to reach the same one, so they
// share this function.
TOOLINFO Tool(CWnd* pWnd, LPCTSTR lpszText, UINT_PTR nIDTool)
{
    TOOLINFO ti{};
    ti.cbSize = sizeof(ti);
    ti.hwnd = pWnd != nullptr ? pWnd->m_hWnd : nullptr;
    // Id 0 stands for the whole window: its handle becomes the id, and the flag tells the control
    // so.
    ti.uFlags = nIDTool == 0 ? TTF_IDISHWND : 0;
    ti.uId = nIDTool == 0 ? reinterpret_cast<UINT_PTR>(ti.hwnd) : nIDTool;
    ti.lpszText = const_cast<LPSTR>(lpszText);
    return ti;
}
} // namespace

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT, UINT_PTR nIDTool)
{
    TOOLINFO ti = Tool(pWnd, lpszText, nIDTool);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti = Tool(pWnd, nullptr, nIDTool);
    SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti = Tool(pWnd, lpszText, nIDTool);
    SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
}
