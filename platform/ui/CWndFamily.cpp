// CWnd: family, text, style, fonts, menus, dialog items, timers and the default handlers.

#include "platform/gdi/CFont.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SafeOwner.h"
#include "platform/ui/impl/CWndImpl.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Gives CWnd objects their place among other windows, their text, style, font, menu, dialog-item
// access and timers, plus handlers that pass messages on to the default processing. Most methods
// first turn the object into its CWndImpl through Imp and answer null, zero or FALSE when there is
// none, so they can be called before creation or after destruction. Parent, sibling and tab-order
// lookups work on the order Children() returns, while text and fonts travel as messages so that
// the receiving window decides. Dialog-item helpers build on GetDlgItem and inherit its result for
// an id that is not found. Timers live in a per-window map keyed by id, which SetTimer fills and
// KillTimer empties.
CWndImpl* Imp(const CWnd* p) { return p != nullptr ? CWndImpl::FromHandle(p->m_hWnd) : nullptr; }
} // namespace

CWnd* CWnd::GetParent() const
{
    CWndImpl* p = Imp(this);
    if (p == nullptr)
        return nullptr;
    // A window with a parent implementation is answered here; only one without goes on to the
    // search for an owner.
    if (CWndImpl* parent = p->ParentImpl())
        return parent->Object();
    // A top-level window's owner.
    if (p->m_pTop && p->m_pTop->parentWidget() != nullptr) {
        // Climbs the toolkit's widget ancestors, nearest first, and takes the live window whose
        // outer widget is exactly that ancestor. Widgets that belong to no CWnd are passed over
        // this way.
        for (QWidget* w = p->m_pTop->parentWidget(); w != nullptr; w = w->parentWidget())
            for (auto* c : KpDescendantImpls(w))
                if (CWndImpl::IsLive(c) && c->Outer() == w)
                    return c->Object();
    }
    return nullptr;
}

// Moves the window under another one and returns the former parent. A null new parent changes
// nothing and gives nullptr, which is also the answer for a window that had no parent before.
CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    CWndImpl* p = Imp(this);
    CWndImpl* np = Imp(pWndNewParent);
    if (p == nullptr || np == nullptr)
        return nullptr;
    // Must be read before the widget moves, since GetParent follows the current widget tree.
    CWnd* pOld = GetParent();
    const QRect g = p->m_pWidget->geometry();
    // isHidden tells whether the widget itself was hidden; isVisible would also be false merely
    // because an ancestor is not shown yet, and the window would then stay hidden for good.
    const bool visible = !p->m_pWidget->isHidden();
    p->m_pWidget->setParent(np->m_pWidget);
    // Qt's setParent moves a widget to the new parent's origin and can hide it, so position, size
    // and visibility are put back. The rectangle is relative to the parent: a child at (10, 20)
    // lands at (10, 20) in the new one.
    p->m_pWidget->setGeometry(g);
    p->m_pWidget->setVisible(visible);
    return pOld;
}

// Climbs until GetParent gives nullptr, so a window without a parent returns itself. GetParent
// also yields owners, so from an owned dialog the climb goes on to the owner's top.
CWnd* CWnd::GetTopLevelParent() const
{
    CWnd* p = const_cast<CWnd*>(this);
    for (CWnd* q = p->GetParent(); q != nullptr; q = q->GetParent())
        p = q;
    return p;
}

// Picks the owner for a box: the given parent, else the nearest visible window of the framework at
// or above the active modal widget, else the main window. A toolkit message box is not a
// KpTopWidget, so the loop steps on to its owner.
CWnd* AfxGetSafeOwner(CWnd* pParent)
{
    if (pParent != nullptr)
        return pParent;
    // A box that stood for the main window behind a modal dialog would neither take the keyboard
    // from that dialog nor give it back to it. A message box of the toolkit's counts by its owner.
    for (QWidget* w = QApplication::activeModalWidget(); w != nullptr; w = w->parentWidget())
        if (auto* top = dynamic_cast<KpTopWidget*>(w); top != nullptr && top->isVisible())
            if (CWndImpl* p = KpImplOf(top->m_pClient); p != nullptr && CWndImpl::IsLive(p))
                return p->Object();
    return AfxGetMainWnd();
}

