/*
 * Creates, describes and frees the pens, brushes, fonts and palettes behind GDI handles, and ties
 * the handles to their C++ wrappers. A handle is a pointer to a KpGdiObject, whose stock flag,
 * selection count and pending-delete flag together decide when it may be freed. Creation functions
 * return bare handles, which the wrapper classes take over through AttachNew. Going the other way,
 * FromHandle finds an object's permanent wrapper or gives it a temporary one that the object owns.
 * The object and its wrapper point at each other, so attaching, detaching and destruction must
 * keep both ends in step.
 */
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CGdiObject.h"
#include "platform/gdi/CPalette.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/private/GdiPrivate.h"

#include <array>
#include <cstring>

// Empties the wrappers that still point here. A permanent wrapper may outlive the object and must
// not keep a dangling handle; the temporary one is destroyed along with the object, and with a
// null handle its own destructor finds nothing to delete.
KpGdiObject::~KpGdiObject()
{
    if (temp)
        temp->m_hObject = nullptr;
    if (permanent)
        permanent->m_hObject = nullptr;
}

namespace {

// The stock flag makes DeleteObject and Release leave the object alone, so callers may treat a
// stock handle like one they made.
template <typename T>
T* MakeStock()
{
    auto* obj = new T();
    obj->stock = true;
    return obj;
}

KpGdiObject* MakeStockBrush(int style, COLORREF c)
{
    auto* b = MakeStock<KpBrush>();
    b->style = style;
    b->color = c;
    return b;
}

KpGdiObject* MakeStockPen(int style, COLORREF c)
{
    auto* p = MakeStock<KpPen>();
    p->style = style;
    p->color = c;
    return p;
}

KpGdiObject* MakeStockFont(const char* face, int height, int weight)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    // lf starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name stays
    // terminated even when it is cut.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    KpFont* f = kpgdi::MakeFont(lf);
    f->stock = true;
    return f;
}

// The stock objects live for the whole run: they are made on first use (fonts need the toolkit).
struct StockTable {
    std::array<KpGdiObject*, 18> objects{};
};

// The table holds plain pointers, so the objects are not destroyed with it at exit.
StockTable& Stock()
{
    static StockTable table;
    return table;
}

} // namespace

