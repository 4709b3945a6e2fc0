// Block transfers with ternary raster operations, and DrawState.

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/private/GdiPrivate.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The code's third byte is a truth table whose bit number is 4 for pattern, 2 for source and 1 for
// destination. The source matters if entries that differ just in the source bit differ: for
// SRCCOPY, 0xCC, the halves are 0x33 and 0; for PATCOPY, 0xF0, both are 0x30.
bool UsesSource(DWORD rop)
{
    const unsigned c = (rop >> 16) & 0xFF;
    return ((c >> 2) & 0x33) != (c & 0x33);
}

// The same test on the pattern bit, comparing the upper four entries with the lower four: 0xF0
// gives 0xF against 0, 0xCC gives 0xC twice.
bool UsesPattern(DWORD rop)
{
    const unsigned c = (rop >> 16) & 0xFF;
    return ((c >> 4) & 0x0F) != (c & 0x0F);
}

// Source pixels as the destination sees them: monochrome and colour converted by the contexts'
// colours, the way Windows converts between them.
struct SourceView {
    const QImage* image = nullptr;
    QPoint origin; // the device pixel of the image's top-left pixel
    std::uint32_t monoBlack = 0, monoWhite = 0; // mono to colour
    bool toColour = false;
    bool toMono = false;
    std::uint32_t srcBk = 0;
    // The image pointer may refer to this member, so a view must not be copied or moved once
    // MakeSource has filled it.
    QImage copy; // when source and destination share pixels

    // Takes device coordinates of the source and does no bounds check; StretchBlt tests srcBounds
    // before calling.
    std::uint32_t At(int x, int y) const
    {
        const std::uint32_t px =
            reinterpret_cast<const std::uint32_t*>(image->constScanLine(y - origin.y()))[x - origin.x()];
        if (toColour)
            return (px & 0xFFFFFF) ? monoWhite : monoBlack;
        // Pixels in the source's background colour become white and the rest black.
        if (toMono)
            return (px | 0xFF000000u) == srcBk ? 0xFFFFFFFFu : 0xFF000000u;
        return px;
    }
};

bool MakeSource(HDC dst, HDC src, SourceView& v)
{
    if (!src || !src->target)
        return false;
    // Brings a section's image and raw bits into step, so that bits written directly by the
    // program show up in the transfer.
    if (src->bitmap && src->bitmap->dib)
        src->bitmap->drawn ? src->bitmap->SyncToRaw() : src->bitmap->SyncFromRaw();
    v.image = src->target;
    v.origin = src->origin;
    // Within one surface the rectangles may overlap, as in scrolling; without the copy, later
    // pixels would be read after they had been overwritten.
    if (src->target == dst->target) {
        v.copy = src->target->copy();
        v.image = &v.copy;
    }
    const bool srcMono = src->IsMono();
    const bool dstMono = dst->IsMono();
    // Black takes the destination's text colour and white its background colour.
    if (srcMono && !dstMono) {
        v.toColour = true;
        v.monoBlack = kpgdi::ToPixel(dst->st.textColor);
        v.monoWhite = kpgdi::ToPixel(dst->st.bkColor);
    } else if (!srcMono && dstMono) {
        v.toMono = true;
        v.srcBk = kpgdi::ToPixel(src->st.bkColor);
    }
    return true;
}

// A negative extent runs back from the origin and covers the origin's pixel: (3, -4) covers 0..3.
QRect DeviceRect(HDC dc, int x, int y, int w, int h, bool* pFlipX, bool* pFlipY)
{
    // Both corners are mapped, so scaling and reversed axes are included, and a corner that lands
    // before the origin means a mirrored axis.
    const POINT a = kpgdi::ToDevice(dc, x, y);
    const POINT b = kpgdi::ToDevice(dc, x + w, y + h);
    *pFlipX = b.x < a.x;
    *pFlipY = b.y < a.y;
    // The far corner is exclusive. Unscaled, (3, 4) maps to 3 and 7 and covers 3..6, while (3, -4)
    // maps to 3 and -1 and covers 0..3. A zero extent ends one before its start and is empty.
    const int x0 = *pFlipX ? b.x + 1 : a.x, x1 = *pFlipX ? a.x : b.x - 1;
    const int y0 = *pFlipY ? b.y + 1 : a.y, y1 = *pFlipY ? a.y : b.y - 1;
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// Tells the sync methods that the image is newer than the raw bits. Without it the next reader
// would call SyncFromRaw and wipe out the drawing.
void MarkDrawn(HDC dc)
{
    if (dc->bitmap && dc->bitmap->dib)
        dc->bitmap->drawn = true;
}

// For one destination index, the range of source indices it takes (BLACKONWHITE and WHITEONBLACK
// combine a shrunk range; the other modes take its first pixel).
struct Axis {
    int dstCount;
    int srcCount;
    // The product is taken in 64 bits to avoid overflow. Shrinking 10 pixels to 4 gives the starts
    // 0, 2, 5 and 7, and Last gives the ends 1, 4, 6 and 9.
    int First(int i) const { return static_cast<int>(static_cast<long long>(i) * srcCount / dstCount); }
    int Last(int i) const
    {
        const int f = First(i);
        const int next = static_cast<int>(static_cast<long long>(i + 1) * srcCount / dstCount);
        // When enlarging, neighbouring indices can share a source pixel, so next - 1 may fall
        // before f; the maximum keeps the range at one pixel.
        return std::max(f, next - 1);
    }
};

} // namespace

