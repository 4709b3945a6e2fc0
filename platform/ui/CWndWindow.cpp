// CWnd: creation of the platform window, geometry, painting, family, text and timers.

#include "platform/gdi/CClientDC.h"
#include "platform/gdi/CWindowDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/impl/CWndImpl.h"
#include "platform/ui/impl/KpCloseRequest.h"
#include "platform/ui/impl/KpWorkArea.h"
#include "platform/ui/impl/UiGlobals.h"
#include "platform/ui/QtBridge.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

namespace {

// A null CWnd gives null without reading m_hWnd. The methods below take a null result to mean "no
// window" and then do nothing, return FALSE or null, or fill in zeros.
CWndImpl* Imp(const CWnd* p) { return p != nullptr ? CWndImpl::FromHandle(p->m_hWnd) : nullptr; }

} // namespace

// WS_CAPTION is two bits (the border and the dialog frame), so the masked value is compared with
// the whole constant; a style with just the border bit does not count as captioned. A child has no
// m_pTop and so is never a fixed frame.
bool KpIsFixedFrame(const CWndImpl* p)
{
    return p->m_pTop && (p->m_dwStyle & WS_CAPTION) == WS_CAPTION && !(p->m_dwStyle & WS_THICKFRAME);
}

void KpApplyFrameHints(CWndImpl* p)
{
    KpTopWidget* top = p->m_pTop;
    if (top == nullptr || (p->m_dwStyle & WS_CAPTION) != WS_CAPTION)
        return;
    // The title bar's buttons follow the style where the window manager allows.
    const DWORD s = p->m_dwStyle;
    // Starting from the present flags keeps the bits that are not about the title bar.
    // CustomizeWindowHint turns off Qt's default set of buttons, so that the four lines below
    // decide each one.
    Qt::WindowFlags f = top->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    f.setFlag(Qt::WindowSystemMenuHint, (s & WS_SYSMENU) != 0);
    f.setFlag(Qt::WindowCloseButtonHint, (s & WS_SYSMENU) != 0);
    f.setFlag(Qt::WindowMinimizeButtonHint, (s & WS_MINIMIZEBOX) != 0);
    f.setFlag(Qt::WindowMaximizeButtonHint, (s & WS_MAXIMIZEBOX) != 0);
    if (f != top->windowFlags()) {
        // Qt hides a window whose flags change, so its visibility is read first and restored
        // afterwards. Comparing the flags beforehand spares an unchanged window that hide and
        // show.
        const bool visible = top->isVisible();
        top->setWindowFlags(f);
        if (visible)
            top->show();
    }
    // Without a sizing border the user cannot resize it: its size is fixed until the program moves it.
    if (KpIsFixedFrame(p))
        top->setFixedSize(top->size());
    else if (top->minimumSize() == top->maximumSize())
        top->setMinimumSize(0, 0), top->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

QWidget* kp_ui::WidgetOf(const CWnd* pWnd)
{
    CWndImpl* p = Imp(pWnd);
    return p != nullptr ? p->m_pWidget.data() : nullptr;
}

// Builds the widget, wraps it in a CWndImpl, links that to pWnd and then lets the program's
// handlers run. It returns false for a child without a parent widget, when WM_CREATE answers -1,
// and when the window did not survive WM_CREATE.
bool kp_ui::CreateWindowFor(CWnd* pWnd, CREATESTRUCT& cs)
{
    KpEnsureSurfaceProvider();
    KpWindowClass* pClass = KpFindWindowClass(cs.lpszClass);
    const DWORD style = static_cast<DWORD>(cs.style);
    CWndImpl* pParent = CWndImpl::FromHandle(cs.hwndParent);
    QWidget* pWidget = nullptr;
    KpTopWidget* pTop = nullptr;
    const CString text = cs.lpszName != nullptr ? cs.lpszName : "";
    // A child's widget is made directly inside the parent's widget. Any other window gets a
    // KpTopWidget around its client widget, and hwndParent then names just an owner, which may be
    // missing.
    if (style & WS_CHILD) {
        if (pParent == nullptr || !pParent->m_pWidget)
            return false;
        pWidget = pClass->CreateWidget(style, text, pParent->m_pWidget);
    } else {
        QWidget* owner = pParent != nullptr ? pParent->Outer() : nullptr;
        pTop = new KpTopWidget(owner);
        pWidget = pClass->CreateWidget(style, text, pTop);
        pTop->m_pClient = pWidget;
        if (cs.lpszName != nullptr)
            pTop->setWindowTitle(QString::fromUtf8(cs.lpszName));
    }
    auto* pImpl = new CWndImpl(pClass, pWidget);
    pImpl->m_pTop = pTop;
    pImpl->m_dwStyle = style;
    pImpl->m_dwExStyle = cs.dwExStyle;
    // hMenu has two meanings, as on Windows: for a child it carries the control's ID (a value of
    // 1001 becomes m_nID 1001), for other windows a menu handle, which is attached further down,
    // and the ID stays 0.
    pImpl->m_nID = (style & WS_CHILD) ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(cs.hMenu)) : 0;
    pImpl->m_strText = cs.lpszName != nullptr ? cs.lpszName : "";
    pImpl->m_pWnd = pWnd;
    // The handle has to be stored before any message goes out: the members of CWnd find the
    // implementation through m_hWnd, and a WM_CREATE handler may already call them.
    pWnd->m_hWnd = pImpl->Handle();
    if (style & WS_DISABLED)
        pWidget->setEnabled(false);
    if (style & WS_CHILD) {
        // Negative sizes are clamped, to 0 for a child and to 1 for a top-level window: cx = -5
        // gives widths of 0 and 1.
        pWidget->setGeometry(cs.x, cs.y, std::max(cs.cx, 0), std::max(cs.cy, 0));
    } else {
        if (!(style & WS_CHILD) && cs.hMenu != nullptr) {
            if (CMenu* pMenu = CMenu::FromHandle(cs.hMenu))
                pWnd->SetMenu(pMenu);
        }
        pTop->setGeometry(cs.x, cs.y, std::max(cs.cx, 1), std::max(cs.cy, 1));
        pTop->Place(); // the client area gets its size before the window shows
        // This must follow setGeometry, because a frame without a sizing border is fixed at the
        // size the top widget has at this moment.
        KpApplyFrameHints(pImpl);
        KpRouteCloseRequests(pImpl);
    }
    pClass->Connect(pImpl);
    pWnd->PreSubclassWindow();
    // A WM_CREATE handler may destroy its own window. The QPointer turns null if the
    // implementation object is deleted, and IsLive covers one that still exists but is no longer a
    // live window; pImpl is not used again until both have been asked.
    QPointer<CWndImpl> guard(pImpl);
    // An answer of -1 refuses the creation. The window is then destroyed here, unless the handler
    // has already done so.
    if (pImpl->Send(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (!guard.isNull() && CWndImpl::IsLive(pImpl))
            pWnd->DestroyWindow();
        return false;
    }
    if (guard.isNull() || !CWndImpl::IsLive(pImpl))
        return false;
    // Size and position are reported once WM_CREATE has been accepted, so their handlers can use
    // what it set up, and before the window shows. WM_MOVE packs x in the low word and y in the
    // high word: (10, 20) travels as 0x0014000A.
    pImpl->ReportSize();
    pImpl->Send(WM_MOVE, 0, MAKELONG(pWidget->x(), pWidget->y()));
    // WS_MAXIMIZE takes effect just together with WS_VISIBLE. A top-level window without
    // WS_VISIBLE needs no call, since Qt keeps it hidden until it is shown.
    if (style & WS_VISIBLE)
        pWnd->ShowWindow(style & WS_MAXIMIZE ? SW_SHOWMAXIMIZED : SW_SHOW);
    else if (style & WS_CHILD)
        pWidget->hide(); // a child made without WS_VISIBLE stays hidden when its parent shows
    return true;
}

// ---- geometry -----------------------------------------------------------------------------------

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    CWndImpl* p = Imp(this);
    if (p == nullptr)
        return;
    // Qt holds a widget within its minimum and maximum size, so a fixed frame needs its fixed size
    // changed first; otherwise setGeometry would leave the old size in place.
    if (KpIsFixedFrame(p))
        p->m_pTop->setFixedSize(std::max(nWidth, 1), std::max(nHeight, 1));
    p->Outer()->setGeometry(x, y, std::max(nWidth, 0), std::max(nHeight, 0));
    if (p->m_pTop)
        p->m_pTop->Place();
    // The size is reported after Place() has fitted the client widget into the new frame.
    p->ReportSize();
    if (bRepaint)
        p->Invalidate(QRect(), true);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    // A RECT's right and bottom are exclusive, so plain differences give the size: {10, 20, 110,
    // 70} is 100 by 50. lpRect must not be null.
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

// The flags are mostly negative: position, size and z-order change unless their SWP_NO bit is set.
// Showing and hiding come after the geometry, so the window appears in its new place.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    CWndImpl* p = Imp(this);
    if (p == nullptr)
        return FALSE;
    QWidget* w = p->Outer();
    if (!(nFlags & SWP_NOMOVE))
        w->move(x, y);
    if (!(nFlags & SWP_NOSIZE)) {
        if (KpIsFixedFrame(p))
            p->m_pTop->setFixedSize(std::max(cx, 1), std::max(cy, 1));
        w->resize(std::max(cx, 0), std::max(cy, 0));
        if (p->m_pTop)
            p->m_pTop->Place();
    }
    // A null pWndInsertAfter stands for the top of the z-order, the value HWND_TOP has on Windows.
    if (!(nFlags & SWP_NOZORDER) && pWndInsertAfter == nullptr)
        w->raise();
    p->ReportSize();
    if (nFlags & SWP_SHOWWINDOW)
        ShowWindow(SW_SHOWNA);
    if (nFlags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    if (nFlags & SWP_FRAMECHANGED)
        p->Invalidate(QRect(), true);
    return TRUE;
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    CWndImpl* p = Imp(this);
    // The client area's origin is (0, 0), so right and bottom equal its width and height; without
    // a widget all four values are 0.
    const QSize s = p != nullptr && p->m_pWidget ? p->m_pWidget->size() : QSize(0, 0);
    *lpRect = RECT{0, 0, s.width(), s.height()};
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    CWndImpl* p = Imp(this);
    if (p == nullptr) {
        *lpRect = RECT{0, 0, 0, 0};
        return;
    }
    QWidget* w = p->Outer();
    // A top-level window is measured with its frame, a child by its own area mapped to the screen.
    // Right and bottom are computed from the size because QRect::right() is one less than a
    // RECT's: a frame at (100, 50) of 640 by 480 gives 740 and 530.
    const QPoint tl = w->isWindow() ? w->frameGeometry().topLeft() : w->mapToGlobal(QPoint(0, 0));
    const QSize s = w->isWindow() ? w->frameGeometry().size() : w->size();
    *lpRect = RECT{tl.x(), tl.y(), tl.x() + s.width(), tl.y() + s.height()};
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    if (CWndImpl* p = Imp(this); p != nullptr && p->m_pWidget) {
        const QPoint g = p->m_pWidget->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
        *lpPoint = POINT{g.x(), g.y()};
    }
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    // The corners are converted as two points. This relies on RECT storing left next to top and
    // right next to bottom, as a POINT stores x and y.
    ClientToScreen(reinterpret_cast<LPPOINT>(&lpRect->left));
    ClientToScreen(reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    if (CWndImpl* p = Imp(this); p != nullptr && p->m_pWidget) {
        const QPoint c = p->m_pWidget->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
        *lpPoint = POINT{c.x(), c.y()};
    }
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ScreenToClient(reinterpret_cast<LPPOINT>(&lpRect->left));
    ScreenToClient(reinterpret_cast<LPPOINT>(&lpRect->right));
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    MapWindowPoints(pwndTo, reinterpret_cast<LPPOINT>(lpRect), 2);
}

// Converts through screen coordinates; with a null pwndTo the points stay there. If this client
// area starts at (100, 100) on the screen and the target's at (60, 80), the point (5, 5) becomes
// (105, 105) and then (45, 25).
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    for (UINT i = 0; i < nCount; ++i) {
        ClientToScreen(&lpPoint[i]);
        if (pwndTo != nullptr)
            pwndTo->ScreenToClient(&lpPoint[i]);
    }
}

// Returns whether the window was visible before the call, not whether the call worked.
BOOL CWnd::ShowWindow(int nCmdShow)
{
    CWndImpl* p = Imp(this);
    if (p == nullptr)
        return FALSE;
    QWidget* w = p->Outer();
    // A child whose parent is hidden is not visible to Qt, yet it counts as visible here as long
    // as it was not hidden itself.
    const BOOL wasVisible = w->isVisible() || (!w->isWindow() && !w->isHidden());
    const bool show = nCmdShow != SW_HIDE;
    // WM_SHOWWINDOW goes out just when the state changes, and before the widget does. Its handler
    // may destroy the window, hence the IsLive test before p is used again.
    if (show != static_cast<bool>(wasVisible))
        p->Send(WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!CWndImpl::IsLive(p))
        return wasVisible;
    switch (nCmdShow) {
    case SW_HIDE:
        w->hide();
        p->m_dwStyle &= ~WS_VISIBLE;
        break;
    case SW_SHOWMAXIMIZED:
        w->showMaximized();
        // Without a window manager nobody acts on the request, nor gives the window the keyboard: the
        // window fills the work area and takes the input focus itself.
        if (w->isWindow() && !KpWindowManagerRuns()) {
            w->setGeometry(KpWorkArea(w));
            w->activateWindow();
        }
        p->m_dwStyle |= WS_VISIBLE;
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        w->showMinimized();
        p->m_dwStyle |= WS_VISIBLE;
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        w->showNormal();
        p->m_dwStyle |= WS_VISIBLE;
        break;
    // The other show commands, such as SW_SHOW and SW_SHOWNA, end up here as a plain show().
    default:
        w->show();
        p->m_dwStyle |= WS_VISIBLE;
        break;
    }
    p->ReportSize();
    // A top-level window that shows takes the keyboard unless one of its windows has it.
    if (show && p->m_pTop && !p->m_pTop->isAncestorOf(QApplication::focusWidget()) && p->m_pWidget)
        p->m_pWidget->setFocus(Qt::ActiveWindowFocusReason);
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    CWndImpl* p = Imp(this);
    if (p == nullptr)
        return FALSE;
    // Visible means this window and its parents carry the visible style, shown or not on a screen.
    for (CWndImpl* q = p; q != nullptr; q = q->ParentImpl()) {
        // isHidden() tells a widget's own state and not that of its parents, which is why the loop
        // climbs through them.
        if (q->Outer()->isHidden())
            return FALSE;
    }
    return TRUE;
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    CWndImpl* p = Imp(this);
    if (p == nullptr)
        return FALSE;
    const BOOL wasDisabled = !p->m_pWidget->isEnabled();
    // Equal values mean a real change: enabling (1) a disabled window (1), or disabling (0) an
    // enabled one (0). Otherwise no message is sent and the style stays as it is.
    if (static_cast<bool>(bEnable) == static_cast<bool>(wasDisabled)) {
        // A window being disabled leaves any mode it is in (capture, pressed button) first.
        if (!bEnable) {
            QPointer<CWndImpl> guard(p);
            p->Send(WM_CANCELMODE);
            if (guard.isNull() || !CWndImpl::IsLive(p))
                return wasDisabled;
        }
        p->m_pWidget->setEnabled(bEnable != FALSE);
        if (bEnable)
            p->m_dwStyle &= ~WS_DISABLED;
        else
            p->m_dwStyle |= WS_DISABLED;
        p->Send(WM_ENABLE, bEnable ? TRUE : FALSE, 0);
        // WM_ENABLE may have ended the window, so it is checked again. A class that paints through
        // messages is invalidated so that its handler can draw the new state.
        if (CWndImpl::IsLive(p) && p->m_pClass->PaintsThroughMessages(p))
            p->Invalidate(QRect(), true);
    }
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const
{
    CWndImpl* p = Imp(this);
    // Qt passes the disabled state down, so a child widget in a disabled parent gives FALSE even
    // when its own WS_DISABLED bit is clear.
    return p != nullptr && p->m_pWidget->isEnabled();
}

BOOL CWnd::IsIconic() const
{
    CWndImpl* p = Imp(this);
    return p != nullptr && p->Outer()->isMinimized();
}
BOOL CWnd::IsZoomed() const
{
    CWndImpl* p = Imp(this);
    return p != nullptr && p->Outer()->isMaximized();
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    return reinterpret_cast<HICON>(::SendMessage(m_hWnd, WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0));
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    CWndImpl* p = Imp(this);
    if (p == nullptr)
        return;
    QWidget* w = p->Outer();
    QRect area;
    // The area to centre in is the given owner, else the parent, else the free area of the primary
    // screen. With an owner at (100, 100) of 400 by 300, QRect::center() is (299, 249), and a 200
    // by 100 window moves to (199, 199).
    CWnd* pOwner = pAlternateOwner != nullptr ? pAlternateOwner : GetParent();
    if (CWndImpl* o = Imp(pOwner))
        area = QRect(o->Outer()->mapToGlobal(QPoint(0, 0)), o->Outer()->size());
    else if (QScreen* s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    if (!area.isEmpty())
        w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
}

void CWnd::BringWindowToTop()
{
    if (CWndImpl* p = Imp(this))
        p->Outer()->raise();
}

CWnd* CWnd::SetFocus()
{
    // The old focus has to be read before setFocus changes the answer.
    CWnd* pOld = GetFocus();
    if (CWndImpl* p = Imp(this)) {
        // The focus moves at once, as on Windows, even while the toolkit has not activated the window.
        QWidget* top = p->m_pWidget->window();
        if (top != nullptr && !top->isActiveWindow() && top->isVisible())
            QApplication::setActiveWindow(top);
        p->m_pWidget->setFocus(Qt::OtherFocusReason);
    }
    return pOld;
}

namespace {
// Climbs from a Qt widget to the nearest one that belongs to a live window. Focus, mouse or
// activation may rest on an inner widget without a CWnd of its own; a widget outside this layer
// gives null.
CWnd* WndOfWidget(QWidget* w)
{
    for (; w != nullptr; w = w->parentWidget()) {
        if (auto* p = KpImplOf(w); p != nullptr && CWndImpl::IsLive(p))
            return p->Object();
    }
    return nullptr;
}
} // namespace

CWnd* CWnd::GetFocus() { return WndOfWidget(QApplication::focusWidget()); }

CWnd* CWnd::SetCapture()
{
    CWnd* pOld = GetCapture();
    if (CWndImpl* p = Imp(this))
        KpSetCapture(p);
    return pOld;
}

CWnd* CWnd::GetCapture()
{
    // The capture kept by this layer comes first; Qt's own mouse grabber is asked when there is
    // none.
    if (CWndImpl* p = KpCaptureImpl())
        return p->Object();
    return WndOfWidget(QWidget::mouseGrabber());
}

CWnd* CWnd::GetActiveWindow() { return WndOfWidget(QApplication::activeWindow()); }

CWnd* CWnd::SetActiveWindow()
{
    CWnd* pOld = GetActiveWindow();
    if (CWndImpl* p = Imp(this))
        p->Outer()->activateWindow();
    return pOld;
}

CWnd* CWnd::WindowFromPoint(POINT point) { return WndOfWidget(QApplication::widgetAt(point.x, point.y)); }

// The point is in client coordinates, as are the children's geometries. The first child in
// Children() order that contains it wins, hidden or not, and a point on no child gives this
// window.
CWnd* CWnd::ChildWindowFromPoint(POINT point) const
{
    CWndImpl* p = Imp(this);
    if (p == nullptr)
        return nullptr;
    for (CWndImpl* c : p->Children()) {
        if (c->Outer()->geometry().contains(point.x, point.y))
            return c->Object();
    }
    return const_cast<CWnd*>(this);
}

// ---- painting -----------------------------------------------------------------------------------

void CWnd::Invalidate(BOOL bErase)
{
    if (CWndImpl* p = Imp(this))
        p->Invalidate(QRect(), bErase != FALSE);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    CWndImpl* p = Imp(this);
    if (p == nullptr)
        return;
    // Null asks for the whole client area, which is passed on as an empty QRect(). An empty or
    // reversed rectangle must therefore be dropped here and not handed on.
    if (lpRect == nullptr)
        p->Invalidate(QRect(), bErase != FALSE);
    else if (lpRect->right > lpRect->left && lpRect->bottom > lpRect->top)
        p->Invalidate(QRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top),
                      bErase != FALSE);
}

void CWnd::ValidateRect(LPCRECT lpRect)
{
    CWndImpl* p = Imp(this);
    if (p == nullptr)
        return;
    if (lpRect == nullptr) {
        p->Validate();
    } else {
        const QRect within(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top);
        p->Validate(&within);
    }
}

void CWnd::UpdateWindow()
{
    if (CWndImpl* p = Imp(this))
        p->PaintNow();
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, void*, UINT flags)
{
    if (flags & RDW_INVALIDATE)
        InvalidateRect(lpRectUpdate, (flags & RDW_ERASE) != 0);
    // Children are redrawn whole, since the rectangle is in this window's coordinates. They
    // receive the same flags, so with RDW_UPDATENOW they paint before this window does.
    if (flags & RDW_ALLCHILDREN) {
        if (CWndImpl* p = Imp(this))
            for (CWndImpl* c : p->Children())
                c->Object()->RedrawWindow(nullptr, nullptr, flags);
    }
    if (flags & RDW_UPDATENOW)
        UpdateWindow();
    return TRUE;
}

void CWnd::SetRedraw(BOOL bRedraw)
{
    if (CWndImpl* p = Imp(this)) {
        p->m_bRedraw = bRedraw != FALSE;
        p->m_pWidget->setUpdatesEnabled(p->m_bRedraw);
    }
}

BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL)
{
    CWndImpl* p = Imp(this);
    if (p == nullptr || p->InvalidRect().isEmpty()) {
        if (lpRect != nullptr)
            *lpRect = RECT{0, 0, 0, 0};
        return FALSE;
    }
    const QRect& r = p->InvalidRect();
    // QRect's right() and bottom() are inclusive and a RECT's are not: a region 10 wide starting
    // at 0 has right() 9 and is returned as 10. A null lpRect merely asks whether anything is
    // invalid.
    if (lpRect != nullptr)
        *lpRect = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return TRUE;
}

HDC GetDC(HWND hWnd)
{
    CWindowSurfaceProvider* provider = GetWindowSurfaceProvider();
    // A handle that is no longer a window gives null, while a null handle is allowed: it goes to
    // the provider as a null window, or selects the screen surface when there is no provider.
    if (hWnd != nullptr && !::IsWindow(hWnd))
        return nullptr;
    CWnd* pWnd = hWnd != nullptr ? CWnd::FromHandle(hWnd) : nullptr;
    CDrawSurface* surface = provider != nullptr ? provider->GetClientSurface(pWnd) : GetScreenSurface();
    return surface != nullptr ? CreateSurfaceDC(surface, nullptr) : nullptr;
}

int ReleaseDC(HWND, HDC hDC) { return hDC != nullptr && ::DeleteDC(hDC) ? 1 : 0; }

// The caller owns the returned object and hands it back through ReleaseDC, which deletes it.
CDC* CWnd::GetDC() { return new CClientDC(this); }
CDC* CWnd::GetWindowDC() { return new CWindowDC(this); }
int CWnd::ReleaseDC(CDC* pDC)
{
    // pDC must come from GetDC or GetWindowDC and not be used afterwards; a CDC on the stack must
    // not be passed here.
    delete pDC;
    return 1;
}

QWidget* AfxGetWidget(const CWnd* pWnd) { return kp_ui::WidgetOf(pWnd); }

// Gives the widget that the geometry methods move, while AfxGetWidget gives the client widget.
QWidget* AfxGetTopWidget(const CWnd* pWnd)
{
    CWndImpl* p = Imp(pWnd);
    return p != nullptr ? p->Outer() : nullptr;
}
