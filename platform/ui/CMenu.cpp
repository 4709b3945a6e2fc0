/*
 * Keeps menus as plain item lists and builds a Qt menu from them when a popup is tracked. An HMENU
 * is the address of a KpMenu; the live set tells valid handles from stale ones. CMenu objects are
 * thin wrappers: a menu has a permanent one once attached, or a temporary one that it owns.
 * Registered templates become menus through LoadMenu and Fill, and edits by command or position
 * find their item through Locate. Popups belong to the item that holds them, so destroying a menu
 * destroys its popups too.
 */
#include "platform/ui/CMenu.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/impl/CWndImpl.h"
#include "platform/ui/impl/KpMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QMenu>

#include <cstring>
#include <map>
#include <unordered_set>

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

// As function statics, this set and the resource table are ready even when static initialisers of
// other files register menus.
std::unordered_set<KpMenu*>& LiveMenus()
{
    static std::unordered_set<KpMenu*> live;
    return live;
}

std::map<UINT, const MENUTEMPLATEITEM*>& MenuResources()
{
    static std::map<UINT, const MENUTEMPLATEITEM*> table;
    return table;
}

AFX_TRACKMENU_HOOK g_trackHook = nullptr;

// Finds an item by command (searching popups too) or by position; returns its menu and index.
bool Locate(HMENU hMenu, UINT nItem, UINT nFlags, KpMenu*& pOwner, size_t& index)
{
    KpMenu* m = KpMenu::FromHandle(hMenu);
    if (m == nullptr)
        return false;
    if (nFlags & MF_BYPOSITION) {
        if (nItem >= m->items.size())
            return false;
        pOwner = m;
        index = nItem;
        return true;
    }
    // Items of this level win over those in popups, so with a command id used twice the outer one
    // is found. Popup items are skipped here and can only be reached by position.
    for (size_t i = 0; i < m->items.size(); ++i) {
        if (!(m->items[i].nFlags & MF_POPUP) && m->items[i].nID == nItem) {
            pOwner = m;
            index = i;
            return true;
        }
    }
    for (auto& it : m->items)
        if ((it.nFlags & MF_POPUP) && Locate(it.hPopup, nItem, nFlags, pOwner, index))
            return true;
    return false;
}

KpMenuItem MakeItem(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    KpMenuItem item;
    // Keeps state and kind only; MF_BYPOSITION and other flags that direct the call are not
    // stored.
    item.nFlags = nFlags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP | MFT_RADIOCHECK |
                            MF_MENUBREAK | MF_MENUBARBREAK);
    if (nFlags & MF_POPUP)
        item.hPopup = reinterpret_cast<HMENU>(nIDNewItem);
    else
        item.nID = static_cast<UINT>(nIDNewItem);
    if (!(nFlags & MF_SEPARATOR) && lpszNewItem != nullptr)
        item.strText = lpszNewItem;
    return item;
}

// Reads entries up to the End that closes this level and returns its address. For File popup,
// Open, End, End the inner call stops at the first End, and the outer loop's ++p then steps past
// it to the second. Each popup therefore needs its own End.
const MENUTEMPLATEITEM* Fill(KpMenu* m, const MENUTEMPLATEITEM* p)
{
    for (; p->kind != MENUTEMPLATEITEM::End; ++p) {
        if (p->kind == MENUTEMPLATEITEM::Popup) {
            KpMenu* sub = KpNewMenu(true);
            m->items.push_back(MakeItem(MF_POPUP | p->nFlags, reinterpret_cast<UINT_PTR>(sub->Handle()), p->lpszText));
            p = Fill(sub, p + 1);
        } else if (p->kind == MENUTEMPLATEITEM::Separator) {
            m->items.push_back(MakeItem(MF_SEPARATOR, 0, nullptr));
        } else {
            m->items.push_back(MakeItem(p->nFlags, p->nID, p->lpszText));
        }
    }
    return p;
}

} // namespace

KpMenu* KpMenu::FromHandle(HMENU h)
{
    auto* p = reinterpret_cast<KpMenu*>(h);
    return p != nullptr && LiveMenus().count(p) ? p : nullptr;
}

KpMenu* KpNewMenu(bool bPopup)
{
    auto* m = new KpMenu;
    m->bPopup = bPopup;
    LiveMenus().insert(m);
    return m;
}

