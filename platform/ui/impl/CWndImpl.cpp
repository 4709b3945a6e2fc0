#include "platform/ui/impl/CWndImpl.h"

#include "platform/ui/impl/KpFrameData.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"

#include <QApplication>
#include <QBackingStore>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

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

void Forget(const CWndImpl* pImpl, const QWidget* pWidget)
{
    LiveWindows().erase(pImpl);
    const auto it = WindowsByWidget().find(pWidget);
    if (it != WindowsByWidget().end() && it->second == pImpl)
        WindowsByWidget().erase(it);
}

MSG g_currentMessage{};

// The pixels of one image draw onto a widget, and its rows: fewer than the toolkit splits over its
// thread pool, whose hand-overs cost more than they save for a plain copy.
constexpr int kPaintBandPixels = 8 * 1024;
constexpr int kPaintBandRows = 16;

// A window whose children leave at most this many strips open, and a quarter of its area at
// most, keeps pixels for the strips only.
constexpr int kMaxImageParts = 16;
constexpr qsizetype kSparseFactor = 4;

// The widget of a generic window: everything is drawn from the backing image.
class KpWindowWidget : public QWidget {
public:
    explicit KpWindowWidget(QWidget* pParent) : QWidget(pParent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
        // A click gives a window the keyboard, as activating a view does.
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // Where the toolkit paints this widget to: its window's backing store, or a grab's picture.
        QPoint offset;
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
    CWndImpl* p = g_capture.data();
    return CWndImpl::IsLive(p) && !p->m_bDestroying ? p : nullptr;
}

void KpSetCapture(CWndImpl* pImpl)
{
    CWndImpl* old = KpCaptureImpl();
    g_capture = pImpl;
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
    const auto it = WindowsByWidget().find(pWidget);
    return it != WindowsByWidget().end() ? it->second : nullptr;
}

std::vector<CWndImpl*> KpDescendantImpls(const QWidget* pWidget)
{
    std::vector<CWndImpl*> out;
    if (pWidget == nullptr)
        return out;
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
    if (m_pWnd != nullptr && m_pWnd->m_hWnd == Handle())
        m_pWnd->m_hWnd = nullptr;
    if (m_pTemp)
        m_pTemp->m_hWnd = nullptr;
}

CWndImpl* CWndImpl::FromHandle(HWND hWnd)
{
    auto* p = reinterpret_cast<CWndImpl*>(hWnd);
    return IsLive(p) ? p : nullptr;
}

bool CWndImpl::IsLive(const CWndImpl* pImpl) { return pImpl != nullptr && LiveWindows().count(pImpl) != 0; }

LRESULT CWndImpl::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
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
    const bool saved = m_bDefaultReached;
    m_bDefaultReached = false;
    if (m_pWnd == nullptr)
        m_bDefaultReached = true;
    Send(message, wParam, lParam);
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
    if (!m_pWidget || (m_dwStyle & WS_CHILD) == 0)
        return nullptr;
    for (QWidget* p = m_pWidget->parentWidget(); p != nullptr; p = p->parentWidget()) {
        if (auto* pImpl = KpImplOf(p))
            return pImpl;
    }
    return nullptr;
}

