/*
 * Gives each window handle a record and carries toolkit events to it as window messages. The
 * constructor ties the record to its widget as child object and event filter, and enters it in two
 * registries: one tells whether a handle is still live, the other finds the record of a widget.
 * eventFilter answers window events with Send and leaves mouse and key events to TranslateInput;
 * Send passes a message to the attached object or, without one, to the window class. Handlers run
 * synchronously and may destroy the window, so the record must be checked again after a send
 * before its members are used.
 */
#include "platform/ui/impl/CWndImpl.h"

#include <QApplication>
#include <QPaintEvent>
#include <QTimer>

#include <unordered_map>
#include <unordered_set>

namespace {

std::unordered_set<const CWndImpl*>& LiveWindows()
{
    static std::unordered_set<const CWndImpl*> live;
    return live;
}

// The live window of each widget that is one: asked for every paint and message, so kept where
// finding it costs no lookup by name.
std::unordered_map<const QWidget*, CWndImpl*>& WindowsByWidget()
{
    static std::unordered_map<const QWidget*, CWndImpl*> windows;
    return windows;
}

// pWidget serves only as a key, so it may already be gone. The map entry goes only while it still
// names pImpl, since a newer record for the same widget would have replaced it. A second call
// finds nothing to erase, as when the destructor follows DestroyFromFramework.
void Forget(const CWndImpl* pImpl, const QWidget* pWidget)
{
    LiveWindows().erase(pImpl);
    const auto it = WindowsByWidget().find(pWidget);
    if (it != WindowsByWidget().end() && it->second == pImpl)
        WindowsByWidget().erase(it);
}

MSG g_currentMessage{};

// The widget of a generic window: painted through its messages.
class KpWindowWidget : public QWidget {
public:
    explicit KpWindowWidget(QWidget* pParent) : QWidget(pParent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        // Without tracking, Qt reports moves only while a button is down, and hovering would give
        // no WM_MOUSEMOVE.
        setMouseTracking(true);
        // A click gives a window the keyboard, as activating a view does.
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // Where the toolkit paints this widget to: its window's backing store, or a grab's picture.
        QPoint offset;
        // No record is found once the window is destroyed, so a widget waiting for its deletion
        // paints nothing.
        if (CWndImpl* pImpl = KpImplOf(this))
            pImpl->PaintWidget(e->region(), redirected(&offset));
    }
};

} // namespace

const MSG& KpCurrentMessage() { return g_currentMessage; }

namespace {
QPointer<CWndImpl> g_capture; // the window that holds the mouse capture
} // namespace

CWndImpl* KpCaptureImpl()
{
    // The QPointer empties only when the record is deleted. Between DestroyFromFramework and that
    // deletion the record still exists, so the live check is what ends its capture.
    CWndImpl* p = g_capture.data();
    return CWndImpl::IsLive(p) && !p->m_bDestroying ? p : nullptr;
}

void KpSetCapture(CWndImpl* pImpl)
{
    // Read before g_capture changes, for the message at the end. That message goes out last, so
    // its handler already finds the new holder through KpCaptureImpl.
    CWndImpl* old = KpCaptureImpl();
    g_capture = pImpl;
    // Qt grabs the mouse only for a visible widget; a hidden window is recorded as the holder
    // without a grab.
    if (pImpl != nullptr && pImpl->m_pWidget && pImpl->m_pWidget->isVisible() &&
        QWidget::mouseGrabber() != pImpl->m_pWidget)
        pImpl->m_pWidget->grabMouse();
    else if (pImpl == nullptr) {
        if (QWidget* w = QWidget::mouseGrabber())
            w->releaseMouse();
    }
    // The window that loses the capture hears it, with the new holder (none on a release).
    if (old != nullptr && old != pImpl)
        old->Send(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(pImpl != nullptr ? pImpl->Handle() : nullptr));
}

void KpSysColorChange()
{
    // Each top-level window hears it, and its default processing tells its windows.
    std::vector<CWndImpl*> tops;
    // Collected first, because a handler may create or destroy windows, which would invalidate an
    // iterator over the set. The second loop checks each one again for the same reason.
    for (const CWndImpl* p : LiveWindows())
        if (p->m_pTop && !p->m_bDestroying)
            tops.push_back(const_cast<CWndImpl*>(p));
    for (CWndImpl* p : tops)
        if (CWndImpl::IsLive(p))
            p->Send(WM_SYSCOLORCHANGE);
}

void KpCancelModes()
{
    // To the window in a mode (the capture holder), else to the active window, as Windows does
    // when a dialog or message box appears.
    CWndImpl* target = KpCaptureImpl();
    if (target == nullptr) {
        if (auto* top = dynamic_cast<KpTopWidget*>(QApplication::activeWindow()))
            target = KpImplOf(top->m_pClient);
    }
    if (target != nullptr)
        target->Send(WM_CANCELMODE);
}

