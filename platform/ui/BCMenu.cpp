/*
 * Implements a menu that loads like an ordinary one, keeps the id of an accepted toolbar and an
 * icon size, and answers layout, ownership and shortcut queries. Constructor and destructor
 * maintain a registry of live objects, which IsMenu walks, searching each held menu's tree through
 * InTree. The drawing mode is one value shared by all objects.
 */
#include "platform/ui/BCMenu.h"

#include "platform/ui/ResourceTable.h"
#include "platform/ui/impl/KpMenu.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>

#include <algorithm>
#include <cctype>
#include <set>

IMPLEMENT_DYNAMIC(BCMenu, CMenu)

namespace {

UINT g_drawMode = BCMENU_DRAWMODE_ORIGINAL;

// Built on first use, so a static BCMenu in another file can register at startup, and the set
// outlives it.
std::set<const BCMenu*>& LiveBCMenus()
{
    static std::set<const BCMenu*> live;
    return live;
}

// TRUE when the handle is the root or a submenu of the tree.
bool InTree(HMENU hRoot, HMENU h)
{
    KpMenu* m = KpMenu::FromHandle(hRoot);
    // Tested before the handles are compared, so a root with no KpMenu behind it does not even
    // match itself.
    if (m == nullptr)
        return false;
    if (hRoot == h)
        return true;
    for (const KpMenuItem& it : m->items)
        if ((it.nFlags & MF_POPUP) && InTree(it.hPopup, h))
            return true;
    return false;
}

} // namespace

BCMenu::BCMenu() { LiveBCMenus().insert(this); }

BCMenu::~BCMenu()
{
    // Leaves the registry first, so that IsMenu cannot meet an object whose menu is being
    // destroyed.
    LiveBCMenus().erase(this);
    DestroyMenu();
}

BOOL BCMenu::LoadMenu(UINT nIDResource)
{
    // This also zeroes m_nToolBar, so LoadToolbar has to come after LoadMenu for its id to last.
    DestroyMenu();
    return CMenu::LoadMenu(nIDResource);
}

BOOL BCMenu::DestroyMenu()
{
    m_nToolBar = 0;
    return CMenu::DestroyMenu();
}

BOOL BCMenu::LoadToolbar(UINT nToolBar)
{
    if (AfxFindToolBar(nToolBar) == nullptr)
        return FALSE;
    m_nToolBar = nToolBar;
    return TRUE;
}

BOOL BCMenu::LoadToolbars(const UINT* arID, int n)
{
    BOOL ok = TRUE;
    // The call stands before "&& ok" so that a failure does not skip later ids; the last toolbar
    // found is the one kept.
    for (int i = 0; i < n; ++i)
        ok = LoadToolbar(arID[i]) && ok;
    return ok;
}

void BCMenu::SetIconSize(int width, int height)
{
    m_cxIcon = std::max(width, 0);
    m_cyIcon = std::max(height, 0);
}

void BCMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMIS)
{
    if (lpMIS == nullptr)
        return;
    CString text;
    if (m_hMenu != nullptr)
        GetMenuString(lpMIS->itemID, text, MF_BYCOMMAND);
    const QFontMetrics fm(QApplication::font("QMenu"));
    QString label = QString::fromUtf8(static_cast<LPCTSTR>(text)).remove('&');
    label.replace('\t', "    ");
    // Room for the image (or check mark) on the left, the text, and the margins of a menu item.
    lpMIS->itemWidth = static_cast<UINT>(m_cxIcon + 8 + fm.horizontalAdvance(label) + 16);
    // With the default 16 by 15 icon and a font 14 high, the height is max(19, 18) = 19 and the
    // width is the text plus 40.
    lpMIS->itemHeight = static_cast<UINT>(std::max(m_cyIcon + 4, fm.height() + 4));
}

void BCMenu::SetMenuDrawMode(UINT mode) { g_drawMode = mode; }
UINT BCMenu::GetMenuDrawMode() { return g_drawMode; }

BOOL BCMenu::IsMenu(CMenu* pMenu) { return pMenu != nullptr && IsMenu(pMenu->m_hMenu); }

BOOL BCMenu::IsMenu(HMENU hMenu)
{
    if (hMenu == nullptr)
        return FALSE;
    for (const BCMenu* m : LiveBCMenus())
        if (m->m_hMenu != nullptr && InTree(m->m_hMenu, hMenu))
            return TRUE;
    return FALSE;
}

LRESULT BCMenu::FindKeyboardShortcut(UINT nChar, UINT nFlags, CMenu* pMenu)
{
    if (pMenu == nullptr || !(nFlags & MF_POPUP))
        return 0;
    const int want = std::tolower(static_cast<unsigned char>(nChar));
    const UINT n = pMenu->GetMenuItemCount();
    for (UINT i = 0; i < n; ++i) {
        CString text;
        pMenu->GetMenuString(i, text, MF_BYPOSITION);
        const std::string s(static_cast<LPCTSTR>(text));
        // Writing k + 1 < size keeps an empty text from wrapping below zero and skips a trailing
        // '&'. For "E&xit" at index 2, 'X' matches at k = 1 and the low word is 2.
        for (size_t k = 0; k + 1 < s.size(); ++k) {
            if (s[k] == '&' && std::tolower(static_cast<unsigned char>(s[k + 1])) == want)
                return MAKELONG(i, MNC_EXECUTE);
        }
    }
    return 0;
}
