// The window's pixels: invalid areas, the toolkit's paints, the surface the drawing layer's
// contexts draw on, and the window layer's side of BeginPaint and EndPaint (see CWndImpl.h).

#include "platform/ui/impl/CWndImpl.h"

#include "platform/gdi/GdiApi.h"

#include <QBackingStore>
#include <QPainter>
#include <QWindow>

#include <malloc.h>

#include <algorithm>

namespace {

// The pixels of one image drawn onto a widget at a time, and their rows: fewer than the toolkit
// splits over its thread pool, whose hand-overs cost more than they save for a plain copy.
constexpr int kPaintBandPixels = 8 * 1024;
constexpr int kPaintBandRows = 16;

// A kept image this large goes back to the system when given back: it lay in the middle of the
// heap, which keeps freed pages otherwise.
constexpr qsizetype kLargeImageBytes = qsizetype{1} << 20;

// Shows the part asked of image, whose top-left pixel is the client pixel origin, and the lines
// of text drawn on it at the screen's resolution.
void ShowImage(QWidget* pWidget, const QImage& image, QPoint origin, const QRect& asked, CScaledText& text)
{
    const QRect shown = asked & image.rect().translated(origin);
    if (shown.isEmpty())
        return;
    QPainter painter(pWidget);
    const int rows = std::clamp(kPaintBandPixels / shown.width(), 1, kPaintBandRows);
    for (int top = shown.top(); top <= shown.bottom(); top += rows) {
        const QRect band(shown.left(), top, shown.width(), std::min(rows, shown.bottom() + 1 - top));
        painter.drawImage(band.topLeft(), image, band.translated(-origin));
    }
    text.Show(painter, image, origin, shown);
}

// What contexts draw on where none of a window's pixels show: one pixel just outside the client
// area, so that their clip is empty.
constexpr QPoint kNowhereOrigin(-1, -1);
QImage& Nowhere()
{
    static QImage pixel(1, 1, QImage::Format_RGB32);
    return pixel;
}

// A paint sent where none of the window's pixels show draws nowhere.
class KpNowhere : public CDrawSurface {
public:
    QImage* GetSurfaceImage() override { return &Nowhere(); }
    QPoint GetSurfaceOrigin() override { return kNowhereOrigin; }
};

// The pixels of a widget's backing store, or null while its window has none: before the store
// is first sized (its window not on the screen yet) the toolkit reads them through a null device
// at a device ratio other than 1.
QPaintDevice* StoreDevice(const QWidget* pWidget)
{
    QBackingStore* store = pWidget != nullptr ? pWidget->backingStore() : nullptr;
    return store != nullptr && !store->size().isEmpty() ? store->paintDevice() : nullptr;
}

KpNowhere& NowhereSurface()
{
    static KpNowhere nowhere;
    return nowhere;
}

class KpSurfaceProvider : public CWindowSurfaceProvider {
public:
    CDrawSurface* GetClientSurface(CWnd* pWnd) override
    {
        CWndImpl* p = pWnd != nullptr ? CWndImpl::FromHandle(pWnd->m_hWnd) : nullptr;
        return p != nullptr ? p->OpenSurface(true) : GetScreenSurface();
    }

    CDrawSurface* BeginPaint(CWnd* pWnd, PAINTSTRUCT* pPaint) override
    {
        CWndImpl* p = pWnd != nullptr ? CWndImpl::FromHandle(pWnd->m_hWnd) : nullptr;
        if (p == nullptr) {
            *pPaint = PAINTSTRUCT{nullptr, FALSE, RECT{0, 0, 0, 0}};
            return GetScreenSurface();
        }
        return p->BeginPaint(pPaint);
    }

    // What the paint drew shows with the toolkit's paint, or at once when its context closed.
    void EndPaint(CWnd*, const PAINTSTRUCT*) override {}
};

} // namespace