void CWndImpl::FitParentImage()
{
    if (IsLive(this) && !m_bDestroying && m_pWidget && !m_pWidget->isWindow())
        if (CWndImpl* pParent = KpImplOf(m_pWidget->parentWidget()); pParent != nullptr && IsLive(pParent))
            pParent->FitImageToChildren();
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

void CWndImpl::Invalidate(const QRect& rc, bool bErase)
{
    if (!m_pWidget)
        return;
    const QRect client(QPoint(0, 0), m_pWidget->size());
    const QRect r = rc.isNull() ? client : (rc & client);
    if (r.isEmpty())
        return;
    m_rcInvalid |= r;
    m_bErase = m_bErase || bErase;
    if (m_bRedraw)
        m_pWidget->update(r);
    if (m_dwStyle & WS_CLIPCHILDREN)
        return;
    // Without WS_CLIPCHILDREN the children share the window's pixels: the part of each visible
    // child under the rectangle is invalid too, in the child's own coordinates, as on Windows.
    for (CWndImpl* c : Children()) {
        if (!c->m_pWidget || c->m_pWidget->isHidden())
            continue;
        const QRect inChild = r.translated(-c->m_pWidget->mapTo(m_pWidget.data(), QPoint(0, 0)));
        const QRect part = inChild & QRect(QPoint(0, 0), c->m_pWidget->size());
        if (!part.isEmpty())
            c->Invalidate(part, bErase);
    }
}

void CWndImpl::ReportSize()
{
    if (!m_pWidget || m_bDestroying)
        return;
    const QSize s = m_pWidget->size();
    if (s == m_lastSize)
        return;
    m_lastSize = s;
    // A window that shrank gives the memory of its image back now: one wholly covered by its
    // children never paints again to do it.
    if (!m_image.isNull() && (m_image.width() > s.width() || m_image.height() > s.height()))
        GetSurfaceImage();
    if (m_pClass->PaintsThroughMessages(this))
        Invalidate(QRect(), true);
    const bool maximized = Outer()->isMaximized();
    Send(WM_SIZE, maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELONG(s.width(), s.height()));
}

void CWndImpl::DestroyFromFramework()
{
    Forget(this, m_pKeyWidget);
    m_bDestroying = true;
    for (auto& [id, pTimer] : m_timers)
        delete pTimer;
    m_timers.clear();
    if (m_pWnd != nullptr && m_pWnd->m_hWnd == Handle())
        m_pWnd->m_hWnd = nullptr;
    m_pWnd = nullptr;
    QWidget* outer = Outer();
    if (outer != nullptr) {
        outer->hide();
        outer->deleteLater();
    }
}

void CWndImpl::NotifyParentCommand(UINT nCode)
{
    if (CWndImpl* pParent = ParentImpl())
        pParent->Send(WM_COMMAND, MAKELONG(m_nID, nCode), reinterpret_cast<LPARAM>(Handle()));
}

LRESULT CWndImpl::NotifyParent(UINT nCode, NMHDR* pHeader)
{
    NMHDR hdr{};
    NMHDR* p = pHeader != nullptr ? pHeader : &hdr;
    p->hwndFrom = Handle();
    p->idFrom = m_nID;
    p->code = nCode;
    if (CWndImpl* pParent = ParentImpl())
        return pParent->Send(WM_NOTIFY, m_nID, reinterpret_cast<LPARAM>(p));
    return 0;
}

QImage* CWndImpl::GetSurfaceImage()
{
    if (m_pDirect != nullptr)
        return m_pDirect;
    if (m_bPaintsDirect && !m_bInPaintEvent) {
        // Drawn on outside a paint: the window keeps an image again, starting from what shows.
        m_bPaintsDirect = false;
        if (!CopyShownPixels())
            Invalidate(QRect(), true);
    }
    if (!m_parts.empty()) {
        if (m_pPart != nullptr)
            return &m_pPart->image;
        JoinParts(); // a context outside a part's paint draws anywhere: the whole image again
    }
    QSize size(1, 1);
    if (m_pWidget && !m_bCovered)
        size = m_pWidget->size().expandedTo(size);
    if (m_image.size() != size) {
        QImage fresh(size, QImage::Format_RGB32);
        fresh.fill(Qt::white);
        if (!m_image.isNull()) {
            QPainter p(&fresh);
            p.drawImage(0, 0, m_image);
        }
        m_image = fresh;
    }
    return &m_image;
}

QPoint CWndImpl::GetSurfaceOrigin() { return m_pPart != nullptr ? m_pPart->rect.topLeft() : QPoint(0, 0); }

QRegion CWndImpl::UncoveredRegion() const
{
    if (!m_pWidget)
        return QRegion();
    // Children the toolkit takes as opaque: it never asks this window for the pixels under them.
    QRegion shown(m_pWidget->rect());
    for (QObject* o : m_pWidget->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w == nullptr || w->isWindow() || w->isHidden() || !w->mask().isEmpty() || w->graphicsEffect() != nullptr)
            continue;
        const bool opaque = w->testAttribute(Qt::WA_OpaquePaintEvent) ||
                            (w->autoFillBackground() && w->palette().brush(w->backgroundRole()).isOpaque());
        if (opaque)
            shown -= w->geometry();
    }
    return shown;
}

QRegion CWndImpl::PartsRegion() const
{
    QRegion held;
    for (const ImagePart& part : m_parts)
        held += part.rect;
    return held;
}

void CWndImpl::SplitIntoParts(const QRegion& shown)
{
    GetSurfaceImage();
    for (const QRect& r : shown)
        m_parts.push_back(ImagePart{r, m_image.copy(r)});
    m_image = QImage();
}