CWndImpl* KpImplOf(const QWidget* pWidget)
{
    if (pWidget == nullptr)
        return nullptr;
    // Uses find, as operator[] would add an empty entry for every plain widget asked about.
    const auto it = WindowsByWidget().find(pWidget);
    return it != WindowsByWidget().end() ? it->second : nullptr;
}

std::vector<CWndImpl*> KpDescendantImpls(const QWidget* pWidget)
{
    std::vector<CWndImpl*> out;
    if (pWidget == nullptr)
        return out;
    // The search is recursive and ignores styles, so unlike Children it also returns windows
    // without WS_CHILD and those nested at any depth.
    for (QWidget* w : pWidget->findChildren<QWidget*>())
        if (CWndImpl* p = KpImplOf(w))
            out.push_back(p);
    return out;
}

QWidget* KpWindowClass::CreateWidget(DWORD, const CString&, QWidget* pParent) { return new KpWindowWidget(pParent); }

CWndImpl::CWndImpl(KpWindowClass* pClass, QWidget* pWidget)
    : m_pClass(pClass), m_pWidget(pWidget), m_pKeyWidget(pWidget)
{
    setParent(pWidget);
    pWidget->installEventFilter(this);
    LiveWindows().insert(this);
    WindowsByWidget()[pWidget] = this;
}

CWndImpl::~CWndImpl()
{
    Forget(this, m_pKeyWidget);
    for (auto& [id, pTimer] : m_timers)
        delete pTimer;
    // The object may have been attached to another window since; only a handle that still names
    // this record is cleared.
    if (m_pWnd != nullptr && m_pWnd->m_hWnd == Handle())
        m_pWnd->m_hWnd = nullptr;
    if (m_pTemp)
        m_pTemp->m_hWnd = nullptr;
}

CWndImpl* CWndImpl::FromHandle(HWND hWnd)
{
    // The handle is the record's address. IsLive looks that address up without reading through it,
    // so a stale handle gives null.
    auto* p = reinterpret_cast<CWndImpl*>(hWnd);
    return IsLive(p) ? p : nullptr;
}

bool CWndImpl::IsLive(const CWndImpl* pImpl) { return pImpl != nullptr && LiveWindows().count(pImpl) != 0; }

LRESULT CWndImpl::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Sends nest: when a WM_LBUTTONUP handler sends WM_COMMAND, the current message is
    // WM_LBUTTONUP again once that returns. After the handler no member is touched, as the record
    // may be gone.
    const MSG saved = g_currentMessage;
    g_currentMessage = MSG{Handle(), message, wParam, lParam, 0, {0, 0}};
    LRESULT r = 0;
    if (m_pWnd != nullptr)
        r = m_pWnd->WindowProc(message, wParam, lParam);
    else
        r = m_pClass->Proc(this, message, wParam, lParam);
    g_currentMessage = saved;
    return r;
}

bool CWndImpl::SendInput(UINT message, WPARAM wParam, LPARAM lParam)
{
    QPointer<CWndImpl> guard(this);
    // Saved for an outer SendInput on the same window that is still waiting for its own answer.
    const bool saved = m_bDefaultReached;
    m_bDefaultReached = false;
    // Without an object the message goes straight to the class's default processing, so it counts
    // as having reached it.
    if (m_pWnd == nullptr)
        m_bDefaultReached = true;
    Send(message, wParam, lParam);
    // A window destroyed by its handler reports the event as consumed, and its flag is left alone.
    if (guard.isNull() || !IsLive(this))
        return true;
    const bool consumed = !m_bDefaultReached;
    m_bDefaultReached = saved;
    return consumed;
}

CWnd* CWndImpl::Object()
{
    if (m_pWnd != nullptr)
        return m_pWnd;
    if (!m_pTemp) {
        m_pTemp.reset(m_pClass->NewWrapper());
        m_pTemp->m_hWnd = Handle();
    }
    return m_pTemp.get();
}

CWndImpl* CWndImpl::ParentImpl() const
{
    // Only WS_CHILD windows have a parent here, so a popup's notifications go nowhere, even if its
    // widget has a parent widget.
    if (!m_pWidget || (m_dwStyle & WS_CHILD) == 0)
        return nullptr;
    for (QWidget* p = m_pWidget->parentWidget(); p != nullptr; p = p->parentWidget()) {
        if (auto* pImpl = KpImplOf(p))
            return pImpl;
    }
    return nullptr;
}

CWnd* CWndImpl::ParentWnd() const
{
    CWndImpl* p = ParentImpl();
    return p != nullptr ? p->Object() : nullptr;
}

