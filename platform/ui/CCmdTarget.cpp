/*
 * Looks messages and commands up in chained tables, the most derived class first and then each
 * base. OnCmdMsg both runs handlers and answers whether one exists, which CCmdUI::DoUpdate uses to
 * enable or grey an item.
 */
#include "platform/ui/CCmdTarget.h"

#include "platform/ui/CCmdUI.h"

#include <QApplication>
#include <QCursor>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    // The entry with a null pfn is the end mark that both search loops stop at.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, 0, nullptr}};
    // A null base getter ends the chain here, at the root class.
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMsg, UINT nCode, UINT nID)
{
    for (; pMap != nullptr; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->pfn != nullptr; ++e) {
            if (e->nMessage == nMsg && e->nCode == nCode && nID >= e->nID && nID <= e->nLastID)
                return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // The update code is singled out first because as an int it is negative and would otherwise
    // count as a notification.
    const UINT nMsg = static_cast<UINT>(nCode) == CN_UPDATE_COMMAND_UI || nCode >= 0 ? WM_COMMAND : WM_NOTIFY;
    // Notifications (negative codes other than the update code) come through OnNotify instead.
    if (nMsg == WM_NOTIFY)
        return FALSE;
    const AFX_MSGMAP* pMap = GetMessageMap();
    for (; pMap != nullptr; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->pfn != nullptr; ++e) {
            if (e->nMessage != WM_COMMAND || e->nCode != static_cast<UINT>(nCode) || nID < e->nID || nID > e->nLastID)
                continue;
            // With pHandlerInfo the caller only asks whether a handler exists.
            if (pHandlerInfo != nullptr)
                return TRUE;
            const LRESULT r = e->pfn(this, nID, 0, pExtra);
            if ((e->nFlags & AFX_ENTRY_EX) && r == 0)
                continue; // an EX handler declined: later entries may still take it
            if (static_cast<UINT>(nCode) == CN_UPDATE_COMMAND_UI && pExtra != nullptr) {
                auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
                // The handler ran but asked for routing to go on: FALSE lets the caller try
                // another target, and the flag is cleared so that the request does not carry over
                // to the next one. Later entries of this map are not tried.
                if (pCmdUI->m_bContinueRouting) {
                    pCmdUI->m_bContinueRouting = FALSE;
                    return FALSE;
                }
            }
            return TRUE;
        }
    }
    return FALSE;
}

// Qt stacks override cursors, so each call needs its own EndWaitCursor.
void CCmdTarget::BeginWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

void CCmdTarget::EndWaitCursor() { QApplication::restoreOverrideCursor(); }
