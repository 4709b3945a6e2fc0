// The localization runtime's whole-menu translation, here because it needs menus.

#include "platform/l10n/LaRuntime.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/LaMenu.h"
#include "platform/ui/impl/KpMenu.h"

namespace {

// Translates the text before a tab; the accelerator text after it stays as it is.
void Translate(KpMenu* m)
{
    for (KpMenuItem& it : m->items) {
        if (!(it.nFlags & MF_SEPARATOR) && !it.strText.IsEmpty()) {
            const int tab = it.strText.Find('\t');
            const CString label = tab >= 0 ? it.strText.Left(tab) : it.strText;
            const CString rest = tab >= 0 ? it.strText.Mid(tab) : CString();
            it.strText = LaGetStr(label) + rest;
        }
        if (it.nFlags & MF_POPUP)
            if (KpMenu* sub = KpMenu::FromHandle(it.hPopup))
                Translate(sub);
    }
}

} // namespace

BOOL LaUpdateMenu(CMenu* pMenu)
{
    KpMenu* m = pMenu != nullptr ? KpMenu::FromHandle(pMenu->m_hMenu) : nullptr;
    if (m == nullptr)
        return FALSE;
    Translate(m);
    return TRUE;
}

BOOL LaUpdateWndMenu(HWND hWnd)
{
    CWnd* pWnd = CWnd::FromHandle(hWnd);
    if (pWnd == nullptr || pWnd->GetMenu() == nullptr)
        return FALSE;
    LaUpdateMenu(pWnd->GetMenu());
    pWnd->DrawMenuBar();
    return TRUE;
}
