/*
 * Gives program objects their Win32-style windows on top of Qt widgets: creation, attachment,
 * destruction and message routing. A handle leads to a CWndImpl, which points back at the attached
 * CWnd, while the CWnd holds only the handle; either link may be cut first, so code looks the
 * window up again after running a handler. Sent messages go straight to the window, posted ones
 * pass through Qt's event queue and the pre-translate chain. In WindowProc the message map comes
 * first and the window class's own procedure second. Destruction runs in phases: WM_DESTROY from
 * the top down, WM_NCDESTROY from the bottom up, then the widgets.
 */
#include "platform/ui/CWnd.h"

#include "platform/gdi/CClientDC.h"
#include "platform/gdi/CWindowDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/impl/CWndImpl.h"
#include "platform/ui/impl/KpMenu.h"
#include "platform/ui/impl/UiGlobals.h"
#include "platform/ui/impl/KpFrameData.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

// A message posted to a window, delivered from the event queue if the window still exists.
class KpPostedMessage : public QEvent {
public:
    static QEvent::Type EventType()
    {
        // Registered once and kept, because registerEventType hands out a new number at each call
        // and event() recognises posted messages by this one.
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    KpPostedMessage(HWND h, UINT m, WPARAM w, LPARAM l) : QEvent(EventType()), hWnd(h), message(m), wParam(w), lParam(l)
    {}
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class KpPostTarget : public QObject {
public:
    bool event(QEvent* e) override
    {
        // The type check is what makes the static_cast below valid.
        if (e->type() != KpPostedMessage::EventType())
            return QObject::event(e);
        auto* pm = static_cast<KpPostedMessage*>(e);
        if (CWndImpl* pImpl = CWndImpl::FromHandle(pm->hWnd)) {
            // The time and cursor position of a posted message are not recorded, so
            // PreTranslateMessage sees zeros there.
            MSG msg{pm->hWnd, pm->message, pm->wParam, pm->lParam, 0, {0, 0}};
            // A pre-translate handler may destroy the window, hence the second look before
            // sending.
            if (!KpPreTranslate(pImpl, msg) && CWndImpl::IsLive(pImpl))
                pImpl->Send(msg.message, msg.wParam, msg.lParam);
        }
        // A message whose window has gone in the meantime is dropped here and counts as handled.
        return true;
    }
};

KpPostTarget& PostTarget()
{
    // Delivered on the user-interface thread, whichever thread posted first.
    static KpPostTarget* target = []() {
        // Never deleted, so late posts during the program's end still find a target. moveToThread
        // must be called on the thread the object belongs to, which holds here because the posting
        // thread has just created it.
        auto* t = new KpPostTarget;
        if (QCoreApplication::instance() != nullptr)
            t->moveToThread(QCoreApplication::instance()->thread());
        return t;
    }();
    return *target;
}

// Null for a null object as well as for one whose window is gone, so callers need a single test.
CWndImpl* Imp(const CWnd* p) { return p != nullptr ? CWndImpl::FromHandle(p->m_hWnd) : nullptr; }

// First phase of destruction: WM_DESTROY reaches a window before its descendants, so its handler
// can still use its children. Nothing is freed here; NcDestroy and DestroyFromFramework must
// follow.
void DestroyTree(CWndImpl* pImpl)
{
    // Set before any handler runs: a DestroyWindow call from within WM_DESTROY then returns FALSE
    // instead of starting over.
    pImpl->m_bDestroying = true;
    for (auto& [id, pTimer] : pImpl->m_timers)
        pTimer->stop();
    pImpl->Send(WM_DESTROY);
    // Children are collected while they still count as live, then go the same way.
    std::vector<CWndImpl*> kids;
    // Looked up after WM_DESTROY, since that handler may itself have destroyed some children.
    if (pImpl->m_pWidget) {
        for (CWndImpl* c : KpDescendantImpls(pImpl->m_pWidget)) {
            if (c != pImpl && CWndImpl::IsLive(c) && !c->m_bDestroying)
                kids.push_back(c);
        }
    }
    for (CWndImpl* c : kids) {
        // Checked again because the handlers of an earlier sibling, or its own recursion, may
        // already have taken this window; each gets WM_DESTROY once.
        if (CWndImpl::IsLive(c) && !c->m_bDestroying)
            DestroyTree(c);
    }
}

// Second phase: sends the window's last message, lets go of its menu and unties the CWnd from it.
void NcDestroy(CWndImpl* pImpl)
{
    pImpl->Send(WM_NCDESTROY);
    // The window's menu goes with it, unless an object of the program holds it.
    if (pImpl->m_pMenu != nullptr) {
        // The handle is copied and the window's link cleared first, so the window never points at
        // a destroyed menu.
        const HMENU h = pImpl->m_pMenu->m_hMenu;
        KpMenu* m = KpMenu::FromHandle(h);
        pImpl->m_pMenu = nullptr;
        if (m != nullptr && m->pPermanent == nullptr)
            ::DestroyMenu(h);
    }
    CWnd* pWnd = pImpl->m_pWnd;
    // Both links are cut before PostNcDestroy, so an override may delete the object: its
    // destructor finds no window left to destroy, and pWnd is not touched afterwards.
    pImpl->m_pWnd = nullptr;
    if (pWnd != nullptr && pWnd->m_hWnd == pImpl->Handle()) {
        pWnd->m_hWnd = nullptr;
        pWnd->PostNcDestroy();
    }
}

// The toolkit's dialogs a top-level window owns (message boxes) end their runs with it, as owned
// windows go with their owner: none stays on the screen, or keeps the program waiting, after it.
void EndOwnedDialogs(CWndImpl* pImpl)
{
    if (!pImpl->m_pTop)
        return;
    // findChildren returns a list of its own, so dialogs may go away while it is walked. reject()
    // ends a modal run with the Rejected result.
    for (QDialog* pDialog : pImpl->m_pTop->findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly))
        pDialog->reject();
}

} // namespace

