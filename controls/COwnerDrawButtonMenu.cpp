// The button's popup menu and its tooltip.

#include "controls/COwnerDrawButton.h"

#include "platform/ui/StringTable.h"

// Attaches a popup menu and a tooltip to the button. SetPopupMenu drops the old menu, loads the
// new one and remembers the window that gets its commands; ShowPopupMenu then runs the menu below
// the button and posts the chosen command to that window. The menu-character and measuring
// handlers pass BCMenu's own menus to BCMenu and leave the rest to CButton. The tooltip holds a
// single tool with id 1, which later calls reuse.
DWORD COwnerDrawButton::SetPopupMenu(UINT nMenu, HWND hWndTarget, int nDrawStyle, UINT nToolbar, int cx, int cy,
                                     COLORREF crMask, BOOL bRepaint)
{
    if (HasPopupMenu()) {
        m_popupMenu.DestroyMenu();
        m_hWndMenuTarget = nullptr;
        m_bMenuShown = FALSE;
    }
    if (nMenu != 0) {
        BCMenu::SetMenuDrawMode(static_cast<UINT>(nDrawStyle));
        if (!m_popupMenu.LoadMenu(nMenu))
            return ODB_ERR_RESOURCE;
        if (nToolbar != 0) {
            m_popupMenu.SetBitmapBackground(crMask);
            m_popupMenu.SetIconSize(cx, cy);
            if (!m_popupMenu.LoadToolbar(nToolbar)) {
                // The menu is already loaded here, so it is destroyed again rather than left half
                // set up with no target.
                m_popupMenu.DestroyMenu();
                return ODB_ERR_RESOURCE;
            }
        }
        m_hWndMenuTarget = hWndTarget;
    }
    if (bRepaint)
        Invalidate();
    return ODB_SUCCESS;
}

void COwnerDrawButton::ShowPopupMenu()
{
    CRect rc;
    GetWindowRect(&rc);
    m_bMenuShown = TRUE;
    Invalidate();
    // Kept in a local because TrackPopupMenu runs its own message loop, in which the button's
    // window can be destroyed.
    const HWND hSelf = m_hWnd;
    CMenu* pPopup = m_popupMenu.GetSubMenu(0);
    // With TPM_RETURNCMD the call returns the chosen id, or 0 if the menu was dismissed.
    // TPM_NONOTIFY stops the menu's own notifications, so the command has to be posted below.
    const UINT nCommand = pPopup == nullptr ? 0
                                            : static_cast<UINT>(pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON |
                                                                                           TPM_NONOTIFY | TPM_RETURNCMD,
                                                                                       rc.left, rc.bottom, this));
    if (!::IsWindow(hSelf))
        return; // the button went away while its menu was open
    m_bMenuShown = FALSE;
    Invalidate();
    // The target may have been closed while the menu was open: post only to a window that exists.
    if (nCommand != 0 && ::IsWindow(m_hWndMenuTarget))
        ::PostMessage(m_hWndMenuTarget, WM_COMMAND, LOWORD(nCommand), 0);
}

LRESULT COwnerDrawButton::OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu)
{
    if (BCMenu::IsMenu(pMenu))
        return BCMenu::FindKeyboardShortcut(nChar, nFlags, pMenu);
    return CButton::OnMenuChar(nChar, nFlags, pMenu);
}

void COwnerDrawButton::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (BCMenu::IsMenu(reinterpret_cast<HMENU>(static_cast<UINT_PTR>(lpMeasureItemStruct->itemID))))
        m_popupMenu.MeasureItem(lpMeasureItemStruct);
    else
        CButton::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

// ---- Tooltip ----

void COwnerDrawButton::SetToolTip(int nString, BOOL bActivate)
{
    CString text;
    if (AfxLoadString(static_cast<UINT>(nString), text) && !text.IsEmpty())
        SetToolTip(static_cast<LPCTSTR>(text), bActivate);
}

void COwnerDrawButton::SetToolTip(LPCTSTR lpszText, BOOL bActivate)
{
    if (lpszText == nullptr)
        return;
    EnsureToolTip();
    // Only the first call adds the tool, covering the client area of that moment; later calls just
    // change its text.
    if (m_wndToolTip.GetToolCount() == 0) {
        CRect rc;
        GetClientRect(&rc);
        m_wndToolTip.AddTool(this, lpszText, &rc, 1);
    }
    m_wndToolTip.UpdateTipText(lpszText, this, 1);
    m_wndToolTip.Activate(bActivate);
}

void COwnerDrawButton::SetToolTipActive(BOOL bActivate)
{
    if (m_wndToolTip.GetSafeHwnd() != nullptr && m_wndToolTip.GetToolCount() > 0)
        m_wndToolTip.Activate(bActivate);
}