CFrameWnd* CWnd::GetParentFrame() const
{
    // The search starts at the parent, so a frame that asks gets the frame around it, not itself.
    // Classes derived from CFrameWnd match too.
    for (CWnd* p = GetParent(); p != nullptr; p = p->GetParent()) {
        if (p->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(p);
    }
    return nullptr;
}

// Searches direct children only, not grandchildren. When several share an id, the first in
// Children() order wins.
CWnd* CWnd::GetDlgItem(int nID) const
{
    CWndImpl* p = Imp(this);
    if (p == nullptr)
        return nullptr;
    // An id kept in 16 bits reads 0xFFFF, which is 65535 as an int and does not equal the -1 of
    // IDC_STATIC; the second test makes the two match.
    for (CWndImpl* c : p->Children())
        if (static_cast<int>(c->m_nID) == nID || (nID == IDC_STATIC && c->m_nID == 0xFFFF))
            return c->Object();
    return nullptr;
}

int CWnd::GetDlgCtrlID() const
{
    CWndImpl* p = Imp(this);
    // A result of 0 can mean either no window or a control whose id is 0.
    return p != nullptr ? static_cast<int>(p->m_nID) : 0;
}

int CWnd::SetDlgCtrlID(int nID)
{
    CWndImpl* p = Imp(this);
    if (p == nullptr)
        return 0;
    const int old = static_cast<int>(p->m_nID);
    p->m_nID = static_cast<UINT>(nID);
    return old;
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    CWndImpl* p = Imp(this);
    if (p == nullptr)
        return nullptr;
    // Handled before the parent is looked up, because a top-level window has children but no
    // parent implementation. The sibling commands further down give nullptr for such a window.
    if (nCmd == GW_CHILD) {
        const auto kids = p->Children();
        return kids.empty() ? nullptr : kids.front()->Object();
    }
    if (nCmd == GW_OWNER)
        return GetParent();
    CWndImpl* parent = p->ParentImpl();
    if (parent == nullptr)
        return nullptr;
    const auto sibs = parent->Children();
    const auto it = std::find(sibs.begin(), sibs.end(), p);
    if (it == sibs.end())
        return nullptr;
    switch (nCmd) {
    case GW_HWNDFIRST: return sibs.front()->Object();
    case GW_HWNDLAST: return sibs.back()->Object();
    // The ends do not wrap: the last sibling has no next and the first has no previous.
    case GW_HWNDNEXT: return it + 1 != sibs.end() ? (*(it + 1))->Object() : nullptr;
    case GW_HWNDPREV: return it != sibs.begin() ? (*(it - 1))->Object() : nullptr;
    default: return nullptr;
    }
}

BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    // Starting at the parent of pWnd means a window is not its own child, and a null pWnd gives
    // FALSE. Handles are compared, not objects, so two wrappers of one window count as the same.
    for (CWnd* p = pWnd != nullptr ? pWnd->GetParent() : nullptr; p != nullptr; p = p->GetParent())
        if (p->m_hWnd == m_hWnd)
            return TRUE;
    return FALSE;
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    CWndImpl* p = Imp(this);
    if (p == nullptr)
        return nullptr;
    // Collects the usable tab stops: with WS_TABSTOP, enabled and not hidden. It settles the case
    // of no stop at all and supplies the first or last one when pWndCtl is null or not a direct
    // child.
    std::vector<CWndImpl*> order;
    for (CWndImpl* c : p->Children())
        if ((c->m_dwStyle & WS_TABSTOP) && c->m_pWidget->isEnabled() && !c->m_pWidget->isHidden())
            order.push_back(c);
    if (order.empty())
        return nullptr;
    // The walk uses all siblings, not just the tab stops, because the starting control may itself
    // be no tab stop and still needs a position to start from.
    const auto kids = p->Children();
    auto start = std::find(kids.begin(), kids.end(), Imp(pWndCtl));
    if (start == kids.end())
        return (bPrevious ? order.back() : order.front())->Object();
    // Walk the siblings from the control, wrapping around, to the next tab stop.
    const int n = static_cast<int>(kids.size());
    int i = static_cast<int>(start - kids.begin());
    for (int k = 0; k < n; ++k) {
        // Adding n - 1 steps back without a negative remainder: with 4 siblings, going back from
        // index 0 gives (0 + 3) % 4 = 3. After n steps the walk is at the start again, so a lone
        // tab stop returns itself.
        i = (i + (bPrevious ? n - 1 : 1)) % n;
        CWndImpl* c = kids[static_cast<size_t>(i)];
        if ((c->m_dwStyle & WS_TABSTOP) && c->m_pWidget->isEnabled() && !c->m_pWidget->isHidden())
            return c->Object();
    }
    return nullptr;
}