// ---- free functions -----------------------------------------------------------------------------

CWnd* kp_ui::WndFromHandle(HWND hWnd) { return CWnd::FromHandle(hWnd); }
CDC* kp_ui::DCFromHandle(HDC hDC) { return hDC != nullptr ? CDC::FromHandle(hDC) : nullptr; }

BOOL IsWindow(HWND hWnd) { return CWndImpl::FromHandle(hWnd) != nullptr; }

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWndImpl* p = CWndImpl::FromHandle(hWnd);
    // A handle without a window gives 0, which a caller cannot tell from a handler's own 0.
    return p != nullptr ? p->Send(message, wParam, lParam) : 0;
}

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Worker threads may post too: the window is checked when the message is delivered, on the
    // user-interface thread, since only that thread may look at the windows.
    const bool uiThread = QCoreApplication::instance() != nullptr &&
                          QThread::currentThread() == QCoreApplication::instance()->thread();
    // On another thread only a null handle is refused, so TRUE there does not mean that the window
    // exists.
    if (hWnd == nullptr || (uiThread && CWndImpl::FromHandle(hWnd) == nullptr))
        return FALSE;
    // Qt's queue takes ownership of the event and deletes it after delivery.
    QCoreApplication::postEvent(&PostTarget(), new KpPostedMessage(hWnd, message, wParam, lParam));
    return TRUE;
}

// Ends the event loop only. CWinApp::Run ignores the loop's code and returns what EndRun gives, so
// nExitCode does not become the run's status.
void PostQuitMessage(int nExitCode) { QCoreApplication::exit(nExitCode); }

BOOL MessageBeep(UINT)
{
    QApplication::beep();
    return TRUE;
}

// Offers the message to the target's object, then to each parent's in turn, until one takes it.
// True means that the caller must not dispatch it.
bool KpPreTranslate(CWndImpl* pTarget, MSG& msg)
{
    msg.hwnd = pTarget->Handle();
    QPointer<CWndImpl> guard(pTarget);
    for (CWndImpl* p = pTarget; p != nullptr; p = p->ParentImpl()) {
        if (p->m_pWnd != nullptr && p->m_pWnd->PreTranslateMessage(&msg))
            return true;
        // A window destroyed by its handler also counts as handled, since neither dispatching nor
        // climbing further is possible.
        if (guard.isNull() || !CWndImpl::IsLive(p))
            return true;
    }
    return false;
}

BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam)
{
    CWndImpl* p = CWndImpl::FromHandle(hWndParent);
    if (p == nullptr)
        return FALSE;
    // Depth first, each window before its own children. A zero from the callback unwinds every
    // level at once.
    std::function<bool(CWndImpl*)> walk = [&](CWndImpl* q) {
        for (CWndImpl* c : q->Children()) {
            if (!lpEnumFunc(c->Handle(), lParam))
                return false;
            if (!walk(c))
                return false;
        }
        return true;
    };
    // Stopping early is not reported: FALSE is returned only when the parent handle has no window.
    walk(p);
    return TRUE;
}

BOOL ReleaseCapture()
{
    KpSetCapture(nullptr);
    return TRUE;
}

BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack)
{
    if (lpEventTrack == nullptr)
        return FALSE;
    CWndImpl* p = CWndImpl::FromHandle(lpEventTrack->hwndTrack);
    if (p == nullptr)
        return FALSE;
    // TME_LEAVE alone switches leave tracking on, TME_LEAVE with TME_CANCEL switches it off;
    // requests without TME_LEAVE change nothing.
    if (lpEventTrack->dwFlags & TME_LEAVE)
        p->m_bTrackLeave = (lpEventTrack->dwFlags & TME_CANCEL) == 0;
    return TRUE;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack) { return _TrackMouseEvent(lpEventTrack); }

SHORT GetKeyState(int nVirtKey)
{
    const Qt::KeyboardModifiers mods = KpKeyModifiers();
    const Qt::MouseButtons buttons = QApplication::mouseButtons();
    bool down = false;
    switch (nVirtKey) {
    case VK_SHIFT: down = mods & Qt::ShiftModifier; break;
    case VK_CONTROL: down = mods & Qt::ControlModifier; break;
    case VK_MENU: down = mods & Qt::AltModifier; break;
    case VK_LBUTTON: down = buttons & Qt::LeftButton; break;
    case VK_RBUTTON: down = buttons & Qt::RightButton; break;
    default: break;
    }
    // As a SHORT, 0x8000 is -32768, so both usual tests work: the sign and the mask 0x8000. The
    // toggle bit is never set, and keys not listed above read as up.
    return static_cast<SHORT>(down ? 0x8000 : 0);
}

SHORT GetAsyncKeyState(int vKey) { return GetKeyState(vKey); }

// ---- CWnd ---------------------------------------------------------------------------------------

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    if (Imp(this) != nullptr && Imp(this)->m_pWnd == this) {
        // A window outliving its object: destroy it, without the object's virtual handlers.
        CWndImpl* p = Imp(this);
        // With the links cut first, the messages below cannot reach an object whose derived parts
        // are already destroyed, and NcDestroy does not call PostNcDestroy.
        p->m_pWnd = nullptr;
        m_hWnd = nullptr;
        DestroyTree(p);
        NcDestroy(p);
        p->DestroyFromFramework();
    }
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    CWndImpl* p = CWndImpl::FromHandle(hWnd);
    return p != nullptr ? p->Object() : nullptr;
}

// Unlike FromHandle, gives null for a window to which no object of the program is attached.
CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    CWndImpl* p = CWndImpl::FromHandle(hWnd);
    return p != nullptr ? p->m_pWnd : nullptr;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext)
{
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // Turns edges into a size: left 10, right 110 gives a width of 100. The control's ID travels
    // in the menu parameter, as Win32 does for child windows.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // One object holds one window at a time; it must be detached or destroyed before another is
    // created.
    if (m_hWnd != nullptr)
        return FALSE;
    CREATESTRUCT cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.lpCreateParams = lpParam;
    // An override may change cs, which is passed by reference, or refuse the window by returning
    // FALSE.
    if (!PreCreateWindow(cs))
        return FALSE;
    return kp_ui::CreateWindowFor(this, cs) ? TRUE : FALSE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& /*cs*/) { return TRUE; }
void CWnd::PreSubclassWindow() {}
void CWnd::PostNcDestroy() {}
void CWnd::CalcWindowRect(LPRECT, UINT) {}