void KpDeleteMenu(KpMenu* m)
{
    if (m == nullptr || !LiveMenus().count(m))
        return;
    // Leaving the set first ends the recursion should a popup lead back to this menu; a popup that
    // is already gone is skipped.
    LiveMenus().erase(m);
    for (auto& it : m->items)
        if (it.nFlags & MF_POPUP)
            KpDeleteMenu(KpMenu::FromHandle(it.hPopup));
    // Wrappers lose their handle before the menu goes, because ~CMenu would otherwise try to
    // destroy it again; delete m also deletes the temporary wrapper.
    if (m->pPermanent != nullptr)
        m->pPermanent->m_hMenu = nullptr;
    if (m->pTemp)
        m->pTemp->m_hMenu = nullptr;
    delete m;
}

CMenu* kp_ui::MenuFromHandle(HMENU hMenu) { return CMenu::FromHandle(hMenu); }

// Only the pointer is kept, so the template must outlive its use; registering the same id again
// replaces it.
void AfxRegisterMenu(UINT nIDResource, const MENUTEMPLATEITEM* pItems) { MenuResources()[nIDResource] = pItems; }
void AfxSetTrackPopupMenuHook(AFX_TRACKMENU_HOOK pfnHook) { g_trackHook = pfnHook; }
BOOL DestroyMenu(HMENU hMenu)
{
    KpMenu* m = KpMenu::FromHandle(hMenu);
    if (m == nullptr)
        return FALSE;
    KpDeleteMenu(m);
    return TRUE;
}

void KpShowItemCheck(QAction* a, UINT nFlags, QMenu* pMenu)
{
    const bool checked = (nFlags & MF_CHECKED) != 0;
    a->setCheckable(checked);
    a->setChecked(checked);
    if (checked && (nFlags & MFT_RADIOCHECK) && pMenu != nullptr) {
        // The toolkit marks the checked action of an exclusive group with a radio mark.
        auto* group = pMenu->findChild<QActionGroup*>("kpRadio", Qt::FindDirectChildrenOnly);
        if (group == nullptr) {
            group = new QActionGroup(pMenu);
            group->setObjectName("kpRadio");
            group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
        }
        a->setActionGroup(group);
    } else if (a->actionGroup() != nullptr) {
        // An action without a radio mark leaves the group, so its later checks no longer compete
        // with the radio items.
        a->setActionGroup(nullptr);
    }
}

BOOL IsMenu(HMENU hMenu) { return KpMenu::FromHandle(hMenu) != nullptr; }

CMenu::~CMenu()
{
    // Like the framework, a CMenu destroys the menu it holds.
    DestroyMenu();
}

// Returns the attached object if there is one, otherwise a temporary that the menu owns and
// reuses. Callers must not delete the temporary, and it ends when the menu is destroyed or another
// CMenu attaches.
CMenu* CMenu::FromHandle(HMENU hMenu)
{
    KpMenu* m = KpMenu::FromHandle(hMenu);
    if (m == nullptr)
        return nullptr;
    if (m->pPermanent != nullptr)
        return m->pPermanent;
    if (!m->pTemp) {
        m->pTemp = std::make_unique<CMenu>();
        m->pTemp->m_hMenu = hMenu;
    }
    return m->pTemp.get();
}

BOOL CMenu::CreateMenu()
{
    if (m_hMenu != nullptr)
        return FALSE;
    return Attach(KpNewMenu(false)->Handle());
}

BOOL CMenu::CreatePopupMenu()
{
    if (m_hMenu != nullptr)
        return FALSE;
    return Attach(KpNewMenu(true)->Handle());
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    const auto it = MenuResources().find(nIDResource);
    return it != MenuResources().end() && LoadMenuIndirect(it->second);
}

// The result is the outer menu even when the template holds a single popup; to track that popup,
// take GetSubMenu(0).
BOOL CMenu::LoadMenuIndirect(const MENUTEMPLATEITEM* pItems)
{
    if (m_hMenu != nullptr || pItems == nullptr)
        return FALSE;
    KpMenu* m = KpNewMenu(false);
    Fill(m, pItems);
    return Attach(m->Handle());
}

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == nullptr)
        return FALSE;
    HMENU h = Detach();
    return ::DestroyMenu(h);
}

BOOL CMenu::Attach(HMENU hMenu)
{
    KpMenu* m = KpMenu::FromHandle(hMenu);
    if (m == nullptr || m_hMenu != nullptr)
        return FALSE;
    if (m->pTemp && m->pTemp.get() != this) {
        // Emptied before reset, since the temporary's destructor would destroy the very menu being
        // attached. Pointers to it from an earlier FromHandle are invalid after this.
        m->pTemp->m_hMenu = nullptr;
        m->pTemp.reset();
    }
    m->pPermanent = this;
    m_hMenu = hMenu;
    return TRUE;
}

