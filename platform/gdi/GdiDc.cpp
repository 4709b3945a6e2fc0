/*
 * Creates, configures and destroys device contexts that draw into the 32-bit pixels of a QImage,
 * and wraps them in the CDC class. A context is bound to its image by SetTarget, which works out
 * the clip and the pixel address, and the mapping functions turn logical coordinates into device
 * pixels for it. Selected objects are counted: selecting or saving one retains it, and replacing,
 * restoring or destroying releases it. CDC setters write to the output context and to the
 * attribute context when the two differ, while getters mostly read the attribute side. DeleteDC is
 * what reports a finished drawing to the surface.
 */
#include "platform/gdi/CDC.h"
#include "platform/gdi/CDrawSurface.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/private/GdiPrivate.h"

#include <QImage>

#include <sys/mman.h>

#include <cmath>
#include <utility>

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
// The cast comes before the products, so the whole size is computed as size_t: 1280 * 1024 * 4 =
// 5,242,880 bytes.
constexpr size_t kScreenBytes = static_cast<size_t>(kScreenWidth) * kScreenHeight * 4;

// The 1 x 1 monochrome bitmap a fresh memory context holds.
KpBitmap* StockBitmap()
{
    // Built once on the first call and then shared by every memory context. The stock mark exempts
    // it from the rule in SelectObject that a bitmap sits in one context at a time.
    static KpBitmap* bm = [] {
        KpBitmap* b = kpgdi::MakeBitmap(1, 1, true);
        b->stock = true;
        return b;
    }();
    return bm;
}

