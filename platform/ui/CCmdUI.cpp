/*
 * Applies an update handler's decisions to a menu item if there is one, otherwise to the window
 * m_pOther. DoUpdate sends the object through a target's OnCmdMsg, and the handler calls back into
 * these setters.
 */
#include "platform/ui/CCmdUI.h"

#include "platform/ui/CMenu.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/impl/KpMenu.h"

namespace {
// Null without a menu, for an unknown handle or for an index past the end (3 in a menu of three
// items); the setters then turn to m_pOther.
KpMenuItem* Item(CCmdUI* p)
{
    KpMenu* m = p->m_pMenu != nullptr ? KpMenu::FromHandle(p->m_pMenu->m_hMenu) : nullptr;
    return m != nullptr && p->m_nIndex < m->items.size() ? &m->items[p->m_nIndex] : nullptr;
}
} // namespace

void CCmdUI::Enable(BOOL bOn)
{
    if (KpMenuItem* it = Item(this)) {
        it->nFlags = bOn ? (it->nFlags & ~(MF_GRAYED | MF_DISABLED)) : (it->nFlags | MF_GRAYED);
    } else if (m_pOther != nullptr) {
        m_pOther->EnableWindow(bOn);
    }
    // Set for either value of bOn: it tells DoUpdate that the handler has decided, so the default
    // must not override it.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (KpMenuItem* it = Item(this)) {
        it->nFlags &= ~(MF_CHECKED | MFT_RADIOCHECK);
        if (nCheck)
            it->nFlags |= MF_CHECKED;
    } else if (m_pOther != nullptr) {
        m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
    }
}

void CCmdUI::SetRadio(BOOL bOn)
{
    if (KpMenuItem* it = Item(this)) {
        it->nFlags &= ~(MF_CHECKED | MFT_RADIOCHECK);
        if (bOn)
            it->nFlags |= MF_CHECKED | MFT_RADIOCHECK;
    } else {
        SetCheck(bOn ? 1 : 0);
    }
}

void CCmdUI::SetText(LPCTSTR lpszText)
{
    if (KpMenuItem* it = Item(this))
        it->strText = lpszText != nullptr ? lpszText : "";
    else if (m_pOther != nullptr)
        m_pOther->SetWindowText(lpszText);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler)
{
    if (m_nID == 0 || pTarget == nullptr)
        return TRUE;
    m_bEnableChanged = FALSE;
    const BOOL bResult = pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
    if (bDisableIfNoHandler && !m_bEnableChanged) {
        // A query: does anybody handle the command itself?
        int probe = 0;
        // The non-null &probe makes OnCmdMsg only report a handler, not run the command.
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &probe));
    }
    return bResult;
}
