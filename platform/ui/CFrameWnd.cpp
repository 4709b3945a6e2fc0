/*
 * Runs a framed window from creation with its menu, accelerators and view to the point where it
 * deletes itself. Qt menu actions are turned back into window messages, and OnCmdMsg offers each
 * command to the active view, then the frame, then the application. Popups are refilled whenever
 * they open, after WM_INITMENUPOPUP has let the update handlers set the item states, while a timer
 * sends the bars the same kind of update. RecalcLayout places the bars first and gives the view
 * what is left. Closing goes through OnClose, which puts it off while a hold or a modal loop still
 * needs the frame.
 */
#include "platform/ui/CFrameWnd.h"

#include "platform/gdi/GdiIcons.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CModalLoop.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/ResourceTable.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/impl/CWndImpl.h"
#include "platform/ui/impl/KpControlClasses.h"
#include "platform/ui/impl/KpFrameData.h"
#include "platform/ui/impl/KpMenu.h"
#include "platform/ui/impl/UiGlobals.h"

#include <QMenu>
#include <QProxyStyle>
#include <QVBoxLayout>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_NCDESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_INITMENUPOPUP()
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(0, 0, 800, 600);

// Here held means that the frame's window is disabled; the closeHolds count plays no part.
// ID_APP_EXIT and ids from 0xF000 up are let through, and a handle that is no longer a window
// refuses nothing.
bool KpFrameData::RefusedWhileHeld(HWND hFrame, UINT nID)
{
    const CWnd* pFrame = ::IsWindow(hFrame) ? CWnd::FromHandle(hFrame) : nullptr;
    return nID != ID_APP_EXIT && nID < 0xF000 && pFrame != nullptr && !pFrame->IsWindowEnabled();
}

// Gives one action per command id, made on first use and reused by each popup of the frame that
// shows the command, so its text, check and enabled state are shared between them.
QAction* KpFrameData::Action(CWnd* pFrame, UINT nID)
{
    // The QPointer turns null when Qt deletes the action along with its parent, so a stale entry
    // is made anew instead of being returned.
    QPointer<QAction>& a = actions[nID];
    if (a.isNull()) {
        CWndImpl* p = CWndImpl::FromHandle(pFrame->m_hWnd);
        a = new QAction(p != nullptr ? static_cast<QObject*>(p->Outer()) : nullptr);
        // The lambdas keep the handle and not pFrame, so they hold no pointer that could outlive
        // the frame object.
        const HWND h = pFrame->m_hWnd;
        QObject::connect(a.data(), &QAction::triggered, [h, nID]() {
            // A menu opened before its frame was held off: only the way out goes through, kept until
            // the work that holds the frame has ended.
            if (KpFrameData::RefusedWhileHeld(h, nID)) {
                ::MessageBeep(MB_ICONEXCLAMATION);
                return;
            }
            ::SendMessage(h, WM_COMMAND, MAKELONG(nID, 0), 0);
        });
        // With a zero lParam, OnSetMessageString takes wParam as a string id, so hovering over an
        // item shows the prompt stored under its command id.
        QObject::connect(a.data(), &QAction::hovered, [h, nID]() { ::SendMessage(h, WM_SETMESSAGESTRING, nID, 0); });
    }
    return a.data();
}