// The image is made on the first request, so asking for the surface alone costs no pixel memory.
class CScreenSurface : public CDrawSurface {
public:
    QImage* GetSurfaceImage() override
    {
        if (m_image.isNull()) {
            // Screen contexts mostly only describe the display (compatible bitmaps, DIB
            // conversions): zero pages from the system are black and take memory only where
            // something really draws.
            void* bits = ::mmap(nullptr, kScreenBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (bits != MAP_FAILED) {
                // The QImage takes over the mapping: its cleanup function unmaps the pages when
                // the last image sharing them goes away, so nothing else may unmap them.
                m_image = QImage(
                    static_cast<uchar*>(bits), kScreenWidth, kScreenHeight, kScreenWidth * 4, QImage::Format_RGB32,
                    [](void* p) { ::munmap(p, kScreenBytes); }, bits);
            } else {
                // QImage leaves new pixels uninitialised, so this path has to paint the black that
                // the mapped pages already have.
                m_image = QImage(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
                m_image.fill(0xFF000000u);
            }
        }
        return &m_image;
    }

private:
    QImage m_image;
};

// A borrowed pointer: nothing here deletes the provider, so whoever sets it keeps it alive until
// it is replaced.
CWindowSurfaceProvider* g_pProvider = nullptr;

// Divides to the nearest integer, with halves going away from zero: 7 / 2 gives (7 + 1) / 2 = 4
// and -7 / 2 gives -4. The symmetry keeps mirrored coordinates mirrored, which plain truncation
// after adding half would not. A zero divisor yields 0 instead of trapping.
long long RoundDiv(long long num, long long den)
{
    if (den == 0)
        return 0;
    // Moving the sign to the numerator lets the rounding below assume a positive divisor: 7 / -2
    // becomes -7 / 2.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
}

} // namespace

// The bitmap is not chosen here: CreateCompatibleDC adds one afterwards, while a surface context
// draws straight into the image of its surface.
KpDeviceContext::KpDeviceContext()
{
    st.pen = static_cast<KpPen*>(kpgdi::StockObject(BLACK_PEN));
    st.brush = static_cast<KpBrush*>(kpgdi::StockObject(WHITE_BRUSH));
    st.font = static_cast<KpFont*>(kpgdi::StockObject(SYSTEM_FONT));
    st.palette = static_cast<KpPalette*>(kpgdi::StockObject(DEFAULT_PALETTE));
}

KpDeviceContext::~KpDeviceContext()
{
    kpgdi::DestroyPrintJob(this);
    // Pixels drawn into a DIB section live in its image until they are copied back to its raw
    // bits. This must come before Release, which may free the bitmap.
    if (bitmap && bitmap->dib)
        bitmap->SyncToRaw();
    kpgdi::Release(bitmap);
    kpgdi::Release(st.pen);
    kpgdi::Release(st.brush);
    kpgdi::Release(st.font);
    kpgdi::Release(st.palette);
    // Each saved level holds references of its own, taken in SaveDC, so levels that were never
    // restored have to give them back here.
    for (const KpDcState& s : saved) {
        kpgdi::Release(s.pen);
        kpgdi::Release(s.brush);
        kpgdi::Release(s.font);
        kpgdi::Release(s.palette);
    }
    // The CDC outlives its context in this case, so its pointers are cleared to keep it from using
    // a dead handle. Each is tested separately because the CDC may have a different context in the
    // other role.
    if (permanent) {
        if (permanent->m_hAttribDC == this)
            permanent->m_hAttribDC = nullptr;
        if (permanent->m_hDC == this)
            permanent->m_hDC = nullptr;
    }
    // The temporary CDC is destroyed together with this context. With its handle already null, its
    // destructor does not try to delete the context a second time.
    if (temp) {
        temp->m_hDC = nullptr;
        temp->m_hAttribDC = nullptr;
    }
}

namespace kpgdi {

// On a monochrome context the colour is reduced through ToMono, so what is written matches what a
// one-bit bitmap can hold.
std::uint32_t DevicePixel(const KpDeviceContext* dc, COLORREF c)
{
    const std::uint32_t px = ToPixel(c);
    return dc->IsMono() ? ToMono(px) : px;
}

// Subtracts the window origin, scales by viewport over window extent, then adds the viewport
// origin. With window origin 10, viewport origin 5, window extent 100 and viewport extent 50, x =
// 31 gives 21 * 50 / 100 = 10.5, rounded to 11, plus 5 = 16. MM_TEXT needs only the shift. The
// products are taken in 64 bits because two large 32-bit factors would overflow.
POINT ToDevice(const KpDeviceContext* dc, int x, int y)
{
    const KpDcState& s = dc->st;
    if (s.mapMode == MM_TEXT)
        return POINT{x - s.windowOrg.x + s.viewportOrg.x, y - s.windowOrg.y + s.viewportOrg.y};
    return POINT{
        static_cast<LONG>(RoundDiv(static_cast<long long>(x - s.windowOrg.x) * s.viewportExt.cx, s.windowExt.cx) +
                          s.viewportOrg.x),
        static_cast<LONG>(RoundDiv(static_cast<long long>(y - s.windowOrg.y) * s.viewportExt.cy, s.windowExt.cy) +
                          s.viewportOrg.y)};
}

// The inverse of ToDevice, with the two extents and the two origins swapped. Rounding means a
// round trip need not return the starting value: at half scale with zero origins, 31 maps to 16
// and 16 maps back to 32.
POINT ToLogical(const KpDeviceContext* dc, int x, int y)
{
    const KpDcState& s = dc->st;
    if (s.mapMode == MM_TEXT)
        return POINT{x - s.viewportOrg.x + s.windowOrg.x, y - s.viewportOrg.y + s.windowOrg.y};
    return POINT{
        static_cast<LONG>(RoundDiv(static_cast<long long>(x - s.viewportOrg.x) * s.windowExt.cx, s.viewportExt.cx) +
                          s.windowOrg.x),
        static_cast<LONG>(RoundDiv(static_cast<long long>(y - s.viewportOrg.y) * s.windowExt.cy, s.viewportExt.cy) +
                          s.windowOrg.y)};
}

// Scales a length, not a position, so the origins play no part. The sign of the extents is kept:
// with a viewport extent of -1 against a window extent of 1, a length of 10 becomes -10.
int ScaleX(const KpDeviceContext* dc, int n)
{
    const KpDcState& s = dc->st;
    return s.mapMode == MM_TEXT
               ? n
               : static_cast<int>(RoundDiv(static_cast<long long>(n) * s.viewportExt.cx, s.windowExt.cx));
}

int ScaleY(const KpDeviceContext* dc, int n)
{
    const KpDcState& s = dc->st;
    return s.mapMode == MM_TEXT
               ? n
               : static_cast<int>(RoundDiv(static_cast<long long>(n) * s.viewportExt.cy, s.windowExt.cy));
}

// Points the context at an image whose top left pixel lies at device position origin, and derives
// clip, stride and address from it. A null image clears them all together, which leaves the
// context without pixels to draw on. It must be called again whenever the image's pixel storage is
// replaced, since the address is cached.
void SetTarget(KpDeviceContext* dc, QImage* image, QPoint origin)
{
    dc->target = image && !image->isNull() ? image : nullptr;
    dc->origin = dc->target ? origin : QPoint();
    dc->baseClip = dc->target ? image->rect().translated(dc->origin) : QRect();
    // The stride counts pixels, not bytes, so the image must have a 32-bit format.
    dc->stride = dc->target ? image->bytesPerLine() / 4 : 0;
    // Rows and columns count in device pixels: the first row's address is where device pixel
    // (0, 0) would lie, outside the image when the origin is not (0, 0); only pixels inside the
    // clip, and so inside the image, are ever reached through it.
    const auto first = dc->target ? reinterpret_cast<std::uintptr_t>(image->bits()) : 0;
    // For a 100 pixel wide image at origin (20, 10) this is (10 * 100 + 20) * 4 = 4080 bytes, so
    // device pixel (20, 10) lands exactly on the first byte of the image.
    const auto before = static_cast<std::intptr_t>(dc->origin.y() * dc->stride + dc->origin.x()) * 4;
    dc->bits = dc->target ? reinterpret_cast<std::uint32_t*>(first - before) : nullptr;
}

} // namespace kpgdi

// Contexts.

HDC CreateCompatibleDC(HDC hDC)
{
    // Only the resolution is taken over from the given context; colours, mapping and selected
    // objects start at their defaults. The drawing area is a single pixel until the caller selects
    // a bitmap.
    auto* dc = new KpDeviceContext();
    dc->kind = KpDcKind::Memory;
    if (hDC) {
        dc->logPixelsX = hDC->logPixelsX;
        dc->logPixelsY = hDC->logPixelsY;
    }
    dc->bitmap = StockBitmap();
    kpgdi::Retain(dc->bitmap);
    kpgdi::SetTarget(dc, &dc->bitmap->image);
    return dc;
}

HDC CreateSurfaceDC(CDrawSurface* pSurface, const RECT* prcClip)
{
    QImage* pImage = pSurface ? pSurface->GetSurfaceImage() : nullptr;
    auto* dc = new KpDeviceContext();
    dc->kind = KpDcKind::Window;
    // Set before the early return below, so that DeleteDC still calls OnSurfaceDrawn for a context
    // that has no target.
    dc->surface = pSurface;
    // A surface that could not be made, or one beyond the bound, still gets a context: it takes
    // every call and draws nothing, so no caller has to test for it.
    if (!pImage || pImage->isNull() || pImage->width() > kMaxBitmapSide || pImage->height() > kMaxBitmapSide)
        return dc;
    kpgdi::SetTarget(dc, pImage, pSurface->GetSurfaceOrigin());
    // The clip is given in device pixels, like baseClip. A RECT excludes its right and bottom
    // edges while a QRect built from two points includes them, hence the - 1: right = 10 makes
    // column 9 the last.
    if (prcClip)
        dc->baseClip &= QRect(QPoint(prcClip->left, prcClip->top), QPoint(prcClip->right - 1, prcClip->bottom - 1));
    return dc;
}

// Destroys the context, telling a window surface first which area it may have to show. The area is
// the clip at this moment, not a record of what was drawn.
BOOL DeleteDC(HDC hDC)
{
    if (!hDC)
        return FALSE;
    if (hDC->kind == KpDcKind::Window && hDC->surface) {
        // Read while the context is still alive. QRect's right and bottom are inclusive, so one is
        // added to get the exclusive edges of a RECT; an empty clip is reported as an all-zero
        // RECT.
        const QRect r = hDC->Clip();
        hDC->surface->OnSurfaceDrawn(r.isEmpty() ? RECT{0, 0, 0, 0}
                                                 : RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    }
    delete hDC;
    return TRUE;
}

void SetWindowSurfaceProvider(CWindowSurfaceProvider* pProvider) { g_pProvider = pProvider; }
CWindowSurfaceProvider* GetWindowSurfaceProvider() { return g_pProvider; }

// The surface lives until the program ends, so contexts may keep the pointer without owning it.
CDrawSurface* GetScreenSurface()
{
    static CScreenSurface screen;
    return &screen;
}

namespace kpgdi {
int PrinterCaps(const KpDeviceContext* dc, int nIndex);
}

int GetDeviceCaps(HDC hDC, int nIndex)
{
    if (!hDC)
        return 0;
    if (hDC->kind == KpDcKind::Printer)
        return kpgdi::PrinterCaps(hDC, nIndex);
    // A window context reports its target's size as the physical size; other contexts, and one
    // without a target, report the screen's. HORZRES and VERTRES give the screen size for both.
    const int w = hDC->kind == KpDcKind::Window && hDC->target ? hDC->target->width() : kScreenWidth;
    const int h = hDC->kind == KpDcKind::Window && hDC->target ? hDC->target->height() : kScreenHeight;
    switch (nIndex) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return kScreenWidth;
    case VERTRES: return kScreenHeight;
    // Millimetres from pixels and resolution: at 96 pixels per inch, 1280 * 25.4 / 96 = 338.67,
    // which rounds to 339.
    case HORZSIZE: return static_cast<int>(std::lround(kScreenWidth * 25.4 / hDC->logPixelsX));
    case VERTSIZE: return static_cast<int>(std::lround(kScreenHeight * 25.4 / hDC->logPixelsY));
    case BITSPIXEL: return hDC->IsMono() ? 1 : 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX: return hDC->logPixelsX;
    case LOGPIXELSY: return hDC->logPixelsY;
    case SIZEPALETTE: return 0;
    case PHYSICALWIDTH: return w;
    case PHYSICALHEIGHT: return h;
    default: return 0;
    }
}

// Puts an object into the slot for its kind and returns what was there, so the caller can put it
// back later. Null means nothing changed, which includes an object already marked for deletion.
HGDIOBJ SelectObject(HDC hDC, HGDIOBJ h)
{
    if (!hDC || !h || h == HGDI_ERROR || h->deletePending)
        return nullptr;
    KpDcState& s = hDC->st;
    // An old object whose deletion was pending is freed here; the caller then gets the default.
    auto swap = [&](auto*& slot, auto* obj, int stockIndex) -> HGDIOBJ {
        auto* old = slot;
        // The new object is retained before the old one is released.
        kpgdi::Retain(obj);
        slot = obj;
        // Worked out before Release, because afterwards the old object may no longer exist. A
        // count of one means that this slot holds the last selection.
        const bool freed = old && old->deletePending && old->selectCount == 1 && !old->stock;
        kpgdi::Release(old);
        return freed ? kpgdi::StockObject(stockIndex) : old;
    };
    switch (h->kind) {
    case KpObjKind::Pen: return swap(s.pen, static_cast<KpPen*>(h), BLACK_PEN);
    case KpObjKind::Brush: return swap(s.brush, static_cast<KpBrush*>(h), WHITE_BRUSH);
    case KpObjKind::Font: return swap(s.font, static_cast<KpFont*>(h), SYSTEM_FONT);
    case KpObjKind::Palette: return swap(s.palette, static_cast<KpPalette*>(h), DEFAULT_PALETTE);
    case KpObjKind::Bitmap: {
        // Only memory contexts draw into a selectable bitmap; the pixels of the other kinds are
        // fixed when they are made.
        if (hDC->kind != KpDcKind::Memory)
            return nullptr;
        auto* bm = static_cast<KpBitmap*>(h);
        if (bm == hDC->bitmap)
            return bm;
        if (bm->selectCount > 0 && !bm->stock) // a bitmap is selected into one context at a time
            return nullptr;
        KpBitmap* old = hDC->bitmap;
        // A DIB section has raw bits that the caller may read or write directly beside the image
        // used for drawing. On the way out the drawn pixels go to the raw bits, and on the way in
        // the raw bits are loaded into the image.
        if (old && old->dib)
            old->SyncToRaw();
        if (bm->dib)
            bm->SyncFromRaw();
        kpgdi::Retain(bm);
        hDC->bitmap = bm;
        // The context still points at the old bitmap's pixels, so it has to be rebound before the
        // Release below can free them.
        kpgdi::SetTarget(hDC, &bm->image);
        // The clip was set for the old bitmap's area, so the new one starts with its whole area
        // open.
        hDC->st.hasUserClip = false;
        const bool freed = old && old->deletePending && old->selectCount == 1 && !old->stock;
        kpgdi::Release(old);
        return freed ? StockBitmap() : old;
    }
    }
    return nullptr;
}

HPALETTE SelectPalette(HDC hDC, HPALETTE hPalette, BOOL) { return SelectObject(hDC, hPalette); }
// Drawing goes straight to 32-bit pixels, so no palette entries ever need mapping and the count is
// 0.
UINT RealizePalette(HDC) { return 0; }

COLORREF SetBkColor(HDC hDC, COLORREF c)
{
    if (!hDC)
        return CLR_INVALID;
    const COLORREF old = hDC->st.bkColor;
    // Only the three colour bytes are kept; flags in the top byte of a COLORREF are dropped.
    hDC->st.bkColor = c & 0xFFFFFF;
    return old;
}

COLORREF SetTextColor(HDC hDC, COLORREF c)
{
    if (!hDC)
        return CLR_INVALID;
    const COLORREF old = hDC->st.textColor;
    hDC->st.textColor = c & 0xFFFFFF;
    return old;
}

int SetBkMode(HDC hDC, int nMode)
{
    if (!hDC || (nMode != OPAQUE && nMode != TRANSPARENT))
        return 0;
    const int old = hDC->st.bkMode;
    hDC->st.bkMode = nMode;
    return old;
}

// CDC: handles, attributes and mapping.

IMPLEMENT_DYNCREATE(CDC, CObject)

CDC::~CDC()
{
    // A temporary wrapper belongs to its context and must not delete it; only a CDC that was
    // attached does. Detach runs first, so the dying context finds no permanent wrapper to clear.
    if (m_hDC && m_hDC->temp.get() != this)
        ::DeleteDC(Detach());
}

// Returns the attached CDC if there is one, otherwise a temporary wrapper made on first use and
// kept by the context. Repeated calls therefore give the same pointer, which is valid only as long
// as the context.
CDC* CDC::FromHandle(HDC hDC)
{
    if (!hDC)
        return nullptr;
    if (hDC->permanent)
        return hDC->permanent;
    if (!hDC->temp) {
        hDC->temp = std::make_unique<CDC>();
        hDC->temp->m_hDC = hDC;
        hDC->temp->m_hAttribDC = hDC;
        hDC->temp->m_bPrinting = hDC->kind == KpDcKind::Printer;
    }
    return hDC->temp.get();
}

// Takes ownership of the handle and uses it for both output and attributes. It fails on a CDC that
// already has an output context, so the earlier handle is not lost.
BOOL CDC::Attach(HDC hDC)
{
    if (!hDC || m_hDC)
        return FALSE;
    m_hDC = hDC;
    m_hAttribDC = hDC;
    hDC->permanent = this;
    return TRUE;
}

// Gives ownership back to the caller, who must then delete the handle. The attribute context is
// dropped as well, even if it was a different one.
HDC CDC::Detach()
{
    HDC h = m_hDC;
    if (h && h->permanent == this)
        h->permanent = nullptr;
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
    return h;
}

namespace {

BOOL AttachNewDC(CDC* dc, HDC h)
{
    if (dc->Attach(h))
        return TRUE;
    // Attach refuses when the CDC already holds a context. The new one then has no owner and is
    // deleted here, while the held one stays in place.
    if (h)
        ::DeleteDC(h);
    return FALSE;
}

} // namespace

BOOL CDC::CreateCompatibleDC(CDC* pDC) { return AttachNewDC(this, ::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr)); }