namespace kpgdi {

// Builds the object on first request and keeps it in its slot, so later calls return the same
// handle. Null for an index outside 0 to 17, or one inside that range that has no case below.
KpGdiObject* StockObject(int index)
{
    if (index < 0 || index >= 18)
        return nullptr;
    KpGdiObject*& slot = Stock().objects[static_cast<size_t>(index)];
    if (slot)
        return slot;
    switch (index) {
    case WHITE_BRUSH: slot = MakeStockBrush(BS_SOLID, RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: slot = MakeStockBrush(BS_SOLID, RGB(192, 192, 192)); break;
    case GRAY_BRUSH: slot = MakeStockBrush(BS_SOLID, RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: slot = MakeStockBrush(BS_SOLID, RGB(64, 64, 64)); break;
    case BLACK_BRUSH: slot = MakeStockBrush(BS_SOLID, RGB(0, 0, 0)); break;
    case NULL_BRUSH: slot = MakeStockBrush(BS_NULL, 0); break;
    case WHITE_PEN: slot = MakeStockPen(PS_SOLID, RGB(255, 255, 255)); break;
    case BLACK_PEN: slot = MakeStockPen(PS_SOLID, RGB(0, 0, 0)); break;
    case NULL_PEN: slot = MakeStockPen(PS_NULL, 0); break;
    // Numbers that share a case still have a slot each, so they give equal fonts but distinct
    // handles.
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: slot = MakeStockFont("Courier New", 16, FW_NORMAL); break;
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT: slot = MakeStockFont("MS Sans Serif", -11, FW_NORMAL); break;
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: slot = MakeStockFont("System", 16, FW_BOLD); break;
    case DEFAULT_PALETTE: {
        auto* pal = MakeStock<KpPalette>();
        // CreateHalftonePalette splits this table after the tenth entry, so both the order and the
        // count of 20 matter to it.
        static const BYTE kVga[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                         {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                         {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                         {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                         {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
        for (const auto& c : kVga)
            pal->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
        slot = pal;
        break;
    }
    default: return nullptr;
    }
    return slot;
}

void Retain(KpGdiObject* obj)
{
    if (obj)
        ++obj->selectCount;
}

// Undoes one Retain and completes a delete that DeleteObject had to put off. An object selected
// twice and then deleted goes from 2 to 1 and survives, then from 1 to 0 and is freed.
void Release(KpGdiObject* obj)
{
    if (!obj)
        return;
    if (--obj->selectCount <= 0 && obj->deletePending && !obj->stock)
        delete obj;
}

} // namespace kpgdi

HGDIOBJ GetStockObject(int nIndex) { return kpgdi::StockObject(nIndex); }

// TRUE means the request was accepted, not that the memory is gone: a stock object stays, and a
// selected one is only marked, to be freed by the last Release.
BOOL DeleteObject(HGDIOBJ hObject)
{
    if (!hObject || hObject == HGDI_ERROR)
        return FALSE;
    if (hObject->stock)
        return TRUE;
    if (hObject->selectCount > 0) {
        hObject->deletePending = true;
        return TRUE;
    }
    delete hObject;
    return TRUE;
}

int GetObject(HGDIOBJ h, int nCount, LPVOID lpObject)
{
    // An object waiting for its last Release already counts as deleted for callers.
    if (!h || h == HGDI_ERROR || h->deletePending)
        return 0;
    // Without a buffer the result is the size needed. A short buffer gets only the leading bytes
    // that fit, and a count of zero or less copies nothing and returns 0.
    auto copyOut = [&](const void* src, int size) {
        if (!lpObject)
            return size;
        const int n = nCount < size ? nCount : size;
        if (n <= 0)
            return 0;
        std::memcpy(lpObject, src, static_cast<size_t>(n));
        return n;
    };
    switch (h->kind) {
    case KpObjKind::Pen: {
        const auto* p = static_cast<KpPen*>(h);
        LOGPEN lp{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color};
        return copyOut(&lp, sizeof lp);
    }
    case KpObjKind::Brush: {
        const auto* b = static_cast<KpBrush*>(h);
        LOGBRUSH lb{static_cast<UINT>(b->style), b->color, 0};
        return copyOut(&lb, sizeof lb);
    }
    case KpObjKind::Font: return copyOut(&static_cast<KpFont*>(h)->lf, sizeof(LOGFONT));
    case KpObjKind::Palette: {
        // A palette reports only its number of entries, as a WORD; the colours come from
        // GetPaletteEntries.
        const WORD n = static_cast<WORD>(static_cast<KpPalette*>(h)->entries.size());
        return copyOut(&n, sizeof n);
    }
    case KpObjKind::Bitmap: {
        const auto* bm = static_cast<KpBitmap*>(h);
        DIBSECTION ds{};
        ds.dsBm.bmType = 0;
        ds.dsBm.bmWidth = bm->Width();
        ds.dsBm.bmHeight = bm->Height();
        ds.dsBm.bmPlanes = 1;
        if (bm->dib) {
            ds.dsBm.bmBitsPixel = static_cast<WORD>(bm->bpp);
            ds.dsBm.bmWidthBytes = bm->rowBytes;
            ds.dsBm.bmBits = bm->raw;
            ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
            ds.dsBmih.biWidth = bm->Width();
            // A negative height is how a BITMAPINFOHEADER marks rows stored from the top down.
            ds.dsBmih.biHeight = bm->topDown ? -bm->Height() : bm->Height();
            ds.dsBmih.biPlanes = 1;
            ds.dsBmih.biBitCount = static_cast<WORD>(bm->bpp);
            ds.dsBmih.biCompression = BI_RGB;
            ds.dsBmih.biSizeImage = static_cast<DWORD>(bm->rowBytes * bm->Height());
            ds.dsBmih.biClrUsed = static_cast<DWORD>(bm->colorTable.size());
        } else {
            ds.dsBm.bmBitsPixel = bm->mono ? 1 : 32;
            // Monochrome rows are padded to whole 16-bit words: a width of 17 gives (17 + 15) / 16
            // * 2 = 4 bytes.
            ds.dsBm.bmWidthBytes = bm->mono ? (bm->Width() + 15) / 16 * 2 : bm->Width() * 4;
        }
        // A DIB section yields the full DIBSECTION only if the buffer can hold it, or if just the
        // size is asked. With a smaller buffer the caller gets the plain BITMAP part.
        if (bm->dib && (nCount >= static_cast<int>(sizeof(DIBSECTION)) || !lpObject))
            return copyOut(&ds, sizeof ds);
        return copyOut(&ds.dsBm, sizeof ds.dsBm);
    }
    }
    return 0;
}

HPEN CreatePen(int nStyle, int nWidth, COLORREF crColor)
{
    auto* p = new KpPen();
    p->style = nStyle;
    // Widths of zero or below become 1, so a pen always has a positive width.
    p->width = nWidth < 1 ? 1 : nWidth;
    p->color = crColor & 0xFFFFFF;
    return p;
}

HBRUSH CreateSolidBrush(COLORREF crColor)
{
    auto* b = new KpBrush();
    b->color = crColor & 0xFFFFFF;
    return b;
}

HFONT CreateFontIndirect(const LOGFONT* lpLogFont) { return lpLogFont ? kpgdi::MakeFont(*lpLogFont) : nullptr; }

HPALETTE CreatePalette(const LOGPALETTE* lpLogPalette)
{
    // An empty palette is refused. The entries of any other are copied, so the caller's LOGPALETTE
    // may go afterwards.
    if (!lpLogPalette || lpLogPalette->palNumEntries == 0)
        return nullptr;
    auto* pal = new KpPalette();
    pal->entries.assign(lpLogPalette->palPalEntry, lpLogPalette->palPalEntry + lpLogPalette->palNumEntries);
    return pal;
}

HPALETTE CreateHalftonePalette(HDC)
{
    auto* pal = new KpPalette();
    // The stock palette is only read here; its entries are copied into the new one.
    const auto* def = static_cast<KpPalette*>(kpgdi::StockObject(DEFAULT_PALETTE));
    // The first and last ten system colours, a 6x6x6 cube, then greys to fill 256 entries.
    pal->entries.assign(def->entries.begin(), def->entries.begin() + 10);
    static const BYTE kLevels[6] = {0, 51, 102, 153, 204, 255};
    for (BYTE b : kLevels)
        for (BYTE g : kLevels)
            for (BYTE r : kLevels)
                pal->entries.push_back(PALETTEENTRY{r, g, b, 0});
    // 10 system colours and 216 cube colours make 226, so this adds 20 greys, from 8 up to 8 + 19
    // * 8 = 160. It stops at 246 to leave room for the last ten system colours.
    for (int i = 0; pal->entries.size() < 246; ++i) {
        const BYTE v = static_cast<BYTE>(8 + i * 8);
        pal->entries.push_back(PALETTEENTRY{v, v, v, 0});
    }
    pal->entries.insert(pal->entries.end(), def->entries.begin() + 10, def->entries.end());
    return pal;
}

// The wrappers.

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

CGdiObject::~CGdiObject() { DeleteObject(); }

namespace {

// Prefers the permanent wrapper; otherwise makes a temporary one once and keeps it in the object,
// so repeated calls return the same pointer, valid no longer than the object. The casts are
// unchecked: callers must first match W to the object's kind.
template <typename W>
W* WrapperOf(HGDIOBJ h)
{
    if (!h || h == HGDI_ERROR)
        return nullptr;
    if (h->permanent)
        return static_cast<W*>(h->permanent);
    if (!h->temp) {
        auto w = std::make_unique<W>();
        w->m_hObject = h;
        h->temp = std::move(w);
    }
    return static_cast<W*>(h->temp.get());
}

} // namespace

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h)
{
    if (!h || h == HGDI_ERROR)
        return nullptr;
    switch (h->kind) {
    case KpObjKind::Pen: return WrapperOf<CPen>(h);
    case KpObjKind::Brush: return WrapperOf<CBrush>(h);
    case KpObjKind::Font: return WrapperOf<CFont>(h);
    case KpObjKind::Bitmap: return WrapperOf<CBitmap>(h);
    case KpObjKind::Palette: return WrapperOf<CPalette>(h);
    }
    return nullptr;
}

// The typed FromHandle functions use As as a gate before the unchecked cast in WrapperOf, and
// return null when it fails.
CPen* CPen::FromHandle(HPEN h) { return kpgdi::As<KpPen>(h, KpObjKind::Pen) ? WrapperOf<CPen>(h) : nullptr; }
CBrush* CBrush::FromHandle(HBRUSH h)
{
    return kpgdi::As<KpBrush>(h, KpObjKind::Brush) ? WrapperOf<CBrush>(h) : nullptr;
}
CFont* CFont::FromHandle(HFONT h) { return kpgdi::As<KpFont>(h, KpObjKind::Font) ? WrapperOf<CFont>(h) : nullptr; }
CBitmap* CBitmap::FromHandle(HBITMAP h)
{
    return kpgdi::As<KpBitmap>(h, KpObjKind::Bitmap) ? WrapperOf<CBitmap>(h) : nullptr;
}
CPalette* CPalette::FromHandle(HPALETTE h)
{
    return kpgdi::As<KpPalette>(h, KpObjKind::Palette) ? WrapperOf<CPalette>(h) : nullptr;
}

// Fails if this wrapper already holds a handle, so nothing is silently dropped.
BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (!hObject || hObject == HGDI_ERROR || m_hObject)
        return FALSE;
    // A temporary wrapper that was detached must not become the permanent one, since the object
    // already owns it.
    if (hObject->temp.get() == this)
        return FALSE;
    m_hObject = hObject;
    // A stock object is shared and may sit in several wrappers at once, so it records none of them
    // as its permanent wrapper.
    if (!hObject->stock)
        hObject->permanent = this;
    return TRUE;
}

// The object lives on and the caller becomes responsible for it. The back pointer is cleared only
// if it names this wrapper.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    if (h && h->permanent == this)
        h->permanent = nullptr;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    if (m_hObject->temp.get() == this) // a temporary wrapper owns nothing
        return FALSE;
    // Detaching first leaves the wrapper empty and reusable even when the object is still selected
    // and its deletion is put off.
    return ::DeleteObject(Detach());
}

// Takes ownership of a freshly made object, or deletes it when the wrapper cannot hold it, so a
// Create call on an occupied wrapper returns FALSE without a leak and keeps the old object. The
// handle already held here is spared.
BOOL CGdiObject::AttachNew(HGDIOBJ hObject)
{
    if (Attach(hObject))
        return TRUE;
    if (hObject && hObject != HGDI_ERROR && !hObject->stock && hObject != m_hObject)
        ::DeleteObject(hObject);
    return FALSE;
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObject(m_hObject, nCount, lpObject); }

BOOL CGdiObject::CreateStockObject(int nIndex) { return Attach(GetStockObject(nIndex)); }

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    return AttachNew(::CreatePen(nPenStyle, nWidth, crColor));
}

BOOL CPen::CreatePenIndirect(const LOGPEN* lp)
{
    return lp && AttachNew(::CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor));
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return AttachNew(::CreateSolidBrush(crColor)); }

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lb)
{
    if (!lb)
        return FALSE;
    // The null brush is the shared stock one, so plain Attach is enough: there is nothing to free
    // on failure.
    if (lb->lbStyle == BS_NULL)
        return Attach(GetStockObject(NULL_BRUSH));
    return AttachNew(::CreateSolidBrush(lb->lbColor));
}

// The colour is read once, so the brush does not follow later changes to the system colour.
BOOL CBrush::CreateSysColorBrush(int nIndex) { return AttachNew(::CreateSolidBrush(GetSysColor(nIndex))); }

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) { return AttachNew(::CreateFontIndirect(lpLogFont)); }

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename)
{
    LOGFONT lf{};
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = nOrientation;
    lf.lfWeight = nWeight;
    lf.lfItalic = bItalic;
    lf.lfUnderline = bUnderline;
    lf.lfStrikeOut = cStrikeOut;
    lf.lfCharSet = nCharSet;
    lf.lfOutPrecision = nOutPrecision;
    lf.lfClipPrecision = nClipPrecision;
    lf.lfQuality = nQuality;
    lf.lfPitchAndFamily = nPitchAndFamily;
    // A null face name leaves the field empty; a long one is cut and stays terminated because lf
    // was zeroed.
    if (lpszFacename)
        std::strncpy(lf.lfFaceName, lpszFacename, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

BOOL CPalette::CreatePalette(const LOGPALETTE* lp) { return AttachNew(::CreatePalette(lp)); }
BOOL CPalette::CreateHalftonePalette(CDC*) { return AttachNew(::CreateHalftonePalette(nullptr)); }

int CPalette::GetEntryCount() const
{
    const auto* pal = kpgdi::As<KpPalette>(m_hObject, KpObjKind::Palette);
    return pal ? static_cast<int>(pal->entries.size()) : 0;
}

// Copies what exists and returns that count: asking for 10 entries from 250 in a palette of 256
// gives 6.
UINT CPalette::GetPaletteEntries(UINT nStart, UINT nNum, PALETTEENTRY* lpColors) const
{
    const auto* pal = kpgdi::As<KpPalette>(m_hObject, KpObjKind::Palette);
    if (!pal || !lpColors)
        return 0;
    UINT n = 0;
    for (; n < nNum && nStart + n < pal->entries.size(); ++n)
        lpColors[n] = pal->entries[nStart + n];
    return n;
}

UINT CPalette::SetPaletteEntries(UINT nStart, UINT nNum, const PALETTEENTRY* lpColors)
{
    auto* pal = kpgdi::As<KpPalette>(m_hObject, KpObjKind::Palette);
    // The stock palette is shared, and CreateHalftonePalette copies from it, so it cannot be
    // changed here.
    if (!pal || !lpColors || pal->stock)
        return 0;
    UINT n = 0;
    for (; n < nNum && nStart + n < pal->entries.size(); ++n)
        pal->entries[nStart + n] = lpColors[n];
    return n;
}