namespace {

// Menus highlight a greyed item under the pointer, as the system's menus do, so the status bar
// shows its prompt too.
class KpMenuStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

// QWidget::setStyle takes no ownership and does not reach child widgets, so each submenu needs its
// own call and the style has to outlive the menus.
void UseMenuStyle(QMenu* q) { q->setStyle(KpSharedObject<KpMenuStyle>()); }

// Fills a Qt menu from a menu record after the frame ran the popup's update handlers.
void Populate(CWnd* pWnd, QMenu* q, HMENU hMenu, UINT nIndex)
{
    // The high word of lParam is 0, which marks the popup as not being the system menu. The
    // handlers run inside this call and may change the items, so the record is read only
    // afterwards.
    const HWND h = pWnd->m_hWnd;
    ::SendMessage(h, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), MAKELONG(nIndex, 0));
    // A handler may have destroyed the window or the menu, so both are looked up again by handle
    // and pWnd is not used from here on.
    CWnd* pLive = CWnd::FromHandle(h);
    KpMenu* m = KpMenu::FromHandle(hMenu);
    if (pLive == nullptr || m == nullptr)
        return;
    auto* frame = dynamic_cast<CFrameWnd*>(pLive);
    // QMenu::clear deletes only actions that the menu owns. The frame's shared actions belong to
    // its outer widget and survive, while those made by addAction(text) for other windows go.
    q->clear();
    UINT i = 0;
    for (const KpMenuItem& it : m->items) {
        const QString text = KpQ(it.strText);
        if (it.nFlags & MF_SEPARATOR) {
            q->addSeparator();
        } else if (it.nFlags & MF_POPUP) {
            QMenu* sub = q->addMenu(text);
            UseMenuStyle(sub);
            sub->setFont(q->font());
            sub->setPalette(q->palette());
            const HMENU hSub = it.hPopup;
            const UINT index = i;
            // A submenu stays empty until it opens; only then do its own update handlers run. With
            // sub as the context object, the connection ends with the submenu.
            QObject::connect(sub, &QMenu::aboutToShow, sub, [h, sub, hSub, index]() {
                if (CWnd* w = CWnd::FromHandle(h))
                    Populate(w, sub, hSub, index);
            });
        } else {
            QAction* a = frame != nullptr ? frame->FrameData()->Action(frame, it.nID) : q->addAction(text);
            a->setText(text);
            a->setEnabled(!(it.nFlags & (MF_GRAYED | MF_DISABLED)));
            KpShowItemCheck(a, it.nFlags, q);
            if (frame == nullptr) {
                const UINT id = it.nID;
                QObject::connect(a, &QAction::triggered,
                                 [h, id]() { ::SendMessage(h, WM_COMMAND, MAKELONG(id, 0), 0); });
            } else {
                q->addAction(a);
            }
        }
        // Separators count too, so i stays the item's position in the record: in New, separator,
        // Recent, the Recent popup is announced with index 2.
        ++i;
    }
}

} // namespace

// Rebuilds the top level of the menu bar from the menu record, reusing the bar a frame already
// has. A null menu, or one without a record, leaves the bar empty and hidden. Place is called
// after either change of visibility.
void kp_ui::InstallMenuBar(CWnd* pWnd, CMenu* pMenu)
{
    CWndImpl* p = CWndImpl::FromHandle(pWnd->m_hWnd);
    if (p == nullptr || !p->m_pTop)
        return;
    QMenuBar* bar = nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(pWnd);
    if (frame != nullptr && frame->FrameData()->menuBar)
        bar = frame->FrameData()->menuBar;
    KpInstallClassicLook();
    if (bar == nullptr) {
        bar = new QMenuBar(p->m_pTop);
        KpApplyClassicLook(bar);
        p->m_pTop->SetMenuBar(bar);
        if (frame != nullptr)
            frame->FrameData()->menuBar = bar;
    }
    bar->clear();
    KpMenu* m = pMenu != nullptr ? KpMenu::FromHandle(pMenu->m_hMenu) : nullptr;
    if (m == nullptr) {
        bar->hide();
        p->m_pTop->Place();
        return;
    }
    bar->show();
    p->m_pTop->Place();
    const HWND h = pWnd->m_hWnd;
    UINT i = 0;
    for (const KpMenuItem& it : m->items) {
        const QString text = KpQ(it.strText);
        if (it.nFlags & MF_POPUP) {
            QMenu* q = bar->addMenu(text);
            UseMenuStyle(q);
            q->setFont(bar->font());
            q->setPalette(bar->palette());
            const HMENU hSub = it.hPopup;
            const UINT index = i;
            // Only the popup's title is added now; its items come from Populate at each opening,
            // so they show the state of that moment.
            QObject::connect(q, &QMenu::aboutToShow, q, [h, q, hSub, index]() {
                if (CWnd* w = CWnd::FromHandle(h))
                    Populate(w, q, hSub, index);
            });
            // Hovering replaced the status text with an item's prompt, so closing the popup brings
            // the idle message back.
            QObject::connect(q, &QMenu::aboutToHide, q,
                             [h]() { ::SendMessage(h, WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0); });
        } else if (!(it.nFlags & MF_SEPARATOR)) {
            const UINT id = it.nID;
            QAction* a = bar->addAction(text);
            QObject::connect(a, &QAction::triggered, [h, id]() { ::SendMessage(h, WM_COMMAND, MAKELONG(id, 0), 0); });
        }
        ++i;
    }
}

CFrameWnd::CFrameWnd() : m_pFrameData(std::make_unique<KpFrameData>()) {}