// All block transfers here end in this function. It maps and clips the rectangles, then picks one
// of three loops: whole rows for an unscaled copy, spans for plain fills, and a per-pixel loop for
// the rest.
BOOL StretchBlt(HDC dst, int xDest, int yDest, int wDest, int hDest, HDC src, int xSrc, int ySrc, int wSrc, int hSrc,
                DWORD rop)
{
    if (!dst)
        return FALSE;
    const bool needSrc = UsesSource(rop);
    const bool needPat = UsesPattern(rop);
    if (needSrc && !src)
        return FALSE;
    // A context without pixels counts as success, but a missing source has already failed above.
    if (!dst->target)
        return TRUE;
    if (needPat && (!dst->st.brush || dst->st.brush->style == BS_NULL))
        return TRUE; // a hollow pattern paints nothing
    bool dfx, dfy, sfx = false, sfy = false;
    const QRect d = DeviceRect(dst, xDest, yDest, wDest, hDest, &dfx, &dfy);
    QRect s;
    SourceView view;
    if (needSrc) {
        s = DeviceRect(src, xSrc, ySrc, wSrc, hSrc, &sfx, &sfy);
        // An empty source rectangle succeeds without painting; a source context that has no pixels
        // fails.
        if (s.isEmpty() || !MakeSource(dst, src, view))
            return s.isEmpty() ? TRUE : FALSE;
    }
    if (d.isEmpty())
        return TRUE;
    // Mirroring on both sides cancels out.
    const bool flipX = dfx != sfx, flipY = dfy != sfy;
    const QRect clip = d & dst->Clip();
    // Returns before MarkDrawn, so a section that receives no pixels is not marked as changed.
    if (clip.isEmpty())
        return TRUE;
    MarkDrawn(dst);
    const std::uint32_t pat = needPat ? kpgdi::DevicePixel(dst, dst->st.brush->color) : 0;
    const bool mono = dst->IsMono();
    const Axis ax{d.width(), needSrc ? s.width() : 1};
    const Axis ay{d.height(), needSrc ? s.height() : 1};
    const int mode = dst->st.stretchMode;
    // Combining applies when at least one axis shrinks; otherwise one source pixel is taken for
    // each destination pixel.
    const bool combine = needSrc && (mode == BLACKONWHITE || mode == WHITEONBLACK) &&
                         (s.width() > d.width() || s.height() > d.height());
    // In the source's device coordinates, the same as s, so the two can be compared directly.
    const QRect srcBounds = needSrc ? view.image->rect().translated(view.origin) : QRect();

    // Equal sizes without mirroring or conversion: whole rows at a time.
    if (needSrc && !flipX && !flipY && s.size() == d.size() && !view.toColour && !view.toMono) {
        // Added to a destination position this gives the source position: from 10 to 100 it is
        // -90. Moving the source bounds by +90 then cuts the block to pixels that have a source;
        // the others stay unchanged.
        const int ox = s.left() - d.left(), oy = s.top() - d.top();
        const QRect part = clip & srcBounds.translated(-ox, -oy);
        for (int y = part.top(); y <= part.bottom(); ++y) {
            std::uint32_t* row = kpgdi::Row(dst, y);
            // Shifted so that the destination's x indexes both rows.
            const auto* srow = reinterpret_cast<const std::uint32_t*>(view.image->constScanLine(y + oy - view.origin.y())) +
                               (ox - view.origin.x());
            // memcpy is allowed because a source on the same surface was copied by MakeSource, so
            // the rows do not overlap.
            if (rop == SRCCOPY && !mono) {
                std::memcpy(row + part.left(), srow + part.left(), static_cast<size_t>(part.width()) * 4);
                continue;
            }
            // The masking operations of transparent pictures, without a dispatch per pixel.
            if (!mono && (rop == SRCAND || rop == SRCPAINT || rop == SRCINVERT)) {
                const auto combineRow = [&](auto op) {
                    for (int x = part.left(); x <= part.right(); ++x)
                        row[x] = op(srow[x], row[x]) | 0xFF000000u;
                };
                if (rop == SRCAND)
                    combineRow([](std::uint32_t sp, std::uint32_t dp) { return sp & dp; });
                else if (rop == SRCPAINT)
                    combineRow([](std::uint32_t sp, std::uint32_t dp) { return sp | dp; });
                else
                    combineRow([](std::uint32_t sp, std::uint32_t dp) { return sp ^ dp; });
                continue;
            }
            for (int x = part.left(); x <= part.right(); ++x) {
                // The top byte is set again because an operation such as XOR clears it, and the
                // pixels are kept opaque.
                const std::uint32_t v = kpgdi::Rop3(rop, pat, srow[x], row[x]) | 0xFF000000u;
                row[x] = mono ? kpgdi::ToMono(v) : v;
            }
        }
        return TRUE;
    }

    // Fills that read neither a source nor the destination (the moon's unlit rows): whole spans.
    if (!needSrc && (rop == BLACKNESS || rop == WHITENESS || rop == PATCOPY)) {
        // None of these three depends on source or destination, so zeros stand in for both and one
        // result serves the whole block.
        const std::uint32_t v = kpgdi::Rop3(rop, pat, 0, 0) | 0xFF000000u;
        const kpgdi::Raster raster = kpgdi::MakeRaster(dst);
        // QRect's right edge is inclusive while the span's end is not, hence the + 1.
        for (int y = clip.top(); y <= clip.bottom(); ++y)
            kpgdi::FillSpan(raster, y, clip.left(), clip.right() + 1, mono ? kpgdi::ToMono(v) : v, R2_COPYPEN);
        return TRUE;
    }

    // Handles stretching, mirroring, monochrome conversion and operations that read the
    // destination without a source.
    for (int y = clip.top(); y <= clip.bottom(); ++y) {
        std::uint32_t* row = kpgdi::Row(dst, y);
        // Counts from the edge where the source's first row belongs, which is the bottom when
        // mirrored.
        const int iy = flipY ? d.bottom() - y : y - d.top();
        for (int x = clip.left(); x <= clip.right(); ++x) {
            std::uint32_t sp = 0;
            if (needSrc) {
                const int ix = flipX ? d.right() - x : x - d.left();
                const int sx0 = s.left() + ax.First(ix), sy0 = s.top() + ay.First(iy);
                if (!combine) {
                    // Positions outside the source image leave the destination as it is.
                    if (!srcBounds.contains(sx0, sy0))
                        continue;
                    sp = view.At(sx0, sy0);
                } else {
                    const int sx1 = s.left() + ax.Last(ix), sy1 = s.top() + ay.Last(iy);
                    bool any = false;
                    // The neutral start for each mode: white for the AND of BLACKONWHITE, where
                    // one black pixel makes the result black, and black for the OR of
                    // WHITEONBLACK.
                    sp = mode == BLACKONWHITE ? 0xFFFFFFFFu : 0xFF000000u;
                    for (int sy = sy0; sy <= sy1; ++sy)
                        for (int sx = sx0; sx <= sx1; ++sx) {
                            if (!srcBounds.contains(sx, sy))
                                continue;
                            any = true;
                            sp = mode == BLACKONWHITE ? (sp & view.At(sx, sy)) : (sp | view.At(sx, sy));
                        }
                    if (!any)
                        continue;
                }
            }
            const std::uint32_t v = kpgdi::Rop3(rop, pat, sp, row[x]) | 0xFF000000u;
            row[x] = mono ? kpgdi::ToMono(v) : v;
        }
    }
    return TRUE;
}