BOOL CDC::CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const DEVMODE* lpInitData)
{
    return AttachNewDC(this, ::CreateDC(lpszDriverName, lpszDeviceName, lpszOutput, lpInitData));
}

BOOL CDC::DeleteDC()
{
    // A temporary wrapper does not own its context, so it may not delete it.
    if (!m_hDC || m_hDC->temp.get() == this)
        return FALSE;
    return ::DeleteDC(Detach());
}

// Pushes a copy of the state and returns its level, counted from 1. The copy holds plain pointers,
// so each object is retained to outlive a deletion while the level exists. The selected bitmap is
// kept outside the state and is therefore neither saved nor restored.
int CDC::SaveDC()
{
    HDC dc = Attr();
    if (!dc)
        return 0;
    const KpDcState& s = dc->st;
    kpgdi::Retain(s.pen);
    kpgdi::Retain(s.brush);
    kpgdi::Retain(s.font);
    kpgdi::Retain(s.palette);
    dc->saved.push_back(s);
    return static_cast<int>(dc->saved.size());
}

BOOL CDC::RestoreDC(int nSavedDC)
{
    HDC dc = Attr();
    if (!dc || dc->saved.empty())
        return FALSE;
    const int n = static_cast<int>(dc->saved.size());
    // Positive numbers name a level and negative ones count back from the latest. With three
    // levels, -1 gives index 2 and 1 gives index 0; 0 gives -1 and is refused.
    const int index = nSavedDC < 0 ? n + nSavedDC : nSavedDC - 1;
    if (index < 0 || index >= n)
        return FALSE;
    KpDcState& s = dc->st;
    kpgdi::Release(s.pen);
    kpgdi::Release(s.brush);
    kpgdi::Release(s.font);
    kpgdi::Release(s.palette);
    // The references held by the saved level pass to the current state, so this level is neither
    // retained nor released. The levels above it are discarded and do have to be released.
    s = dc->saved[static_cast<size_t>(index)];
    for (int i = index + 1; i < n; ++i) {
        const KpDcState& d = dc->saved[static_cast<size_t>(i)];
        kpgdi::Release(d.pen);
        kpgdi::Release(d.brush);
        kpgdi::Release(d.font);
        kpgdi::Release(d.palette);
    }
    dc->saved.resize(static_cast<size_t>(index));
    return TRUE;
}