std::vector<CWndImpl*> CWndImpl::Children() const
{
    std::vector<CWndImpl*> out;
    if (!m_pWidget)
        return out;
    // Children may sit inside helper widgets (a frame's central area); look through those.
    std::vector<QWidget*> stack;
    for (QObject* o : m_pWidget->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w == nullptr)
            continue;
        auto* pImpl = KpImplOf(w);
        if (pImpl != nullptr) {
            if (IsLive(pImpl) && !pImpl->m_bDestroying && (pImpl->m_dwStyle & WS_CHILD))
                out.push_back(pImpl);
        } else if (!w->isWindow()) {
            // Looks through one level of helper only: a window inside a helper within a helper is
            // not found.
            for (QObject* o2 : w->children()) {
                auto* w2 = qobject_cast<QWidget*>(o2);
                if (w2 == nullptr)
                    continue;
                auto* p2 = KpImplOf(w2);
                if (p2 != nullptr && IsLive(p2) && !p2->m_bDestroying && (p2->m_dwStyle & WS_CHILD))
                    out.push_back(p2);
            }
        }
    }
    return out;
}

void CWndImpl::ReportSize()
{
    if (!m_pWidget || m_bDestroying)
        return;
    const QSize s = m_pWidget->size();
    if (s == m_lastSize)
        return;
    // Stored before sending, so a handler that leads back here at the same size stops at the
    // comparison. The initial -1 by -1 lets the first report through.
    m_lastSize = s;
    if (m_pClass->PaintsThroughMessages(this))
        Resized();
    const bool maximized = Outer()->isMaximized();
    Send(WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELONG(s.width(), s.height()));
}

void CWndImpl::DestroyFromFramework()
{
    // Forgotten first, so handle lookups fail and eventFilter ignores the events that hiding
    // causes.
    Forget(this, m_pKeyWidget);
    m_bDestroying = true;
    for (auto& [id, pTimer] : m_timers)
        delete pTimer;
    // Emptied so that the destructor does not delete the timers again.
    m_timers.clear();
    if (m_pWnd != nullptr && m_pWnd->m_hWnd == Handle())
        m_pWnd->m_hWnd = nullptr;
    m_pWnd = nullptr;
    QWidget* outer = Outer();
    if (outer != nullptr) {
        outer->hide();
        // Deferred, because the call may come from inside one of this window's own handlers.
        outer->deleteLater();
    }
}

void CWndImpl::NotifyParentCommand(UINT nCode)
{
    // The id is the low word and the code the high word: id 1000 (0x03E8) with code 0x0300 gives
    // 0x030003E8.
    if (CWndImpl* pParent = ParentImpl())
        pParent->Send(WM_COMMAND, MAKELONG(m_nID, nCode), reinterpret_cast<LPARAM>(Handle()));
}

LRESULT CWndImpl::NotifyParent(UINT nCode, NMHDR* pHeader)
{
    // Stands in when the caller passes no header; a local is enough because Send returns only
    // after the parent has handled it.
    NMHDR hdr{};
    NMHDR* p = pHeader != nullptr ? pHeader : &hdr;
    p->hwndFrom = Handle();
    p->idFrom = m_nID;
    p->code = nCode;
    if (CWndImpl* pParent = ParentImpl())
        return pParent->Send(WM_NOTIFY, m_nID, reinterpret_cast<LPARAM>(p));
    return 0;
}

bool CWndImpl::eventFilter(QObject* pWatched, QEvent* e)
{
    if (pWatched != m_pWidget || m_bDestroying || !IsLive(this))
        return false;
    if (m_bReplayingKey && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease))
        return false; // a rewritten key on its way to the control's own handling
    QWidget* w = m_pWidget;
    switch (e->type()) {
    case QEvent::FocusIn: {
        Send(WM_SETFOCUS, 0, 0);
        return false;
    }
    case QEvent::FocusOut: {
        Send(WM_KILLFOCUS, 0, 0);
        return false;
    }
    case QEvent::Resize: ReportSize(); return false;
    case QEvent::Move: Send(WM_MOVE, 0, MAKELONG(w->x(), w->y())); return false;
    case QEvent::Show:
        // What shows anew is painted at once, not held for the next refresh.
        if (KpTopWidget* top = KpTopOf(w))
            top->PaintSoon();
        return false;
    case QEvent::Close:
        if (w->isWindow()) {
            // The WM_CLOSE handler decides whether the window goes; ignoring the event keeps Qt
            // from closing it by itself.
            Send(WM_CLOSE);
            e->ignore();
            return true;
        }
        return false;
    case QEvent::ContextMenu: return true; // sent after the right button's release instead

    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        // Qt sends these events to the widgets inside a window as well; only the window itself
        // gets WM_ACTIVATE.
        if (w->isWindow())
            Send(WM_ACTIVATE, e->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE, 0);
        return false;
    default: return TranslateInput(e);
    }
}