// Moves within the group of pWndCtl and wraps at its ends, as arrow keys do among radio buttons.
// Both windows must exist and pWndCtl must be a direct child, otherwise the result is nullptr.
CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    CWndImpl* p = Imp(this);
    CWndImpl* ctl = Imp(pWndCtl);
    if (p == nullptr || ctl == nullptr)
        return nullptr;
    const auto kids = p->Children();
    auto it = std::find(kids.begin(), kids.end(), ctl);
    if (it == kids.end())
        return nullptr;
    // The group runs from a WS_GROUP control to the next one.
    auto first = it;
    // Without a WS_GROUP control before it, the group starts at the first child.
    while (first != kids.begin() && !((*first)->m_dwStyle & WS_GROUP))
        --first;
    // The search for the end begins after the control, so that its own WS_GROUP does not close the
    // group it opens.
    auto last = it + 1;
    while (last != kids.end() && !((*last)->m_dwStyle & WS_GROUP))
        ++last;
    std::vector<CWndImpl*> group(first, last);
    auto pos = std::find(group.begin(), group.end(), ctl) - group.begin();
    const auto n = static_cast<long>(group.size());
    for (long k = 1; k <= n; ++k) {
        // With siblings A (WS_GROUP), B, C, D (WS_GROUP) and B given, the group is A, B, C and pos
        // is 1. Forward tries index 2, then 0; backward tries (1 + 3 - 1) % 3 = 0 first. The last
        // k returns to the control itself.
        CWndImpl* c = group[static_cast<size_t>((pos + (bPrevious ? n - k : k)) % n)];
        if (c->m_pWidget->isEnabled() && !c->m_pWidget->isHidden())
            return c->Object();
    }
    // When no member can be used, not even the control, the caller gets its own control back
    // rather than null.
    return pWndCtl;
}

// ---- text, style, font, menu --------------------------------------------------------------------

void CWnd::SetWindowText(LPCTSTR lpszString)
{
    // A null pointer is replaced, so handlers of WM_SETTEXT can count on a string.
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : ""));
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    return static_cast<int>(const_cast<CWnd*>(this)->SendMessage(WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                                                 reinterpret_cast<LPARAM>(lpszStringBuf)));
}

void CWnd::GetWindowText(CString& rString) const
{
    const int n = GetWindowTextLength();
    // One extra character leaves room for the terminator, which ReleaseBuffer then uses to find
    // the new length.
    char* buf = rString.GetBuffer(n + 1);
    GetWindowText(buf, n + 1);
    rString.ReleaseBuffer();
}

int CWnd::GetWindowTextLength() const
{
    return static_cast<int>(const_cast<CWnd*>(this)->SendMessage(WM_GETTEXTLENGTH));
}

DWORD CWnd::GetStyle() const
{
    CWndImpl* p = Imp(this);
    return p != nullptr ? p->m_dwStyle : 0;
}
DWORD CWnd::GetExStyle() const
{
    CWndImpl* p = Imp(this);
    return p != nullptr ? p->m_dwExStyle : 0;
}