// Hands the menu to the caller, who must then destroy it or attach it elsewhere. The back pointer
// is cleared only if it names this object, so a wrapper that was replaced leaves its successor in
// place.
HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    if (KpMenu* m = KpMenu::FromHandle(h); m != nullptr && m->pPermanent == this)
        m->pPermanent = nullptr;
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    KpMenu* m = KpMenu::FromHandle(m_hMenu);
    if (m == nullptr)
        return FALSE;
    m->items.push_back(MakeItem(nFlags, nIDNewItem, lpszNewItem));
    return TRUE;
}

// Inserts before the item found, in the menu that holds it, which may be a nested popup when
// nPosition is a command id. With three items, position 10 appends at index 3, while an unknown
// command id fails.
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    KpMenu* owner = nullptr;
    size_t index = 0;
    if (!Locate(m_hMenu, nPosition, nFlags, owner, index)) {
        // A position past the end appends.
        KpMenu* m = KpMenu::FromHandle(m_hMenu);
        if (m == nullptr || !(nFlags & MF_BYPOSITION))
            return FALSE;
        owner = m;
        index = m->items.size();
    }
    owner->items.insert(owner->items.begin() + static_cast<long>(index),
                        MakeItem(nFlags & ~MF_BYPOSITION, nIDNewItem, lpszNewItem));
    return TRUE;
}

// Replaces the whole item: a checked item changed without MF_CHECKED in nFlags loses its mark.
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    KpMenu* owner = nullptr;
    size_t index = 0;
    if (!Locate(m_hMenu, nPosition, nFlags, owner, index))
        return FALSE;
    owner->items[index] = MakeItem(nFlags & ~MF_BYPOSITION, nIDNewItem, lpszNewItem);
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    KpMenu* owner = nullptr;
    size_t index = 0;
    if (!Locate(m_hMenu, nPosition, nFlags, owner, index))
        return FALSE;
    // A popup belongs to its item, so it goes with it; RemoveMenu differs here by leaving the
    // popup alive for the caller to take over.
    if (owner->items[index].nFlags & MF_POPUP)
        KpDeleteMenu(KpMenu::FromHandle(owner->items[index].hPopup));
    owner->items.erase(owner->items.begin() + static_cast<long>(index));
    return TRUE;
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    KpMenu* owner = nullptr;
    size_t index = 0;
    if (!Locate(m_hMenu, nPosition, nFlags, owner, index))
        return FALSE;
    owner->items.erase(owner->items.begin() + static_cast<long>(index));
    return TRUE;
}

// nEnable carries both how to find the item and its new state. Returns the earlier grey and
// disabled bits, or -1 if nothing was found; 0 means it was enabled.
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    KpMenu* owner = nullptr;
    size_t index = 0;
    if (!Locate(m_hMenu, nIDEnableItem, nEnable, owner, index))
        return static_cast<UINT>(-1);
    UINT& f = owner->items[index].nFlags;
    const UINT old = f & (MF_GRAYED | MF_DISABLED);
    f = (f & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
    return old;
}

DWORD CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    KpMenu* owner = nullptr;
    size_t index = 0;
    if (!Locate(m_hMenu, nIDCheckItem, nCheck, owner, index))
        return static_cast<DWORD>(-1);
    UINT& f = owner->items[index].nFlags;
    const DWORD old = f & MF_CHECKED;
    // A plain check also drops the radio mark, so the item shows an ordinary tick.
    f = (f & ~(MF_CHECKED | MFT_RADIOCHECK)) | (nCheck & MF_CHECKED);
    return old;
}

// Works on this menu's own items, without entering popups. With ids 100 to 102 and nIDItem 101,
// 101 gets the radio mark and 100 and 102 lose theirs. If no item in the range matches nIDItem,
// the marks are cleared all the same and the result is FALSE.
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    KpMenu* m = KpMenu::FromHandle(m_hMenu);
    if (m == nullptr)
        return FALSE;
    bool found = false;
    for (size_t i = 0; i < m->items.size(); ++i) {
        KpMenuItem& it = m->items[i];
        const UINT key = (nFlags & MF_BYPOSITION) ? static_cast<UINT>(i) : it.nID;
        if (key < nIDFirst || key > nIDLast || (it.nFlags & (MF_POPUP | MF_SEPARATOR)))
            continue;
        if (key == nIDItem) {
            it.nFlags |= MF_CHECKED | MFT_RADIOCHECK;
            found = true;
        } else {
            it.nFlags &= ~(MF_CHECKED | MFT_RADIOCHECK);
        }
    }
    return found;
}