// Clears the application's pointer to this frame so that it does not dangle once the object is
// gone.
CFrameWnd::~CFrameWnd()
{
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU hMenu = nullptr;
    // Only an integer resource id loads a menu; a menu given by a string name is ignored. Detach
    // takes the handle out of the CMenu, so deleting the wrapper leaves the menu alive for
    // CreateEx.
    if (lpszMenuName != nullptr && IS_INTRESOURCE(lpszMenuName)) {
        auto* pMenu = new CMenu;
        if (pMenu->LoadMenu(static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpszMenuName))))
            hMenu = pMenu->Detach();
        delete pMenu;
    }
    // A title set earlier, by LoadFrame for example, wins over the name passed in.
    if (lpszWindowName != nullptr && m_strTitle.IsEmpty())
        m_strTitle = lpszWindowName;
    const CString title = m_strTitle;
    // Remembers the title as passed to CreateEx, so that OnCreate can tell whether PreCreateWindow
    // changed it meanwhile.
    m_strTitleAtCreate = m_strTitle;
    // CreateEx takes a position and a size, so the edges are converted: rectDefault becomes 0, 0
    // with 800 by 600.
    const BOOL ok = CreateEx(dwExStyle, lpszClassName, title, dwStyle & ~WS_CHILD, rect.left, rect.top,
                             rect.right - rect.left, rect.bottom - rect.top,
                             pParentWnd != nullptr ? pParentWnd->m_hWnd : nullptr, hMenu, pContext);
    // Only locals are read after CreateEx, because a creation that failed late may already have
    // deleted the frame through PostNcDestroy. A menu whose window was not created is destroyed
    // here.
    if (!ok && hMenu != nullptr)
        ::DestroyMenu(hMenu);
    return ok;
}

// One resource id names the title string, accelerators, menu and icon. The accelerator table and
// the icon may be missing; only a failure in Create makes this fail, and the caller must then not
// use the frame again, as it may have deleted itself.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    CString doc;
    if (m_strTitle.IsEmpty() && AfxLoadString(nIDResource, doc)) {
        // The title is the part before the first newline: "Editor\nText" gives "Editor". A string
        // without a newline is used whole.
        const int nl = doc.Find('\n');
        m_strTitle = nl >= 0 ? doc.Left(nl) : doc;
    }
    LoadAccelTable(nIDResource);
    if (!Create(nullptr, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, MAKEINTRESOURCE(nIDResource), 0,
                pContext))
        return FALSE;
    // The frame's icon has the frame's resource id; the window manager shows it.
    if (HICON hIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(nIDResource)); hIcon != nullptr) {
        SetIcon(hIcon, TRUE);
        SetIcon(hIcon, FALSE);
    }
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(UINT nIDResource)
{
    const std::vector<ACCEL>* table = AfxFindAccelerators(nIDResource);
    if (table == nullptr)
        return FALSE;
    // Copies the table over the previous one. An id without a table returns earlier and leaves the
    // previous accelerators in force.
    m_pFrameData->accel = *table;
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style &= ~static_cast<LONG>(WS_CHILD);
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    // A PreCreateWindow that set m_strTitle (rather than the creation structure's name) names the window.
    if (m_strTitle != m_strTitleAtCreate)
        SetWindowText(m_strTitle);
    auto* pContext = static_cast<CCreateContext*>(lpcs != nullptr ? lpcs->lpCreateParams : nullptr);
    // Returning -1 from WM_CREATE makes the window creation fail, so a frame whose view cannot be
    // made does not open. The idle timer does not exist yet in that case.
    if (!OnCreateClient(lpcs, pContext))
        return -1;
    // Bars follow their command states while the program idles.
    auto* timer = new QTimer(CWndImpl::FromHandle(m_hWnd)->Outer());
    const HWND h = m_hWnd;
    QObject::connect(timer, &QTimer::timeout, [h]() { ::SendMessage(h, WM_IDLEUPDATECMDUI, TRUE, 0); });
    timer->start(200);
    m_pFrameData->idleTimer = timer;
    return 0;
}

