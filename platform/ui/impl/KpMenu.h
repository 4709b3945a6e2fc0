#pragma once

// The record behind an HMENU.

#include "platform/ui/CMenu.h"

#include <memory>
#include <vector>

struct KpMenuItem {
    UINT nID = 0;
    CString strText;
    UINT nFlags = 0; // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP, MFT_RADIOCHECK
    HMENU hPopup = nullptr;
};

struct KpMenu {
    std::vector<KpMenuItem> items;
    CMenu* pPermanent = nullptr;
    std::unique_ptr<CMenu> pTemp;
    bool bPopup = false;
    static KpMenu* FromHandle(HMENU h);
    HMENU Handle() { return reinterpret_cast<HMENU>(this); }
};

KpMenu* KpNewMenu(bool bPopup);
class QAction;
class QMenu;
/// Shows an item's check state on its action in a toolkit menu: a checked radio item
/// (MFT_RADIOCHECK) shows a radio mark, a checked item a check mark, an unchecked one nothing.
void KpShowItemCheck(QAction* pAction, UINT nFlags, QMenu* pMenu);
void KpDeleteMenu(KpMenu* pMenu);