BOOL CWnd::DestroyWindow()
{
    CWndImpl* p = Imp(this);
    if (p == nullptr || p->m_bDestroying)
        return FALSE;
    DestroyTree(p);
    // Collected only now, after the WM_DESTROY handlers, and kept for both loops below; each entry
    // is checked again because handlers may destroy others.
    std::vector<CWndImpl*> all;
    for (CWndImpl* c : KpDescendantImpls(p->m_pWidget))
        if (CWndImpl::IsLive(c))
            all.push_back(c);
    // WM_NCDESTROY goes to the deepest windows first.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (CWndImpl::IsLive(*it))
            NcDestroy(*it);
    // PostNcDestroy may have deleted this object, so from here on only the locals are used.
    NcDestroy(p);
    for (CWndImpl* c : all)
        if (CWndImpl::IsLive(c))
            c->DestroyFromFramework();
    EndOwnedDialogs(p);
    p->DestroyFromFramework();
    return TRUE;
}

BOOL CWnd::Attach(HWND hWndNew)
{
    CWndImpl* p = CWndImpl::FromHandle(hWndNew);
    if (p == nullptr || m_hWnd != nullptr)
        return FALSE;
    // The temporary object's handle is cleared before it is released, so that its destructor finds
    // no window to destroy.
    if (p->m_pTemp)
        p->m_pTemp->m_hWnd = nullptr, p->m_pTemp.reset();
    p->m_pWnd = this;
    m_hWnd = hWndNew;
    return TRUE;
}

HWND CWnd::Detach()
{
    // The window lives on without its object, and the CWnd destructor will no longer destroy it.
    HWND h = m_hWnd;
    if (CWndImpl* p = Imp(this); p != nullptr && p->m_pWnd == this)
        p->m_pWnd = nullptr;
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    // Called after attaching, so an override can already use m_hWnd.
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    CWnd* pItem = pParent != nullptr ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
    return pItem != nullptr && SubclassWindow(pItem->m_hWnd);
}

HWND CWnd::UnsubclassWindow() { return Detach(); }

// ---- dispatch -----------------------------------------------------------------------------------

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        // OnNotify reads the header without checks of its own; null headers and senders are
        // stopped here.
        if (pNMHDR != nullptr && pNMHDR->hwndFrom != nullptr && OnNotify(wParam, lParam, &lResult)) {
            *pResult = lResult;
            return TRUE;
        }
        return FALSE;
    }
    const bool ctlColor = message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
    if (ctlColor || message == WM_DRAWITEM || message == WM_MEASUREITEM) {
        // The control that asks gets the first chance (reflection).
        HWND hChild = nullptr;
        if (ctlColor)
            hChild = reinterpret_cast<HWND>(lParam);
        else if (message == WM_DRAWITEM && lParam != 0)
            hChild = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)->hwndItem;
        else if (message == WM_MEASUREITEM && wParam != 0)
            hChild = GetDlgItem(static_cast<int>(wParam)) ? GetDlgItem(static_cast<int>(wParam))->m_hWnd : nullptr;
        if (hChild != nullptr && hChild != m_hWnd && ReflectLastMsg(hChild, pResult))
            return TRUE;
    }
    // The separate colour messages share one map entry, WM_CTLCOLOR; the handler learns the kind
    // of control from the offset. WM_CTLCOLORSTATIC (0x138) less WM_CTLCOLORMSGBOX (0x132) gives
    // 6, which is CTLCOLOR_STATIC.
    const UINT lookup = ctlColor ? WM_CTLCOLOR : message;
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), lookup, 0, 0);
    if (e == nullptr)
        return FALSE;
    void* pExtra = ctlColor ? reinterpret_cast<void*>(static_cast<UINT_PTR>(message - WM_CTLCOLORMSGBOX)) : nullptr;
    *pResult = e->pfn(this, wParam, lParam, pExtra);
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWndImpl* p = Imp(this);
    if (p == nullptr)
        return 0;
    // Records that the message got as far as the default handling.
    p->m_bDefaultReached = true;
    return p->m_pClass->Proc(p, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Repeats the message being dispatched with its original parameters, whatever a handler has
    // done to its own copies.
    const MSG& m = KpCurrentMessage();
    return DefWindowProc(m.message, m.wParam, m.lParam);
}