void CWndImpl::JoinParts()
{
    QImage whole(m_pWidget ? m_pWidget->size().expandedTo(QSize(1, 1)) : QSize(1, 1), QImage::Format_RGB32);
    whole.fill(Qt::white);
    {
        QPainter p(&whole);
        for (const ImagePart& part : m_parts)
            p.drawImage(part.rect.topLeft(), part.image);
    }
    m_parts.clear();
    m_image = whole;
    // Nothing was kept of the rest: it is painted anew.
    m_rcInvalid = whole.rect();
    m_bErase = true;
    if (m_pWidget && !m_bInPaintEvent)
        m_pWidget->update();
}

void CWndImpl::FitImageToChildren()
{
    // Looked at once the current message is over, as a context may still be open on the image.
    if (m_bFitPending)
        return;
    m_bFitPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_bFitPending = false;
            if (m_bCovered || m_bInPaintEvent || m_bDestroying || !m_pWidget || m_pWidget->isWindow())
                return;
            const QRegion shown = UncoveredRegion();
            if (shown.isEmpty()) {
                // Nothing of the window shows. The toolkit asks for its pixels again once a child
                // no longer covers them, and PaintWidget brings the image back then.
                m_bCovered = true;
                m_parts.clear();
                m_image = QImage();
                GetSurfaceImage();
            } else {
                if (!m_parts.empty() && PartsRegion() == shown)
                    return;
                // Children leave only a few strips open (the bars and edges around a splitter's
                // panes): only those strips keep pixels.
                qsizetype area = 0;
                for (const QRect& r : shown)
                    area += static_cast<qsizetype>(r.width()) * r.height();
                const qsizetype whole = static_cast<qsizetype>(m_pWidget->width()) * m_pWidget->height();
                const bool sparse = shown.rectCount() <= kMaxImageParts && area * kSparseFactor <= whole &&
                                    m_pClass->PaintsThroughMessages(this);
                if (!m_parts.empty())
                    JoinParts();
                else if (!sparse)
                    return;
                if (sparse)
                    SplitIntoParts(shown);
            }
            // The pixels came from the middle of the heap, which keeps freed pages otherwise.
            ::malloc_trim(0);
        },
        Qt::QueuedConnection);
}

void CWndImpl::SendPaint()
{
    if (m_parts.empty()) {
        Send(WM_PAINT);
        return;
    }
    // One paint per kept part, clipped to it: what the handler draws elsewhere would not show.
    QPointer<CWndImpl> guard(this);
    const QRect invalid = m_rcInvalid;
    const bool erase = m_bErase;
    for (size_t i = 0; i < m_parts.size(); ++i) {
        const QRect part = invalid & m_parts[i].rect;
        if (part.isEmpty())
            continue;
        m_pPart = &m_parts[i];
        m_rcInvalid = part;
        m_bErase = erase;
        Send(WM_PAINT);
        if (guard.isNull())
            return;
        m_pPart = nullptr;
    }
}

void CWndImpl::OnSurfaceDrawn(const RECT& rc)
{
    // Drawing outside a paint (a client context) shows at once, as it does on the screen; drawing
    // during a paint shows with that paint and must not ask for another.
    if (m_pWidget && !m_bInPaintEvent && rc.right > rc.left && rc.bottom > rc.top)
        m_pWidget->update(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top));
}