int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(Attr(), nIndex); }

namespace {

// Selects into both contexts, or once when they are the same one. The attribute context goes last,
// so its previous object is the one returned.
template <typename W>
W* Select(CDC* dc, HGDIOBJ h)
{
    HGDIOBJ old = nullptr;
    if (dc->m_hDC && dc->m_hDC != dc->m_hAttribDC)
        old = ::SelectObject(dc->m_hDC, h);
    if (dc->m_hAttribDC)
        old = ::SelectObject(dc->m_hAttribDC, h);
    return static_cast<W*>(CGdiObject::FromHandle(old));
}

} // namespace

CPen* CDC::SelectObject(CPen* p) { return p ? Select<CPen>(this, p->m_hObject) : nullptr; }
CBrush* CDC::SelectObject(CBrush* p) { return p ? Select<CBrush>(this, p->m_hObject) : nullptr; }
CFont* CDC::SelectObject(CFont* p) { return p ? Select<CFont>(this, p->m_hObject) : nullptr; }
CGdiObject* CDC::SelectObject(CGdiObject* p) { return p ? Select<CGdiObject>(this, p->m_hObject) : nullptr; }
CGdiObject* CDC::SelectStockObject(int nIndex) { return Select<CGdiObject>(this, GetStockObject(nIndex)); }
CPalette* CDC::SelectPalette(CPalette* p, BOOL) { return p ? Select<CPalette>(this, p->m_hObject) : nullptr; }

