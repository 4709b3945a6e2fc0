#pragma once

/// The framework's menu: a tree of items (command id, text, grayed, checked, radio-checked,
/// separator, popup) behind an HMENU. Menus come from the resource table (LoadMenu) or are built at
/// run time; a frame shows its menu as the window's menu bar, and TrackPopupMenu shows one as a
/// context menu. Owner-drawn items and menu bitmaps are left out.

#include "platform/core/CString.h"
#include "platform/ui/CCmdTarget.h"

class CWnd;

/// One entry of a menu resource, in order; a popup's children follow it and end with an entry of
/// kind End. Kinds: Item (text and id), Separator, Popup (text), End.
struct MENUTEMPLATEITEM {
    enum Kind { Item, Separator, Popup, End } kind;
    UINT nID;
    LPCTSTR lpszText;
    UINT nFlags; ///< MF_GRAYED, MF_CHECKED ... at load
};

class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)

public:
    CMenu() = default;
    ~CMenu() override;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    /// The attached wrapper, or a temporary one owned by the menu.
    static CMenu* FromHandle(HMENU hMenu);

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    /// A menu from the resource table (see AfxRegisterMenu).
    BOOL LoadMenu(UINT nIDResource);
    BOOL LoadMenuIndirect(const MENUTEMPLATEITEM* pItems);
    BOOL DestroyMenu();
    BOOL Attach(HMENU hMenu);
    HMENU Detach();

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    /// Returns the previous state (MF_ENABLED, MF_GRAYED, MF_DISABLED) or -1 when the item is missing.
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    /// Returns the previous state (MF_CHECKED or MF_UNCHECKED) or -1 when the item is missing.
    DWORD CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
    UINT GetMenuItemCount() const;
    /// The command id; -1 (as UINT) for a popup, 0 for a separator.
    UINT GetMenuItemID(int nPos) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const;
    /// Shows the menu at a screen point; with TPM_RETURNCMD returns the chosen id instead of sending
    /// WM_COMMAND to pWnd. The test hook of AfxSetTrackPopupMenuHook answers without showing it.
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
};

/// Registers a menu resource under an id (the resource table of res/ does this at start).
void AfxRegisterMenu(UINT nIDResource, const MENUTEMPLATEITEM* pItems);
/// Test hook for TrackPopupMenu: returns the command to choose (0: none) instead of showing the menu.
using AFX_TRACKMENU_HOOK = UINT (*)(CMenu* pMenu, UINT nFlags, int x, int y);
void AfxSetTrackPopupMenuHook(AFX_TRACKMENU_HOOK pfnHook);
BOOL DestroyMenu(HMENU hMenu);
/// TRUE when the handle is a live menu.
BOOL IsMenu(HMENU hMenu);

namespace kp_ui {
/// Shows a menu as the menu bar of a top-level window (platform use).
void InstallMenuBar(CWnd* pWnd, CMenu* pMenu);
} // namespace kp_ui