const MSG* CWnd::GetCurrentMessage() { return &KpCurrentMessage(); }

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const int nCode = HIWORD(wParam);
    const HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    if (hWndCtrl != nullptr && hWndCtrl != m_hWnd) {
        if (ReflectLastMsg(hWndCtrl))
            return TRUE;
    }
    // Menu and accelerator commands carry code 0 or 1; both are CN_COMMAND.
    return OnCmdMsg(nID, hWndCtrl == nullptr ? CN_COMMAND : nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM /*wParam*/, LPARAM lParam, LRESULT* pResult)
{
    auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    if (pNMHDR->hwndFrom != m_hWnd && ReflectLastMsg(pNMHDR->hwndFrom, pResult))
        return TRUE;
    const UINT nID = static_cast<UINT>(pNMHDR->idFrom);
    const AFX_MSGMAP* pMap = GetMessageMap();
    // Walks from the most derived map to its bases; an entry may cover a range of IDs, nID to
    // nLastID.
    for (; pMap != nullptr; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->pfn != nullptr; ++e) {
            if (e->nMessage != WM_NOTIFY || e->nCode != pNMHDR->code || nID < e->nID || nID > e->nLastID)
                continue;
            const LRESULT r = e->pfn(this, nID, lParam, pResult);
            // An extended handler returning 0 declines the notification, and the search goes on,
            // base maps included.
            if ((e->nFlags & AFX_ENTRY_EX) && r == 0)
                continue;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* pChild = FromHandlePermanent(hWndChild);
    if (pChild == nullptr)
        return FALSE;
    // The message comes from the dispatcher, not from the caller, so this is meaningful only while
    // that message is being handled.
    const MSG& m = KpCurrentMessage();
    return pChild->OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const AFX_MSGMAP_ENTRY* e = nullptr;
    void* pExtra = nullptr;
    LRESULT local = 0;
    if (message == WM_COMMAND) {
        e = FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0);
    } else if (message == WM_NOTIFY) {
        auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        e = FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + WM_NOTIFY, pNMHDR->code, 0);
        // Notification handlers write their result through this pointer; the local stands in when
        // the caller wants none.
        pExtra = pResult != nullptr ? pResult : &local;
    } else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        e = FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
        if (e == nullptr)
            return FALSE;
        const LRESULT brush = e->pfn(this, wParam, lParam,
                                     reinterpret_cast<void*>(static_cast<UINT_PTR>(message - WM_CTLCOLORMSGBOX)));
        // No brush means that the control declines, and the parent's own WM_CTLCOLOR handler gets
        // its turn.
        if (brush == 0)
            return FALSE;
        if (pResult != nullptr)
            *pResult = brush;
        return TRUE;
    } else {
        e = FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + message, 0, 0);
    }
    if (e == nullptr)
        return FALSE;
    const LRESULT r = e->pfn(this, wParam, lParam, pExtra);
    if (e->nFlags & AFX_ENTRY_EX)
        return r != 0;
    // Commands have no result to pass on and notifications have already stored theirs, so only the
    // other messages take the return value.
    if (message != WM_COMMAND && message != WM_NOTIFY && pResult != nullptr)
        *pResult = r;
    return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG* /*pMsg*/) { return FALSE; }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    CWndImpl* p = Imp(this);
    if (p == nullptr)
        return;
    for (CWndImpl* c : p->Children()) {
        if (!CWndImpl::IsLive(c))
            continue;
        // The handle is kept because Send may destroy the child; IsWindow then decides whether to
        // descend.
        const HWND h = c->Handle();
        // With bOnlyPerm a child without an attached object is skipped, but its own children are
        // still visited when bDeep is set.
        if (!bOnlyPerm || c->m_pWnd != nullptr)
            c->Send(message, wParam, lParam);
        if (bDeep && IsWindow(h)) {
            CWnd* pChild = CWnd::FromHandle(h);
            pChild->SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
        }
    }
}