CBitmap* CDC::SelectObject(CBitmap* p)
{
    // Bitmaps go only into the output context: one bitmap fits one context.
    if (!p || !m_hDC)
        return nullptr;
    return CBitmap::FromHandle(::SelectObject(m_hDC, p->m_hObject));
}

CPen* CDC::GetCurrentPen() const { return Attr() ? CPen::FromHandle(Attr()->st.pen) : nullptr; }
CBrush* CDC::GetCurrentBrush() const { return Attr() ? CBrush::FromHandle(Attr()->st.brush) : nullptr; }
CFont* CDC::GetCurrentFont() const { return Attr() ? CFont::FromHandle(Attr()->st.font) : nullptr; }
CPalette* CDC::GetCurrentPalette() const { return Attr() ? CPalette::FromHandle(Attr()->st.palette) : nullptr; }
// Reads the output context, unlike its neighbours, because that is where SelectObject puts a
// bitmap.
CBitmap* CDC::GetCurrentBitmap() const { return m_hDC ? CBitmap::FromHandle(m_hDC->bitmap) : nullptr; }

namespace {

// Sets an attribute on the output context (when it differs) and on the attribute context, and
// returns the attribute context's old value, as the framework does.
template <typename T, typename F>
T SetBoth(CDC* dc, T fail, F&& set)
{
    // This value comes back unchanged when the CDC has no context at all.
    T old = fail;
    if (dc->m_hDC && dc->m_hDC != dc->m_hAttribDC)
        old = set(dc->m_hDC);
    if (dc->m_hAttribDC)
        old = set(dc->m_hAttribDC);
    return old;
}

} // namespace

