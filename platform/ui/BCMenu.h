#pragma once

/// BCMenu: the published owner-drawn menu class, with the members Parts 5.101 and 5.105 call on
/// it (LoadMenu, LoadToolbar, GetSubMenu, TrackPopupMenu, MeasureItem, the shortcut search and the
/// "is it one of ours" tests). No caller asks for owner-drawn items, so it draws as an ordinary
/// menu: the drawing style, image mask colour, icon size and toolbar images are accepted and kept.

#include "platform/ui/CMenu.h"
#include "platform/ui/WinUser.h"

constexpr UINT BCMENU_DRAWMODE_ORIGINAL = 0;
constexpr UINT BCMENU_DRAWMODE_XP = 1;

class BCMenu : public CMenu {
    DECLARE_DYNAMIC(BCMenu)

public:
    BCMenu();
    ~BCMenu() override;

    /// A menu of the resource table; nonzero on success. A menu held before is destroyed first.
    BOOL LoadMenu(UINT nIDResource);
    BOOL DestroyMenu();
    /// The toolbar resource's images for the menu's commands: nonzero when the toolbar exists.
    BOOL LoadToolbar(UINT nToolBar);
    BOOL LoadToolbars(const UINT* arID, int n);
    void SetBitmapBackground(COLORREF color) { m_crMask = color; }
    COLORREF GetBitmapBackground() const { return m_crMask; }
    void SetIconSize(int width, int height);
    /// The size of an item of this menu's tree (itemID: its command), as an ordinary menu lays it out.
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS);
    /// The toolbar that LoadToolbar took, or 0.
    UINT GetToolbarId() const { return m_nToolBar; }

    /// The drawing style shared by all BCMenu objects (BCMENU_DRAWMODE_ORIGINAL or _XP).
    static void SetMenuDrawMode(UINT mode);
    static UINT GetMenuDrawMode();
    /// TRUE for a menu (or a submenu of one) that a BCMenu object holds.
    static BOOL IsMenu(CMenu* pMenu);
    static BOOL IsMenu(HMENU hMenu);
    /// WM_MENUCHAR's answer for a popup: the index of the first item whose text holds '&' followed
    /// by the character (either case) with MNC_EXECUTE in the high word; otherwise 0.
    static LRESULT FindKeyboardShortcut(UINT nChar, UINT nFlags, CMenu* pMenu);

private:
    COLORREF m_crMask = 0xC0C0C0;
    int m_cxIcon = 16;
    int m_cyIcon = 15;
    UINT m_nToolBar = 0;
};