// A frame without a creation context or view class is valid and simply gets no view; FALSE means
// that a requested view could not be created.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext != nullptr && pContext->m_pNewViewClass != nullptr)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (pContext == nullptr || pContext->m_pNewViewClass == nullptr)
        return nullptr;
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    // The runtime class may name something that is not a window; such an object is deleted here,
    // since nobody else holds it.
    auto* pView = dynamic_cast<CWnd*>(pObject);
    if (pView == nullptr) {
        delete pObject;
        return nullptr;
    }
    CRect rc;
    GetClientRect(&rc);
    // The view starts with an empty rectangle; RecalcLayout finds it by its AFX_IDW_PANE_FIRST id
    // and gives it its real size.
    if (!pView->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext)) {
        // A view that never got its window deletes nothing itself.
        if (pView->m_hWnd == nullptr && !pView->IsKindOf(RUNTIME_CLASS(CView)))
            delete pView;
        return nullptr;
    }
    return pView;
}

// The value -1 picks the command from the current state: a visible frame is shown again with
// SW_SHOWNA, a hidden one with SW_SHOW.
void CFrameWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1)
        nCmdShow = IsWindowVisible() ? SW_SHOWNA : SW_SHOW;
    ShowWindow(nCmdShow);
    BringWindowToTop();
    RecalcLayout();
}

void CFrameWnd::InitialUpdateFrame(CDocument*, BOOL bMakeVisible)
{
    if (GetActiveView() == nullptr) {
        if (auto* pView = dynamic_cast<CView*>(GetDlgItem(AFX_IDW_PANE_FIRST)))
            SetActiveView(pView, FALSE);
    }
    // Sent before the frame is shown, so that views can load their content before they first
    // appear.
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (bMakeVisible)
        ActivateFrame(-1);
}

// For a client area of 800 by 600 with a toolbar 30 high and a status bar 20 high, the view gets
// 800 by 550 at y = 30. A hidden or absent bar takes no room.
void CFrameWnd::RecalcLayout(BOOL)
{
    if (m_hWnd == nullptr)
        return;
    CRect rc;
    GetClientRect(&rc);
    if (CWnd* bar = GetDlgItem(AFX_IDW_TOOLBAR); bar != nullptr && (bar->GetStyle() & WS_VISIBLE)) {
        CRect r;
        bar->GetWindowRect(&r);
        // The toolbar keeps its present height if that exceeds the preferred one, so a layout can
        // make it taller but does not shrink it.
        const int h = std::max(static_cast<int>(r.Height()), kp_ui::PreferredHeight(bar));
        bar->MoveWindow(rc.left, rc.top, rc.Width(), h);
        rc.top += h;
    }
    if (CWnd* bar = GetDlgItem(AFX_IDW_STATUS_BAR); bar != nullptr && (bar->GetStyle() & WS_VISIBLE)) {
        const int h = kp_ui::PreferredHeight(bar);
        bar->MoveWindow(rc.left, rc.bottom - h, rc.Width(), h);
        rc.bottom -= h;
    }
    // A frame smaller than its bars would give a negative height, which is cut to 0.
    if (CWnd* view = GetDlgItem(AFX_IDW_PANE_FIRST))
        view->MoveWindow(rc.left, rc.top, std::max(0, static_cast<int>(rc.Width())),
                         std::max(0, static_cast<int>(rc.Height())));
}

CView* CFrameWnd::GetActiveView() const
{
    // A view that went away is no longer active.
    if (m_pViewActive != nullptr && !::IsWindow(m_pViewActive->m_hWnd))
        return nullptr;
    return m_pViewActive;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pOld = GetActiveView();
    if (pOld == pViewNew)
        return;
    // Stored before the notifications, so a handler that calls GetActiveView already gets the new
    // view. The old view is told first, and either may be null.
    m_pViewActive = pViewNew;
    if (bNotify) {
        if (pOld != nullptr)
            pOld->OnActivateView(FALSE, pViewNew, pOld);
        if (pViewNew != nullptr)
            pViewNew->OnActivateView(TRUE, pViewNew, pOld);
    }
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* v = GetActiveView();
    return v != nullptr ? v->GetDocument() : nullptr;
}

CWnd* CFrameWnd::GetMessageBar() { return GetDlgItem(AFX_IDW_STATUS_BAR); }

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    if (CWnd* bar = GetMessageBar())
        bar->SetWindowText(lpszText);
}

// Shows the part of the string before the first newline: "Open a file\nOpen" shows "Open a file".
void CFrameWnd::SetMessageText(UINT nID)
{
    CString s;
    AfxLoadString(nID, s);
    const int nl = s.Find('\n');
    SetMessageText(nl >= 0 ? CString(s.Left(nl)) : s);
}