COLORREF CDC::SetTextColor(COLORREF c)
{
    return SetBoth<COLORREF>(this, CLR_INVALID, [&](HDC h) { return ::SetTextColor(h, c); });
}
COLORREF CDC::GetTextColor() const { return Attr() ? Attr()->st.textColor : CLR_INVALID; }
COLORREF CDC::SetBkColor(COLORREF c)
{
    return SetBoth<COLORREF>(this, CLR_INVALID, [&](HDC h) { return ::SetBkColor(h, c); });
}
COLORREF CDC::GetBkColor() const { return Attr() ? Attr()->st.bkColor : CLR_INVALID; }
int CDC::SetBkMode(int n)
{
    return SetBoth<int>(this, 0, [&](HDC h) { return ::SetBkMode(h, n); });
}
int CDC::GetBkMode() const { return Attr() ? Attr()->st.bkMode : 0; }

UINT CDC::SetTextAlign(UINT n)
{
    return SetBoth<UINT>(this, GDI_ERROR, [&](HDC h) { return std::exchange(h->st.textAlign, n); });
}
UINT CDC::GetTextAlign() const { return Attr() ? Attr()->st.textAlign : GDI_ERROR; }

int CDC::SetROP2(int n)
{
    // Values outside the range are refused before either context is touched, so the two cannot end
    // up with different modes.
    if (n < R2_BLACK || n > R2_WHITE)
        return 0;
    return SetBoth<int>(this, 0, [&](HDC h) { return std::exchange(h->st.rop2, n); });
}
int CDC::GetROP2() const { return Attr() ? Attr()->st.rop2 : 0; }