CWindowSurfaceProvider* KpWindowSurfaces()
{
    static KpSurfaceProvider provider;
    return &provider;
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
    // The toolkit is asked for the whole invalid rectangle: one paint, as BeginPaint reports it.
    if (m_bRedraw)
        m_pWidget->update(m_rcInvalid);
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

void CWndImpl::Validate(const QRect* pWithin)
{
    if (pWithin != nullptr && !pWithin->contains(m_rcInvalid))
        return;
    m_rcInvalid = QRect();
    m_bErase = false;
}

void CWndImpl::Resized()
{
    if (m_pPaint == nullptr)
        GiveBack();
    Invalidate(QRect(), true);
}

void CWndImpl::Keep()
{
    if (!m_pWidget)
        return;
    const QSize size = m_pWidget->size().expandedTo(QSize(1, 1));
    if (m_image.size() == size)
        return;
    QImage fresh(size, QImage::Format_RGB32);
    fresh.fill(Qt::white);
    if (m_image.isNull()) {
        // What it held before is not known: all of it is invalid.
        m_rcInvalid = QRect(QPoint(0, 0), m_pWidget->size());
        m_bErase = true;
    } else {
        QPainter(&fresh).drawImage(0, 0, m_image); // resized within a paint: what it held stays
    }
    m_image = fresh;
}

void CWndImpl::GiveBack()
{
    if (m_image.isNull())
        return;
    const bool large = m_image.sizeInBytes() >= kLargeImageBytes;
    m_image = QImage();
    m_text.Clear();
    if (large)
        ::malloc_trim(0);
}

bool KpWindowClass::PaintClient(CWndImpl* pImpl)
{
    if (PaintsThroughMessages(pImpl) && pImpl->m_bRedraw)
        pImpl->Send(WM_PAINT);
    return true;
}

bool CWndImpl::PaintOnto(Paint& one)
{
    QPointer<CWndImpl> guard(this);
    m_pPaint = &one;
    const bool drew = m_pClass->PaintClient(this);
    if (guard.isNull())
        return false;
    m_pPaint = nullptr;
    return drew && m_pWidget;
}

bool CWndImpl::PaintWidget(const QRegion& asked, const QPaintDevice* pDevice)
{
    if (asked.isEmpty() || !m_pWidget)
        return false;
    const QRect bounds = asked.boundingRect();
    const bool onStore = pDevice != nullptr && pDevice == StoreDevice(m_pWidget);
    if (onStore && StorePixels(bounds))
        return PaintDirect(asked);
    if (m_pClass->KeepsImage(this) && (onStore || !m_image.isNull()))
        return PaintKept(bounds);
    return PaintFresh(bounds, onStore);
}

bool CWndImpl::PaintDirect(const QRegion& asked)
{
    // The toolkit asks for no pixel under an opaque child: each rectangle is painted where it
    // lies, clipped to it, and shows with the toolkit's paint. One beyond the drawing layer's
    // bound on a side is refused there (CreateSurfaceDC): its paint draws nothing.
    GiveBack();
    const QRect bounds = asked.boundingRect();
    // What BeginPaint reports: the invalid area, erased first where the toolkit asks for more (it
    // shows pixels that were covered or never painted).
    Paint one{nullptr, QPoint(), m_rcInvalid | bounds, m_bErase || !m_rcInvalid.contains(bounds)};
    Validate();
    QPointer<CWndImpl> guard(this);
    bool drew = true;
    for (const QRect& r : asked) {
        std::optional<QImage> pixels = StorePixels(r);
        if (!pixels)
            continue;
        one.pPixels = &*pixels;
        one.origin = r.topLeft();
        drew = PaintOnto(one) && drew;
        if (guard.isNull() || !m_pWidget)
            return false;
    }
    return drew;
}

bool CWndImpl::PaintKept(const QRect& bounds)
{
    Keep();
    if (!m_rcInvalid.isEmpty()) {
        Paint one{&m_image, QPoint(0, 0), m_rcInvalid, m_bErase, true, &m_text};
        Validate();
        QPointer<CWndImpl> guard(this);
        PaintOnto(one);
        if (guard.isNull() || !m_pWidget)
            return false;
    }
    ShowImage(m_pWidget, m_image, QPoint(0, 0), bounds, m_text);
    return true;
}

bool CWndImpl::PaintFresh(const QRect& bounds, bool bOnStore)
{
    // A picture of its own (a grab), or pixels that take no drawing: a fresh paint of the moment.
    // What is invalid stays so for the window's own pixels, unless these are they.
    QImage fresh(bounds.size(), QImage::Format_RGB32);
    fresh.fill(Qt::white);
    CScaledText text;
    Paint one{&fresh, bounds.topLeft(), bounds, true, bOnStore, &text};
    QPointer<CWndImpl> guard(this);
    const bool drew = PaintOnto(one);
    if (guard.isNull() || !m_pWidget)
        return false;
    if (bOnStore)
        Validate();
    if (drew)
        ShowImage(m_pWidget, fresh, bounds.topLeft(), bounds, text);
    return drew;
}

CDrawSurface* CWndImpl::BeginPaint(PAINTSTRUCT* pPaint)
{
    // The toolkit's paint under way, or a WM_PAINT sent outside one: what is invalid, drawn where
    // the window shows.
    const QRect r = m_pPaint != nullptr ? m_pPaint->rcPaint : m_rcInvalid;
    const bool erase = m_pPaint != nullptr ? m_pPaint->bErase : m_bErase;
    CDrawSurface* surface = OpenSurface(false);
    if (m_pPaint == nullptr || m_pPaint->bValidates)
        Validate(); // valid from here on, as BeginPaint makes it
    pPaint->hdc = nullptr;
    pPaint->rcPaint = r.isEmpty() ? RECT{0, 0, 0, 0} : RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    pPaint->fErase = FALSE;
    if (erase && !r.isEmpty()) {
        HDC hdc = CreateSurfaceDC(surface, &pPaint->rcPaint);
        // The erase's default processing is not the paint's: a paint handler that lets the
        // background be erased the ordinary way still paints the window itself.
        const bool reached = m_bDefaultReached;
        const LRESULT erased = Send(WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
        m_bDefaultReached = reached;
        ::DeleteDC(hdc);
        pPaint->fErase = erased == 0;
    }
    return surface;
}

CDrawSurface* CWndImpl::OpenSurface(bool bKeep)
{
    if (m_pPaint != nullptr)
        return this;
    if (!m_image.isNull()) {
        Keep(); // at the client area's size
        return this;
    }
    // Outside a paint: the pixels that show, as a context on the screen draws.
    const QRect shown = ShownRect();
    if (std::optional<QImage> pixels = StorePixels(shown)) {
        m_shown = std::move(*pixels);
        m_shownOrigin = shown.topLeft();
        return this;
    }
    // None show. The toolkit draws a control: nowhere. A window that paints through its messages
    // gets an image of its own, which its next paint onto the toolkit's pixels gives back.
    if (!bKeep || !m_pClass->PaintsThroughMessages(this))
        return &NowhereSurface();
    Keep();
    return this;
}

QImage* CWndImpl::GetSurfaceImage()
{
    if (m_pPaint != nullptr)
        return m_pPaint->pPixels;
    return m_image.isNull() ? &m_shown : &m_image;
}

CScaledText* CWndImpl::GetScaledText()
{
    // Only pixels shown at a device ratio other than 1 show enlarged; the toolkit's own pixels
    // (a direct paint, or what shows outside a paint) show one to one.
    if (!m_pWidget || m_pWidget->devicePixelRatioF() == 1.0)
        return nullptr;
    if (m_pPaint != nullptr)
        return m_pPaint->pText;
    return m_image.isNull() ? nullptr : &m_text;
}

QPoint CWndImpl::GetSurfaceOrigin()
{
    if (m_pPaint != nullptr)
        return m_pPaint->origin;
    return m_image.isNull() ? m_shownOrigin : QPoint(0, 0);
}

std::optional<QImage> CWndImpl::StorePixels(const QRect& rc) const
{
    // The window's backing store, where it holds 32-bit pixels at one device pixel per pixel.
    QPaintDevice* device = rc.isEmpty() ? nullptr : StoreDevice(m_pWidget);
    if (device == nullptr || device->devType() != QInternal::Image)
        return std::nullopt;
    auto* pixels = static_cast<QImage*>(device);
    const QRect at = rc.translated(m_pWidget->mapTo(m_pWidget->window(), QPoint(0, 0)));
    // Opaque premultiplied pixels are laid out as 32-bit ones: what is drawn here is opaque.
    const bool plain = pixels->format() == QImage::Format_RGB32 ||
                       pixels->format() == QImage::Format_ARGB32_Premultiplied;
    if (!plain || pixels->devicePixelRatio() != 1.0 || !pixels->rect().contains(at))
        return std::nullopt;
    const qsizetype line = pixels->bytesPerLine();
    return QImage(pixels->bits() + at.y() * line + at.x() * 4, at.width(), at.height(), line,
                  QImage::Format_RGB32);
}

QRect CWndImpl::ShownRect() const
{
    if (!m_pWidget || !m_pWidget->isVisible())
        return QRect();
    const QWidget* top = m_pWidget->window();
    QRect shown(m_pWidget->mapTo(top, QPoint(0, 0)), m_pWidget->size());
    for (const QWidget* w = m_pWidget->parentWidget(); w != nullptr && w != top; w = w->parentWidget())
        shown &= QRect(w->mapTo(top, QPoint(0, 0)), w->size());
    return (shown & top->rect()).translated(-m_pWidget->mapTo(top, QPoint(0, 0)));
}

void CWndImpl::OnSurfaceDrawn(const RECT& rc)
{
    // Drawing during a paint shows with it; drawing outside one shows at once, as on the screen.
    if (!m_pWidget || m_pPaint != nullptr || rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    const QRect drawn(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    if (!m_image.isNull()) {
        m_pWidget->update(drawn);
        return;
    }
    const QRect shown = drawn & ShownRect();
    QWidget* top = m_pWidget->window();
    if (QBackingStore* store = top->backingStore(); store != nullptr && StorePixels(shown))
        store->flush(shown.translated(m_pWidget->mapTo(top, QPoint(0, 0))), top->windowHandle());
}

void CWndImpl::PaintNow()
{
    // The toolkit paints what it can now: the whole window's invalid parts, parents first.
    if (m_pWidget && m_pWidget->isVisible())
        if (KpTopWidget* top = KpTopOf(m_pWidget))
            top->PaintNow();
    SendPaintsLeft();
}

void CWndImpl::SendPaintsLeft()
{
    if (!m_bRedraw || !m_pWidget)
        return;
    QPointer<CWndImpl> guard(this);
    if (!m_rcInvalid.isEmpty()) {
        // What shows the toolkit painted; the rest is covered, and valid as on Windows. A window
        // hidden or not on the screen yet gets its WM_PAINT all the same, as UpdateWindow sends
        // it: it draws where the window shows, if anywhere.
        const QWindow* handle = m_pWidget->window()->windowHandle();
        const bool painted = m_pWidget->isVisible() && handle != nullptr && handle->isExposed();
        if (!painted && m_pClass->PaintsThroughMessages(this))
            Send(WM_PAINT);
        if (guard.isNull() || !IsLive(this))
            return;
        Validate(); // a handler that painted nothing still validates, as a loop would spin
    }
    for (CWndImpl* c : Children())
        if (IsLive(c) && c->m_pWidget && !c->m_pWidget->isHidden())
            c->SendPaintsLeft();
}