// Text in lParam wins over a string id in wParam; when both are 0 the idle message is shown.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    if (lParam != 0)
        SetMessageText(reinterpret_cast<LPCTSTR>(lParam));
    else
        SetMessageText(static_cast<UINT>(wParam == 0 ? AFX_IDS_IDLEMESSAGE : wParam));
    return 0;
}

// The first target that handles the command ends the search, so a handler in the view hides one
// for the same id in the frame or the application.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    if (CView* pView = GetActiveView(); pView != nullptr && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN)
        return FALSE;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    for (const ACCEL& a : m_pFrameData->accel) {
        if (!(a.fVirt & FVIRTKEY) || a.key != pMsg->wParam)
            continue;
        // The modifiers must match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S.
        if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl || ((a.fVirt & FALT) != 0) != alt)
            continue;
        // The 1 in the high word marks the command as coming from an accelerator. Returning TRUE
        // then keeps the key from the control with the focus.
        SendMessage(WM_COMMAND, MAKELONG(a.cmd, 1), 0);
        return TRUE;
    }
    return FALSE;
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    // The view covers the client area; erasing under it would only flicker.
    return GetDlgItem(AFX_IDW_PANE_FIRST) != nullptr ? TRUE : CWnd::OnEraseBkgnd(pDC);
}

void CFrameWnd::OnClose()
{
    // Work that holds the frame (CFrameCloseHold) still uses its windows: the close comes after it.
    if (m_pFrameData->closeHolds > 0) {
        // The last CFrameCloseHold to end clears this flag and posts WM_CLOSE again, so several
        // requests during the hold lead to a single later close.
        m_pFrameData->closeAsked = true;
        // The notices run from the event loop, so no box opens inside this handler.
        KpFrameData::PostCloseNotices(m_hWnd);
        return;
    }
    // A modal loop runs beneath this call, and whoever ran it may use the frame once it returns:
    // the loops end as Cancel, and the close comes when the last has returned.
    if (CModalLoop::DeferClose(m_hWnd))
        return;
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    // The timer is null when OnCreate failed before making it. It is stopped first so that no
    // further idle updates start while the window goes down.
    if (m_pFrameData->idleTimer)
        m_pFrameData->idleTimer->stop();
    CWnd::OnDestroy();
}

void CFrameWnd::OnNcDestroy()
{
    CWnd::OnNcDestroy();
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
}

// The frame owns itself and must be allocated with new; no one may touch it after this call.
void CFrameWnd::PostNcDestroy() { delete this; }

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
{
    if (bSysMenu || pPopupMenu != nullptr)
        UpdateMenuPopup(pPopupMenu);
}

void CFrameWnd::UpdateMenuPopup(CMenu* pMenu)
{
    if (pMenu == nullptr)
        return;
    CCmdUI state;
    state.m_pMenu = pMenu;
    state.m_nIndexMax = pMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1))
            continue; // separators and popups
        state.m_pSubMenu = nullptr;
        // The second argument greys commands that have no handler. The check for a held frame
        // comes after this call, so it overrides a handler that enabled its item.
        state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        // While work holds the frame's input off (a page being made), its menu runs nothing but the
        // way out: a command meant for the frame's windows would pull them from under that work.
        if (KpFrameData::RefusedWhileHeld(m_hWnd, state.m_nID))
            state.Enable(FALSE);
        // The handler may have added or removed items of this very menu.
        const UINT nCount = pMenu->GetMenuItemCount();
        if (nCount < state.m_nIndexMax) {
            // Steps back by the number of items removed. If the handler at index 5 of 10 removes
            // its own item, the index drops to 4 and the loop's increment lands on 5, where the
            // following item now sits. The min keeps the unsigned index from wrapping below 0.
            state.m_nIndex -= std::min(state.m_nIndex, state.m_nIndexMax - nCount);
            while (state.m_nIndex < nCount && pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
                ++state.m_nIndex;
        }
        // Taking the new count also brings items that the handler added into the walk.
        state.m_nIndexMax = nCount;
    }
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    UpdateControlBars();
    return 0;
}

// The frame only passes the update on to the two bars, found by id; a bar that does not exist is
// skipped.
void CFrameWnd::UpdateControlBars()
{
    if (CWnd* bar = GetDlgItem(AFX_IDW_TOOLBAR))
        bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    if (CWnd* bar = GetDlgItem(AFX_IDW_STATUS_BAR))
        bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
}