int CDC::SetStretchBltMode(int n)
{
    if (n < BLACKONWHITE || n > HALFTONE)
        return 0;
    return SetBoth<int>(this, 0, [&](HDC h) { return std::exchange(h->st.stretchMode, n); });
}
int CDC::GetStretchBltMode() const { return Attr() ? Attr()->st.stretchMode : 0; }

int CDC::SetMapMode(int n)
{
    if (n != MM_TEXT && n != MM_ANISOTROPIC && n != MM_ISOTROPIC)
        return 0;
    return SetBoth<int>(this, 0, [&](HDC h) {
        const int old = std::exchange(h->st.mapMode, n);
        // The extent setters do nothing in MM_TEXT, so they are put back to 1:1 here. A later
        // switch to a scaled mode then starts without scaling instead of with old extents.
        if (n == MM_TEXT) {
            h->st.windowExt = SIZE{1, 1};
            h->st.viewportExt = SIZE{1, 1};
        }
        return old;
    });
}
int CDC::GetMapMode() const { return Attr() ? Attr()->st.mapMode : 0; }

CPoint CDC::SetWindowOrg(int x, int y)
{
    return SetBoth<CPoint>(this, CPoint(), [&](HDC h) { return CPoint(std::exchange(h->st.windowOrg, POINT{x, y})); });
}
CPoint CDC::GetWindowOrg() const { return Attr() ? CPoint(Attr()->st.windowOrg) : CPoint(); }
CPoint CDC::OffsetWindowOrg(int dx, int dy)
{
    // The shift starts from the attribute context's origin, and the result goes to both contexts.
    // An output context with a different origin is therefore brought into line, not moved by the
    // same amount.
    const CPoint old = GetWindowOrg();
    SetWindowOrg(old.x + dx, old.y + dy);
    return old;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    return SetBoth<CPoint>(this, CPoint(), [&](HDC h) {
        return CPoint(std::exchange(h->st.viewportOrg, POINT{x, y}));
    });
}
CPoint CDC::GetViewportOrg() const { return Attr() ? CPoint(Attr()->st.viewportOrg) : CPoint(); }
CPoint CDC::OffsetViewportOrg(int dx, int dy)
{
    const CPoint old = GetViewportOrg();
    SetViewportOrg(old.x + dx, old.y + dy);
    return old;
}

// In MM_TEXT the extents stay 1:1, as they do on Windows.
CSize CDC::SetWindowExt(int cx, int cy)
{
    return SetBoth<CSize>(this, CSize(), [&](HDC h) {
        const CSize old(h->st.windowExt);
        // A zero extent would become a divisor in one of the mapping directions, so it is ignored.
        // The current extent is returned either way, so the result does not show whether the
        // change was taken.
        if (h->st.mapMode != MM_TEXT && cx != 0 && cy != 0)
            h->st.windowExt = SIZE{cx, cy};
        return old;
    });
}
CSize CDC::GetWindowExt() const { return Attr() ? CSize(Attr()->st.windowExt) : CSize(); }

CSize CDC::SetViewportExt(int cx, int cy)
{
    return SetBoth<CSize>(this, CSize(), [&](HDC h) {
        const CSize old(h->st.viewportExt);
        if (h->st.mapMode != MM_TEXT && cx != 0 && cy != 0)
            h->st.viewportExt = SIZE{cx, cy};
        return old;
    });
}
CSize CDC::GetViewportExt() const { return Attr() ? CSize(Attr()->st.viewportExt) : CSize(); }

void CDC::LPtoDP(LPPOINT pts, int n) const
{
    if (!Attr() || !pts)
        return;
    for (int i = 0; i < n; ++i)
        pts[i] = kpgdi::ToDevice(Attr(), pts[i].x, pts[i].y);
}

// A RECT is laid out as two points, top left and bottom right, and each is mapped by itself. The
// corners are not put back in order, so a negative extent can leave left greater than right.
void CDC::LPtoDP(LPRECT r) const { LPtoDP(reinterpret_cast<LPPOINT>(r), 2); }