// The source extents equal the destination's in logical units; differing mappings stretch.
BOOL BitBlt(HDC dst, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop)
{
    return StretchBlt(dst, x, y, cx, cy, src, x1, y1, cx, cy, rop);
}

BOOL PatBlt(HDC hDC, int x, int y, int w, int h, DWORD rop)
{
    // There is no source to read, so operations that need one are refused; this makes the null
    // source and zero extents below harmless.
    if (UsesSource(rop))
        return FALSE;
    return StretchBlt(hDC, x, y, w, h, nullptr, 0, 0, 0, 0, rop);
}

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    // A null pSrcDC works for operations that read no source; for the others StretchBlt returns
    // FALSE.
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop)
{
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, nSrcWidth,
                        nSrcHeight, dwRop);
}

BOOL CDC::DrawState(CPoint pt, CSize size, CBitmap* pBitmap, UINT nFlags, HBRUSH hBrush)
{
    return DrawState(pt, size, pBitmap ? pBitmap->m_hObject : nullptr, nFlags, hBrush);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH)
{
    auto* bm = kpgdi::As<KpBitmap>(hBitmap, KpObjKind::Bitmap);
    // The low four bits of the flags say what kind of thing is drawn; this overload accepts just
    // bitmaps.
    if (!m_hDC || !bm || (nFlags & 0x000F) != DST_BITMAP)
        return FALSE;
    if (bm->dib)
        bm->drawn ? bm->SyncToRaw() : bm->SyncFromRaw();
    // A size of zero or less means the bitmap's own.
    const int w = size.cx > 0 ? size.cx : bm->Width();
    const int h = size.cy > 0 ? size.cy : bm->Height();
    if (!m_hDC->target)
        return TRUE;
    MarkDrawn(m_hDC);
    const QRect clip = m_hDC->Clip();
    // Just the origin goes through the mapping; the bitmap is then drawn one pixel to one device
    // pixel.
    const POINT o = kpgdi::ToDevice(m_hDC, pt.x, pt.y);
    const bool dstMono = m_hDC->IsMono();
    // Clips each pixel by itself, so the shifted highlight may run past the clip without harm.
    auto put = [&](int x, int y, std::uint32_t px) {
        if (clip.contains(x, y))
            kpgdi::Row(m_hDC, y)[x] = dstMono ? kpgdi::ToMono(px) : px;
    };
    // A given size crops the bitmap but does not stretch it: 32 asked of a bitmap 16 wide still
    // draws 16.
    const int cw = std::min(w, bm->Width()), ch = std::min(h, bm->Height());
    auto srcAt = [&](int x, int y) { return reinterpret_cast<const std::uint32_t*>(bm->image.constScanLine(y))[x]; };
    if (nFlags & DSS_DISABLED) {
        // The embossed look: the image's non-white pixels, first in the highlight colour one pixel
        // right and down, then in the shadow colour in place.
        const std::uint32_t hi = kpgdi::ToPixel(GetSysColor(COLOR_BTNHIGHLIGHT));
        const std::uint32_t sh = kpgdi::ToPixel(GetSysColor(COLOR_BTNSHADOW));
        // The shadow goes second so that it covers the highlight where the two overlap.
        for (int pass = 0; pass < 2; ++pass)
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x)
                    if ((srcAt(x, y) & 0xFFFFFF) != 0xFFFFFF)
                        put(o.x + x + (pass == 0 ? 1 : 0), o.y + y + (pass == 0 ? 1 : 0), pass == 0 ? hi : sh);
        return TRUE;
    }
    // White pixels are copied too; nothing is transparent in the normal state.
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x)
            put(o.x + x, o.y + y, srcAt(x, y));
    return TRUE;
}