void CWndImpl::PaintWidget(const QRegion& exposed, const QPaintDevice* pDevice)
{
    QPointer<CWndImpl> guard(this);
    const KpPaintScope scope(this);
    if (m_bCovered) {
        // The toolkit wants pixels its children hid until now (one was hidden, moved or made
        // see-through): the whole window is painted again, as its image was given up.
        m_bCovered = false;
        m_rcInvalid = QRect(QPoint(0, 0), m_pWidget->size());
        m_bErase = true;
    }
    if (m_bPaintsDirect) {
        // Windows over it (a form's controls) show its pixels: those are kept.
        if (!m_pWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty())
            m_bPaintsDirect = false;
        else if (PaintDirect(exposed, pDevice))
            return;
        if (m_image.isNull()) {
            // Nothing kept to show from (a grab into a picture of its own): painted for it.
            if (!m_rcInvalid.contains(exposed.boundingRect()))
                m_bErase = true;
            m_rcInvalid |= exposed.boundingRect();
            m_image = QImage(m_pWidget->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
            m_image.fill(Qt::white);
        }
    }
    if (!m_parts.empty() && !(exposed - PartsRegion()).isEmpty())
        JoinParts(); // pixels wanted beyond the kept strips
    if (m_parts.empty())
        GetSurfaceImage();
    if (!m_rcInvalid.isEmpty() && m_pClass->PaintsThroughMessages(this) && m_bRedraw) {
        SendPaint();
        if (guard.isNull() || !m_pWidget)
            return;
        m_rcInvalid = QRect(); // a handler that painted nothing still validates, as a loop would spin
        m_bErase = false;
    }
    if (guard.isNull() || !m_pWidget)
        return;
    QPainter painter(m_pWidget);
    const QRect asked = exposed.boundingRect();
    if (m_parts.empty()) {
        ShowImage(painter, m_image, QPoint(0, 0), asked);
        if (m_bPaintsDirect)
            m_image = QImage(); // painted for a grab only
        return;
    }
    for (const ImagePart& part : m_parts)
        ShowImage(painter, part.image, part.rect.topLeft(), asked);
}

std::optional<QImage> CWndImpl::ShownPixels() const
{
    // The toolkit's own pixels of the whole window: its backing store, where they are 32-bit
    // pixels at one device pixel per pixel and the window lies wholly in view.
    if (!m_pWidget || m_pWidget->isWindow() || m_pWidget->visibleRegion() != QRegion(m_pWidget->rect()))
        return std::nullopt;
    QBackingStore* store = m_pWidget->backingStore();
    QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image)
        return std::nullopt;
    auto* pixels = static_cast<QImage*>(device);
    const QPoint at = m_pWidget->mapTo(m_pWidget->window(), QPoint(0, 0));
    const QRect area(at, m_pWidget->size());
    // Opaque premultiplied pixels are laid out as 32-bit ones: what is drawn here is opaque.
    const bool plain = pixels->format() == QImage::Format_RGB32 ||
                       pixels->format() == QImage::Format_ARGB32_Premultiplied;
    if (!plain || pixels->devicePixelRatio() != 1.0 || !pixels->rect().contains(area))
        return std::nullopt;
    const qsizetype line = pixels->bytesPerLine();
    return QImage(pixels->bits() + at.y() * line + at.x() * 4, area.width(), area.height(), line,
                  QImage::Format_RGB32);
}

bool CWndImpl::PaintDirect(const QRegion& exposed, const QPaintDevice* pDevice)
{
    // Only a paint of the toolkit's own window pixels goes there; a grab into a picture of its own
    // takes the kept-image way.
    QBackingStore* store = m_pWidget->backingStore();
    if (store == nullptr || pDevice == nullptr || pDevice != store->paintDevice() ||
        !m_pClass->PaintsThroughMessages(this) || !m_bRedraw)
        return false;
    std::optional<QImage> shown = ShownPixels();
    if (!shown)
        return false;
    // What the toolkit asks for is painted again, as an exposed area is on the screen.
    const QRect asked = exposed.boundingRect();
    if (!m_rcInvalid.contains(asked))
        m_bErase = true;
    m_rcInvalid |= asked;
    m_image = QImage();
    QPointer<CWndImpl> guard(this);
    m_pDirect = &*shown;
    Send(WM_PAINT);
    if (guard.isNull())
        return true;
    m_pDirect = nullptr;
    m_rcInvalid = QRect();
    m_bErase = false;
    return true;
}

bool CWndImpl::CopyShownPixels()
{
    std::optional<QImage> shown = ShownPixels();
    if (!shown)
        return false;
    m_image = shown->copy();
    return true;
}

void CWndImpl::ShowImage(QPainter& painter, const QImage& image, QPoint origin, const QRect& asked)
{
    // Only the asked part, in bands that keep the toolkit's draw on this thread.
    const QRect shown = asked & image.rect().translated(origin);
    if (shown.isEmpty())
        return;
    const int rows = std::clamp(kPaintBandPixels / shown.width(), 1, kPaintBandRows);
    for (int top = shown.top(); top <= shown.bottom(); top += rows) {
        const QRect band(shown.left(), top, shown.width(), std::min(rows, shown.bottom() + 1 - top));
        painter.drawImage(band.topLeft(), image, band.translated(-origin));
    }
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
    case QEvent::Resize:
        ReportSize();
        FitParentImage();
        return false;
    case QEvent::Move:
        Send(WM_MOVE, 0, MAKELONG(w->x(), w->y()));
        FitParentImage();
        return false;
    case QEvent::Show:
        FitParentImage();
        // What shows anew is painted at once, not held for the next refresh.
        if (KpTopWidget* top = KpTopOf(w))
            top->PaintSoon();
        return false;
    case QEvent::Close:
        if (w->isWindow()) {
            Send(WM_CLOSE);
            e->ignore();
            return true;
        }
        return false;
    case QEvent::ContextMenu: return true; // sent after the right button's release instead

    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        if (w->isWindow())
            Send(WM_ACTIVATE, e->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE, 0);
        return false;
    default: return TranslateInput(e);
    }
}