void CDC::LPtoDP(LPSIZE s) const
{
    if (Attr() && s)
        *s = SIZE{kpgdi::ScaleX(Attr(), s->cx), kpgdi::ScaleY(Attr(), s->cy)};
}

void CDC::DPtoLP(LPPOINT pts, int n) const
{
    if (!Attr() || !pts)
        return;
    for (int i = 0; i < n; ++i)
        pts[i] = kpgdi::ToLogical(Attr(), pts[i].x, pts[i].y);
}

void CDC::DPtoLP(LPRECT r) const { DPtoLP(reinterpret_cast<LPPOINT>(r), 2); }

void CDC::DPtoLP(LPSIZE s) const
{
    if (!Attr() || !s)
        return;
    const KpDcState& st = Attr()->st;
    if (st.mapMode == MM_TEXT)
        return;
    // The reverse of ScaleX and ScaleY: a size takes the extents but no origin. In MM_TEXT it has
    // already returned unchanged.
    s->cx = static_cast<LONG>(RoundDiv(static_cast<long long>(s->cx) * st.windowExt.cx, st.viewportExt.cx));
    s->cy = static_cast<LONG>(RoundDiv(static_cast<long long>(s->cy) * st.windowExt.cy, st.viewportExt.cy));
}

int CDC::GetClipBox(LPRECT lpRect) const
{
    // The clip belongs to drawing, so the output context is asked first and the attribute context
    // serves only when there is none.
    HDC dc = m_hDC ? m_hDC : m_hAttribDC;
    if (!dc || !lpRect)
        return ERROR_REGION;
    const QRect r = dc->Clip();
    if (r.isEmpty()) {
        *lpRect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    const POINT tl = kpgdi::ToLogical(dc, r.left(), r.top());
    // The step from inclusive to exclusive edges is taken in device pixels, before mapping. Adding
    // 1 after it would add a whole logical unit, whatever the scale.
    const POINT br = kpgdi::ToLogical(dc, r.right() + 1, r.bottom() + 1);
    *lpRect = RECT{tl.x, tl.y, br.x, br.y};
    return SIMPLEREGION;
}

// Narrows the user clip to a rectangle given in logical units. It is stored in device pixels, so
// later changes of origin or extent do not move it. Repeated calls can only shrink it;
// SelectClipRgn with null or selecting another bitmap removes it.
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    HDC dc = m_hDC;
    if (!dc)
        return ERROR_REGION;
    const POINT a = kpgdi::ToDevice(dc, x1, y1);
    const POINT b = kpgdi::ToDevice(dc, x2, y2);
    // A negative extent or swapped arguments can reverse the corners, so they are sorted first.
    // The far edges are exclusive: x from 10 to 20 covers pixels 10 to 19, and equal edges give an
    // empty clip.
    const QRect r(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                  QPoint(std::max(a.x, b.x) - 1, std::max(a.y, b.y) - 1));
    dc->st.userClip = dc->st.hasUserClip ? (dc->st.userClip & r) : r;
    dc->st.hasUserClip = true;
    return dc->Clip().isEmpty() ? NULLREGION : SIMPLEREGION;
}

int CDC::SelectClipRgn(std::nullptr_t)
{
    if (!m_hDC)
        return ERROR_REGION;
    // Only the user clip is lifted; the bounds set by SetTarget and CreateSurfaceDC remain.
    m_hDC->st.hasUserClip = false;
    return m_hDC->Clip().isEmpty() ? NULLREGION : SIMPLEREGION;
}

BOOL CDC::PtVisible(int x, int y) const
{
    if (!m_hDC)
        return FALSE;
    const POINT p = kpgdi::ToDevice(m_hDC, x, y);
    return m_hDC->Clip().contains(p.x, p.y);
}

BOOL CDC::RectVisible(LPCRECT lpRect) const
{
    if (!m_hDC || !lpRect)
        return FALSE;
    // The corners are mapped, sorted and made inclusive in the same way as in IntersectClipRect,
    // so both agree on which pixels a rectangle covers.
    const POINT a = kpgdi::ToDevice(m_hDC, lpRect->left, lpRect->top);
    const POINT b = kpgdi::ToDevice(m_hDC, lpRect->right, lpRect->bottom);
    const QRect r(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                  QPoint(std::max(a.x, b.x) - 1, std::max(a.y, b.y) - 1));
    return m_hDC->Clip().intersects(r);
}