BOOL CDC::DrawState(CPoint pt, CSize, LPCTSTR lpszText, UINT nFlags, BOOL bPrefixText, int nTextLen, HBRUSH)
{
    if (!m_hDC || !lpszText)
        return FALSE;
    // A length of zero or less means the text runs to its terminating null.
    const int n = nTextLen > 0 ? nTextLen : static_cast<int>(std::strlen(lpszText));
    // An ampersand marks a prefix if either bPrefixText or the DST_PREFIXTEXT kind asks for it.
    const UINT fmt = DT_SINGLELINE | DT_NOCLIP | ((bPrefixText || (nFlags & 0xF) == DST_PREFIXTEXT) ? 0u : DT_NOPREFIX);
    // The background must be transparent, or the second text of the disabled look would erase the
    // highlight under it.
    const int oldMode = SetBkMode(TRANSPARENT);
    const COLORREF oldText = GetTextColor();
    // Just the top left corner matters: the box is made very large and the size argument is not
    // used.
    CRect r(pt.x, pt.y, pt.x + 32767, pt.y + 32767);
    if (nFlags & DSS_DISABLED) {
        CRect r1 = r;
        r1.OffsetRect(1, 1);
        SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
        // The highlight copy, one unit right and down, is drawn first; the shadow copy then goes
        // over it in place.
        DrawText(lpszText, n, r1, fmt);
        SetTextColor(GetSysColor(COLOR_BTNSHADOW));
    }
    DrawText(lpszText, n, r, fmt);
    // The text colour and background mode belong to the context, so the caller gets back the ones
    // it had.
    SetTextColor(oldText);
    SetBkMode(oldMode);
    return TRUE;
}