// Returns TRUE only when the style really changed; FALSE therefore also covers bits that were
// already as asked.
BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    CWndImpl* p = Imp(this);
    if (p == nullptr)
        return FALSE;
    const DWORD old = p->m_dwStyle;
    // Bits are removed before others are added, so a bit named in both ends up set: 0110 without
    // 0010 plus 1000 gives 1100.
    p->m_dwStyle = (old & ~dwRemove) | dwAdd;
    // The window draws by its new style from now on (a button that became owner-drawn).
    if (old != p->m_dwStyle && p->m_pWidget)
        p->m_pWidget->update();
    // The XOR leaves just the bits that differ, so the frame hints are applied again only when a
    // border, caption or title button bit changed.
    if (((old ^ p->m_dwStyle) & (WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX | WS_SYSMENU | WS_CAPTION)) != 0)
        KpApplyFrameHints(p);
    // The zeros are placeholders: SWP_NOSIZE and SWP_NOMOVE make the call ignore them, and only
    // the caller's extra flags take effect.
    if (nFlags != 0)
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | nFlags);
    return old != p->m_dwStyle;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT)
{
    CWndImpl* p = Imp(this);
    if (p == nullptr)
        return FALSE;
    const DWORD old = p->m_dwExStyle;
    p->m_dwExStyle = (old & ~dwRemove) | dwAdd;
    return old != p->m_dwExStyle;
}

LONG CWnd::GetWindowLong(int nIndex) const
{
    switch (nIndex) {
    case GWL_STYLE: return static_cast<LONG>(GetStyle());
    case GWL_EXSTYLE: return static_cast<LONG>(GetExStyle());
    case GWL_ID: return GetDlgCtrlID();
    default: return 0;
    }
}

LONG CWnd::SetWindowLong(int nIndex, LONG dwNewLong)
{
    CWndImpl* p = Imp(this);
    if (p == nullptr)
        return 0;
    // Read through GetWindowLong before the store, so the caller gets the former value. An index
    // other than style, extended style or id stores nothing and returns 0.
    const LONG old = GetWindowLong(nIndex);
    if (nIndex == GWL_STYLE)
        p->m_dwStyle = static_cast<DWORD>(dwNewLong);
    else if (nIndex == GWL_EXSTYLE)
        p->m_dwExStyle = static_cast<DWORD>(dwNewLong);
    else if (nIndex == GWL_ID)
        p->m_nID = static_cast<UINT>(dwNewLong);
    return old;
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont != nullptr ? pFont->m_hObject : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const
{
    auto h = reinterpret_cast<HFONT>(const_cast<CWnd*>(this)->SendMessage(WM_GETFONT));
    return h != nullptr ? CFont::FromHandle(h) : nullptr;
}

CMenu* CWnd::GetMenu() const
{
    CWndImpl* p = Imp(this);
    return p != nullptr ? p->m_pMenu : nullptr;
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    CWndImpl* p = Imp(this);
    // Only a window with a top-level widget can carry a menu bar; a child window is refused and
    // its stored menu stays as it was.
    if (p == nullptr || !p->m_pTop)
        return FALSE;
    p->m_pMenu = pMenu;
    kp_ui::InstallMenuBar(this, pMenu);
    return TRUE;
}

void CWnd::DrawMenuBar()
{
    // Installs the stored menu again; does nothing for a window to which no menu was given.
    if (CWndImpl* p = Imp(this); p != nullptr && p->m_pMenu != nullptr)
        kp_ui::InstallMenuBar(this, p->m_pMenu);
}

// ---- dialog items -------------------------------------------------------------------------------

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString)
{
    if (CWnd* p = GetDlgItem(nID))
        p->SetWindowText(lpszString);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so that a control that is not found gives an empty string and length 0
    // instead of the caller's old text.
    rString.Empty();
    if (CWnd* p = GetDlgItem(nID))
        p->GetWindowText(rString);
    return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    CString s;
    // The same bits print differently: 0xFFFFFFFF becomes -1 when signed and 4294967295 when not.
    if (bSigned)
        s.Format("%d", static_cast<int>(nValue));
    else
        s.Format("%u", nValue);
    SetDlgItemText(nID, s);
}

// Gives 0 for text that is no number, so lpTrans is the only way to tell a typed 0 from a failure.
// A signed -5 comes back as 4294967291 and is -5 again once cast to int.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    CString s;
    GetDlgItemText(nID, s);
    // Blanks after the number would otherwise stop the parse short of the end and make the text
    // count as invalid.
    s.Trim();
    char* end = nullptr;
    const long long v = bSigned ? std::strtoll(s, &end, 10) : static_cast<long long>(std::strtoull(s, &end, 10));
    // The whole text must be a number: "12a" stops at the a and fails. Empty text needs its own
    // test, because the parse then ends at the terminator and would look complete.
    const bool ok = !s.IsEmpty() && end != nullptr && *end == '\0';
    if (lpTrans != nullptr)
        *lpTrans = ok ? TRUE : FALSE;
    return ok ? static_cast<UINT>(v) : 0;
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { SendDlgItemMessage(nIDButton, BM_SETCHECK, nCheck, 0); }

UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    return static_cast<UINT>(const_cast<CWnd*>(this)->SendDlgItemMessage(nIDButton, BM_GETCHECK, 0, 0));
}

// The range includes both ends. For 10 to 12 with 11 chosen, 10 and 12 are cleared and 11 is
// checked; ids without a control are skipped by SendDlgItemMessage.
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        CheckDlgButton(id, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton)
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (IsDlgButtonChecked(id))
            return id;
    return 0;
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* p = GetDlgItem(nID);
    return p != nullptr ? p->SendMessage(message, wParam, lParam) : 0;
}

// ---- timers -------------------------------------------------------------------------------------

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (*lpfnTimer)(HWND, UINT, UINT_PTR, DWORD))
{
    CWndImpl* p = Imp(this);
    // Id 0 is refused because 0 is the return value for failure.
    if (p == nullptr || nIDEvent == 0)
        return 0;
    // A reference into the map: a new id creates a null entry that is filled below, while a known
    // id finds its timer, which is then just restarted with the new period.
    QTimer*& pTimer = p->m_timers[nIDEvent];
    if (pTimer == nullptr) {
        pTimer = new QTimer;
        // Qt's default timer type may shift a tick by some percent of the period to group wakeups;
        // the precise type aims at the millisecond.
        pTimer->setTimerType(Qt::PreciseTimer);
        // The lambda keeps the handle, not the object, and looks the window up at each tick, so a
        // WM_TIMER tick for a window that is gone is dropped.
        const HWND h = m_hWnd;
        QObject::connect(pTimer, &QTimer::timeout, [h, nIDEvent, lpfnTimer]() {
            // A callback takes the place of the message: the window then gets no WM_TIMER for this
            // id.
            if (lpfnTimer != nullptr) {
                lpfnTimer(h, WM_TIMER, nIDEvent, 0);
                return;
            }
            if (CWndImpl* q = CWndImpl::FromHandle(h))
                q->Send(WM_TIMER, nIDEvent, 0);
        });
    }
    // A period of 0 would make Qt fire on every pass of the event loop, so it is raised to 1 ms.
    pTimer->start(static_cast<int>(std::max(nElapse, 1u)));
    return nIDEvent;
}

// FALSE when the window has no timer with this id, for example on a second call.
BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    CWndImpl* p = Imp(this);
    if (p == nullptr)
        return FALSE;
    const auto it = p->m_timers.find(nIDEvent);
    if (it == p->m_timers.end())
        return FALSE;
    // The timer may be the one whose tick is running now: let the event loop delete it.
    it->second->stop();
    // The map holds the only pointer to the timer, which has no Qt parent, so its deletion must be
    // arranged before the entry is erased. A later SetTimer with this id then builds a new timer.
    it->second->deleteLater();
    p->m_timers.erase(it);
    return TRUE;
}

// ---- misc ---------------------------------------------------------------------------------------

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    return AfxShowMessageBox(this, lpszText, lpszCaption, nType);
}

// Runs DoDataExchange in the given direction: TRUE reads the controls into the members, FALSE
// fills the controls.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CException* e) {
        // An exception is how a failed exchange ends DoDataExchange early. The object was thrown
        // by pointer and is released here; members exchanged before the failure keep their new
        // values.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

// With nothing to exchange, UpdateData on a class that does not override this returns TRUE.
void CWnd::DoDataExchange(CDataExchange*) {}

int CWnd::GetScrollPos(int) const { return 0; }
int CWnd::SetScrollPos(int, int, BOOL) { return 0; }

// ---- default handlers ---------------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// This handler and those below ignore their parameters because Default() processes the message as
// it arrived. An override that passes changed values to the base handler therefore does not change
// the default processing.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
// The result must be handed back, since it tells the sender whether the background was erased.
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseLeave() { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
// The message result carries the brush handle, hence the cast.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
LRESULT CWnd::OnMenuChar(UINT, UINT, CMenu*) { return Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