UINT CMenu::GetMenuItemCount() const
{
    KpMenu* m = KpMenu::FromHandle(m_hMenu);
    return m != nullptr ? static_cast<UINT>(m->items.size()) : static_cast<UINT>(-1);
}

// -1 stands for a bad position or a popup, 0 for a separator.
UINT CMenu::GetMenuItemID(int nPos) const
{
    KpMenu* m = KpMenu::FromHandle(m_hMenu);
    if (m == nullptr || nPos < 0 || static_cast<size_t>(nPos) >= m->items.size())
        return static_cast<UINT>(-1);
    const KpMenuItem& it = m->items[static_cast<size_t>(nPos)];
    if (it.nFlags & MF_POPUP)
        return static_cast<UINT>(-1);
    return (it.nFlags & MF_SEPARATOR) ? 0 : it.nID;
}

// 0 is a real answer, an enabled unchecked item, so test for -1 to detect a missing one.
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    KpMenu* owner = nullptr;
    size_t index = 0;
    if (!Locate(m_hMenu, nID, nFlags, owner, index))
        return static_cast<UINT>(-1);
    return owner->items[index].nFlags;
}

int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const
{
    KpMenu* owner = nullptr;
    size_t index = 0;
    if (lpString == nullptr || nMaxCount <= 0 || !Locate(m_hMenu, nIDItem, nFlags, owner, index)) {
        if (lpString != nullptr && nMaxCount > 0)
            lpString[0] = '\0';
        return 0;
    }
    const CString& s = owner->items[index].strText;
    // Leaves room for the terminator: "Open" with nMaxCount 3 gives "Op" and returns 2.
    const int n = std::min(s.GetLength(), nMaxCount - 1);
    std::memcpy(lpString, static_cast<LPCTSTR>(s), static_cast<size_t>(n));
    lpString[n] = '\0';
    return n;
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    KpMenu* owner = nullptr;
    size_t index = 0;
    rString.Empty();
    if (!Locate(m_hMenu, nIDItem, nFlags, owner, index))
        return 0;
    rString = owner->items[index].strText;
    return rString.GetLength();
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    KpMenu* m = KpMenu::FromHandle(m_hMenu);
    if (m == nullptr || nPos < 0 || static_cast<size_t>(nPos) >= m->items.size())
        return nullptr;
    const KpMenuItem& it = m->items[static_cast<size_t>(nPos)];
    return (it.nFlags & MF_POPUP) ? FromHandle(it.hPopup) : nullptr;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT)
{
    UINT chosen = 0;
    if (g_trackHook != nullptr) {
        chosen = g_trackHook(this, nFlags, x, y);
    } else {
        KpMenu* m = KpMenu::FromHandle(m_hMenu);
        if (m == nullptr)
            return FALSE;
        KpInstallClassicLook();
        QMenu menu;
        std::function<void(QMenu*, KpMenu*)> build = [&](QMenu* q, KpMenu* km) {
            for (const KpMenuItem& it : km->items) {
                if (it.nFlags & MF_SEPARATOR) {
                    q->addSeparator();
                } else if (it.nFlags & MF_POPUP) {
                    if (KpMenu* sub = KpMenu::FromHandle(it.hPopup))
                        build(q->addMenu(KpQ(it.strText)), sub);
                } else {
                    QAction* a = q->addAction(KpQ(it.strText));
                    a->setData(it.nID);
                    a->setEnabled(!(it.nFlags & (MF_GRAYED | MF_DISABLED)));
                    KpShowItemCheck(a, it.nFlags, q);
                }
            }
        };
        build(&menu, m);
        QAction* a = menu.exec(QPoint(x, y));
        chosen = a != nullptr ? a->data().toUInt() : 0;
    }
    if (nFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    // Posted, not sent, so this call does not wait for the command's handler.
    if (chosen != 0 && pWnd != nullptr && !(nFlags & TPM_NONOTIFY))
        pWnd->PostMessage(WM_COMMAND, MAKELONG(chosen, 0), 0);
    return TRUE;
}
