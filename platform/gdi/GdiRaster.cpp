// Lines, shapes and pixels, rasterised here in device pixels so that the Windows geometry rules hold
// exactly: no antialiasing, a line leaves out its end point, a box leaves out its right and bottom
// edges.

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/private/GdiPrivate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace kpgdi {

// Works on all 32 bits at once, so the top byte is combined like the colour bytes and a caller
// that needs it opaque must set it again.
std::uint32_t Rop3(DWORD rop, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    // These cases are shortcuts for common codes; the loop below handles every other code from its
    // truth table.
    switch (rop) {
    case SRCCOPY: return s;
    case SRCPAINT: return s | d;
    case SRCAND: return s & d;
    case SRCINVERT: return s ^ d;
    case NOTSRCCOPY: return ~s;
    case BLACKNESS: return 0;
    case WHITENESS: return 0xFFFFFFFFu;
    case PATCOPY: return p;
    case DSTINVERT: return ~d;
    case PATINVERT: return p ^ d;
    default: break;
    }
    // Bit i of the code is the result for pattern, source and destination bits (i>>2, i>>1, i) & 1.
    const unsigned code = (rop >> 16) & 0xFF;
    std::uint32_t r = 0;
    // Each set bit adds one minterm. For a code byte of 0x88, bits 3 and 7 give (~p & s & d) | (p
    // & s & d), which is s & d.
    for (unsigned i = 0; i < 8; ++i)
        if ((code >> i) & 1)
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r;
}

// Example: R2_NOT is 6, so the table is 5 (binary 0101); bits 0 and 2 give (~pen & ~d) | (pen &
// ~d), which is ~d whatever the pen.
std::uint32_t Rop2(int rop2, std::uint32_t pen, std::uint32_t d)
{
    if (rop2 == R2_COPYPEN)
        return pen;
    // Bit i of (code - 1) is the result for pen and destination bits (i>>1, i) & 1.
    const unsigned code = static_cast<unsigned>(rop2 - 1) & 0xF;
    std::uint32_t r = 0;
    for (unsigned i = 0; i < 4; ++i)
        if ((code >> i) & 1)
            r |= ((i & 2) ? pen : ~pen) & ((i & 1) ? d : ~d);
    return r;
}

// Takes the clip, pixel pointer, stride and mono flag once, so that shapes of many rows need not
// fetch them per row. It is a snapshot: make a new one after the context's clip or bitmap changes.
Raster MakeRaster(KpDeviceContext* dc)
{
    Raster r;
    r.clip = dc->Clip();
    r.bits = dc->bits;
    r.stride = dc->stride;
    r.mono = dc->IsMono();
    return r;
}

// Fills the pixels from x0 up to but not including x1. With R2_COPYPEN px is stored as it is, even
// on a mono bitmap, so callers must pass a pixel already converted for the device.
void FillSpan(const Raster& r, int y, int x0, int x1, std::uint32_t px, int rop2)
{
    if (y < r.clip.top() || y > r.clip.bottom())
        return;
    x0 = std::max(x0, r.clip.left());
    // The clip's right edge is inclusive and x1 is exclusive, hence the + 1. These limits are what
    // keeps the writes below inside the bitmap.
    x1 = std::min(x1, r.clip.right() + 1);
    if (x0 >= x1)
        return;
    std::uint32_t* row = r.bits + y * r.stride;
    if (rop2 == R2_COPYPEN) {
        // A plain loop stores one pixel at a time unless the compiler vectorises it; a long span
        // copies its own filled start in doubling blocks, which the block copy does at full width.
        std::uint32_t* span = row + x0;
        const int n = x1 - x0;
        constexpr int kHead = 16;
        const int head = std::min(n, kHead);
        std::fill(span, span + head, px);
        // The block is never longer than the part already filled, so source and target do not
        // overlap, as memcpy requires. For n = 100 the head is 16 and the blocks are 16, 32 and
        // 36.
        for (int done = head; done < n;) {
            const int block = std::min(done, n - done);
            std::memcpy(span + done, span, static_cast<size_t>(block) * sizeof(std::uint32_t));
            done += block;
        }
        return;
    }
    for (int x = x0; x < x1; ++x) {
        // An operation such as R2_NOT would clear the top byte, so it is set to opaque again
        // before the pixel is stored.
        const std::uint32_t v = Rop2(rop2, px, row[x]) | 0xFF000000u;
        row[x] = r.mono ? ToMono(v) : v;
    }
}

// Builds a raster for a single span; code with many spans should make one raster and call FillSpan
// itself.
void FillSpanPixel(KpDeviceContext* dc, int y, int x0, int x1, std::uint32_t px, int rop2)
{
    FillSpan(MakeRaster(dc), y, x0, x1, px, rop2);
}

void FillRectPixel(KpDeviceContext* dc, const QRect& r, std::uint32_t px, int rop2)
{
    const Raster raster = MakeRaster(dc);
    // A rectangle wholly outside the clip intersects to an empty one, whose bottom lies above its
    // top, so the loop does not run.
    const QRect c = r & raster.clip;
    for (int y = c.top(); y <= c.bottom(); ++y)
        FillSpan(raster, y, c.left(), c.right() + 1, px, rop2);
}

// Fetches the clip on each call, which suits scattered pixels. Unlike FillSpan it passes the
// result through ToMono for R2_COPYPEN too.
void PutPixel(KpDeviceContext* dc, int x, int y, std::uint32_t px, int rop2)
{
    if (!KpDeviceContext::Inside(dc->Clip(), x, y))
        return;
    std::uint32_t* p = dc->bits + y * dc->stride + x;
    *p = rop2 == R2_COPYPEN ? px : (Rop2(rop2, px, *p) | 0xFF000000u);
    if (dc->IsMono())
        *p = ToMono(*p);
}

} // namespace kpgdi

namespace {

using kpgdi::FillSpanPixel;

// One horizontal run of device pixels. A run with x0 >= x1 is empty, and FillSpan drops it.
struct Span {
    int y;
    int x0; // inclusive
    int x1; // exclusive
};

// False also for an empty clip. The drawing calls below treat that as success with nothing to do,
// not as an error.
bool Drawable(const KpDeviceContext* dc) { return dc && dc->target && !dc->Clip().isEmpty(); }

bool PenVisible(const KpDeviceContext* dc) { return dc->st.pen && dc->st.pen->style != PS_NULL; }
bool BrushVisible(const KpDeviceContext* dc) { return dc->st.brush && dc->st.brush->style != BS_NULL; }

// A pen of width 0, or one scaled down to nothing, still draws one pixel. It reads the pen
// unchecked, so call PenVisible first.
int PenWidth(const KpDeviceContext* dc) { return std::max(1, kpgdi::ScaleX(dc, dc->st.pen->width)); }

// One-pixel line from a to b without the end point.
void ThinLine(KpDeviceContext* dc, POINT a, POINT b, std::uint32_t px)
{
    const int dx = b.x - a.x;
    const int dy = b.y - a.y;
    const int adx = std::abs(dx);
    const int ady = std::abs(dy);
    // One pixel per step along the longer axis, with the end point left out; a line whose ends
    // coincide has n = 0 and draws nothing.
    const int n = std::max(adx, ady);
    const int rop = dc->st.rop2;
    if (rop != R2_COPYPEN) {
        for (int i = 0; i < n; ++i) {
            // The offset on the shorter axis is i * minor / major rounded to nearest, with halves
            // going away from the start. For dx = 4 and dy = 2, y moves by 0, 1, 1, 2. The 64-bit
            // products avoid overflow on long lines.
            const int x = adx >= ady
                              ? a.x + (dx > 0 ? i : -i)
                              : a.x + static_cast<int>((dx > 0 ? 1 : -1) * ((2LL * i * adx + ady) / (2LL * ady)));
            const int y = adx >= ady ? a.y + static_cast<int>((dy > 0 ? 1 : -1) * ((2LL * i * ady + adx) / (2LL * adx)))
                                     : a.y + (dy > 0 ? i : -i);
            kpgdi::PutPixel(dc, x, y, px, rop);
        }
        return;
    }
    const QRect clip = dc->Clip();
    std::uint32_t* const bits = dc->bits;
    const qsizetype stride = dc->stride;
    const int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
    // Integer steps: the minor coordinate moves when the doubled error passes the major length,
    // which rounds halves away from the start.
    int x = a.x, y = a.y;
    // Gives the same pixels as the formula above without dividing. For dx = 4 and dy = 2, err
    // starts at 4 and grows by 4 a step; at i = 1 it reaches 8, so y moves by one and err falls to
    // 0.
    if (adx >= ady) {
        long long err = adx; // 2 * i * ady + adx, minus 2 * adx per minor step taken
        for (int i = 0; i < n; ++i, x += sx) {
            while (err >= 2LL * adx) {
                err -= 2LL * adx;
                y += sy;
            }
            // Tested per pixel, since a line may start outside the clip and enter it later; the
            // stepping must go on meanwhile to keep the error right.
            if (KpDeviceContext::Inside(clip, x, y))
                bits[y * stride + x] = px;
            err += 2LL * ady;
        }
    } else {
        // The same walk with the axes exchanged, for lines steeper than 45 degrees.
        long long err = ady;
        for (int i = 0; i < n; ++i, y += sy) {
            while (err >= 2LL * ady) {
                err -= 2LL * ady;
                x += sx;
            }
            if (KpDeviceContext::Inside(clip, x, y))
                bits[y * stride + x] = px;
            err += 2LL * adx;
        }
    }
}

// A wide line: every pixel whose centre lies within half the width of the segment (round caps,
// end point included, as a geometric pen draws it).
void WideLine(KpDeviceContext* dc, POINT a, POINT b, int width, std::uint32_t px)
{
    const double R = width / 2.0;
    // Pixel coordinates name corners, so half a pixel is added to measure from centre to centre.
    const double ax = a.x + 0.5, ay = a.y + 0.5, bx = b.x + 0.5, by = b.y + 0.5;
    const double dx = bx - ax, dy = by - ay;
    const double L = std::hypot(dx, dy);
    const int y0 = static_cast<int>(std::floor(std::min(ay, by) - R));
    const int y1 = static_cast<int>(std::ceil(std::max(ay, by) + R));
    for (int y = y0; y <= y1; ++y) {
        const double yc = y + 0.5;
        // The row's covered range starts out reversed (lo > hi), which means empty. The two end
        // circles and the band between them each widen it; their union is convex, so one range per
        // row is enough.
        double lo = 1e300, hi = -1e300;
        auto circle = [&](double cx, double cy) {
            const double h = R * R - (yc - cy) * (yc - cy);
            if (h >= 0) {
                lo = std::min(lo, cx - std::sqrt(h));
                hi = std::max(hi, cx + std::sqrt(h));
            }
        };
        circle(ax, ay);
        circle(bx, by);
        // A segment of no length has no direction to divide by; its circles alone draw a dot.
        if (L > 0) {
            const double ux = dx / L, uy = dy / L;
            const double nx = -uy, ny = ux;
            // Band: |(x-ax)nx + (yc-ay)ny| <= R and 0 <= (x-ax)ux + (yc-ay)uy <= L.
            double blo = -1e300, bhi = 1e300;
            auto limit = [&](double coef, double c0, double mn, double mx) {
                // For a horizontal or vertical segment one of the limits does not depend on x:
                // either the whole row fails it, and bhi is set so that the band is empty, or it
                // restricts nothing.
                if (std::fabs(coef) < 1e-12) {
                    if (c0 < mn || c0 > mx)
                        bhi = -1e300;
                    return;
                }
                double t0 = (mn - c0) / coef + ax, t1 = (mx - c0) / coef + ax;
                // A negative coefficient turns the inequality round, so the two bounds come out in
                // the wrong order.
                if (t0 > t1)
                    std::swap(t0, t1);
                blo = std::max(blo, t0);
                bhi = std::min(bhi, t1);
            };
            limit(nx, (yc - ay) * ny, -R, R);
            limit(ux, (yc - ay) * uy, 0, L);
            if (blo <= bhi) {
                lo = std::min(lo, blo);
                hi = std::max(hi, bhi);
            }
        }
        if (lo > hi)
            continue;
        // Turns the range into pixels whose centres lie in it; the 1e-9 keeps centres that
        // rounding puts just outside. A horizontal line from x = 0 to 10 of width 3 has lo = -1
        // and hi = 12 on its middle row, so pixels -1 to 11 are filled.
        const int x0 = static_cast<int>(std::ceil(lo - 0.5 - 1e-9));
        const int x1 = static_cast<int>(std::floor(hi - 0.5 + 1e-9));
        FillSpanPixel(dc, y, x0, x1 + 1, px, dc->st.rop2);
    }
}

// Takes device coordinates, so callers convert first. Thin lines leave out the end point while
// wide ones cover it with their round cap.
void PenLine(KpDeviceContext* dc, POINT a, POINT b)
{
    if (!PenVisible(dc))
        return;
    const std::uint32_t px = kpgdi::DevicePixel(dc, dc->st.pen->color);
    const int w = PenWidth(dc);
    if (w <= 1)
        ThinLine(dc, a, b, px);
    else
        WideLine(dc, a, b, w, px);
}

// The rows of the ellipse inscribed in the box [l, r) x [t, b): per row the first and last pixel
// whose centre lies inside, widened to the middle pixel(s) so the ellipse touches all four edges.
std::vector<Span> EllipseRows(int l, int t, int r, int b)
{
    std::vector<Span> rows;
    const int w = r - l, h = b - t;
    if (w <= 0 || h <= 0)
        return rows;
    rows.resize(static_cast<size_t>(h));
    const double A = w / 2.0, B = h / 2.0;
    // Computes the upper half and mirrors it, which keeps the ellipse symmetric. With an odd
    // height the middle row is written twice with the same values.
    for (int i = 0; i <= (h - 1) / 2; ++i) {
        const double dy = (i + 0.5 - B) / B;
        double hw = A * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        // Near the top the computed half width can miss every pixel centre. An even width then
        // keeps its two middle pixels and an odd width its single one, so no row is empty.
        hw = std::max(hw, w % 2 == 0 ? 0.5 : 0.0);
        // In a 4 by 4 box the first row has hw = 1.32, so o = ceil(0.18) = 1 and the span is 1 to
        // 3; the second has hw = 1.94, so o = 0 and the span is 0 to 4.
        int o = static_cast<int>(std::ceil(A - hw - 0.5 - 1e-9));
        o = std::clamp(o, 0, (w - 1) / 2);
        rows[static_cast<size_t>(i)] = Span{t + i, l + o, r - o};
        rows[static_cast<size_t>(h - 1 - i)] = Span{b - 1 - i, l + o, r - o};
    }
    return rows;
}

// Splits ellipse rows into a one-pixel outline and the interior. Each row's outline runs reach to
// the ends of the next row outward, so the outline is connected; the first and last rows are all
// outline.
void EllipseOutline(const std::vector<Span>& rows, std::vector<Span>& outline, std::vector<Span>& inner)
{
    // Appends to both lists without clearing them, so a caller that reuses its vectors must empty
    // them first.
    const int h = static_cast<int>(rows.size());
    for (int i = 0; i < h; ++i) {
        const Span& s = rows[static_cast<size_t>(i)];
        if (i == 0 || i == h - 1) {
            outline.push_back(s);
            continue;
        }
        // The neighbour outward is the row above in the upper half and the row below in the lower
        // half.
        const Span& o = rows[static_cast<size_t>(i <= (h - 1) / 2 ? i - 1 : i + 1)];
        // At least one pixel a side, and more where the outline is flat. If this row is 0 to 10
        // and the next outward 3 to 7, the outline runs are 0 to 3 and 7 to 10, and 3 to 7 is
        // interior.
        const int leftEnd = std::max(s.x0 + 1, o.x0);
        const int rightStart = std::min(s.x1 - 1, o.x1);
        // The left and right runs meet, so the row has no interior and is added once, as a whole.
        if (leftEnd >= rightStart) {
            outline.push_back(s);
            continue;
        }
        outline.push_back(Span{s.y, s.x0, leftEnd});
        outline.push_back(Span{s.y, rightStart, s.x1});
        inner.push_back(Span{s.y, leftEnd, rightStart});
    }
}

void FillSpans(KpDeviceContext* dc, const std::vector<Span>& spans, std::uint32_t px)
{
    // The raster is made once for all spans, which matters for shapes drawn in great numbers.
    const kpgdi::Raster raster = kpgdi::MakeRaster(dc);
    for (const Span& s : spans)
        kpgdi::FillSpan(raster, s.y, s.x0, s.x1, px, dc->st.rop2);
}

// Ring between the outer rows and the inner rows (both from EllipseRows).
void RingSpans(const std::vector<Span>& outer, const std::vector<Span>& inner, std::vector<Span>& ring)
{
    // Both lists are ordered by y, so j only moves forward and one pass is enough. Outer rows with
    // no inner row of the same y, as above and below the hole, belong wholly to the ring.
    size_t j = 0;
    for (const Span& o : outer) {
        while (j < inner.size() && inner[j].y < o.y)
            ++j;
        if (j < inner.size() && inner[j].y == o.y && inner[j].x0 < inner[j].x1) {
            ring.push_back(Span{o.y, o.x0, inner[j].x0});
            ring.push_back(Span{o.y, inner[j].x1, o.x1});
        } else {
            ring.push_back(o);
        }
    }
}

// Puts the corners in order, so swapped corners and negative sizes work, and leaves out the right
// and bottom edges. Unscaled, 10 to 13 covers pixels 10, 11 and 12. Equal corners give an empty
// box.
QRect DeviceBox(const KpDeviceContext* dc, int x1, int y1, int x2, int y2)
{
    const POINT a = kpgdi::ToDevice(dc, x1, y1);
    const POINT b = kpgdi::ToDevice(dc, x2, y2);
    return QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                 QPoint(std::max(a.x, b.x) - 1, std::max(a.y, b.y) - 1));
}

// Must accompany every write to a DIB's pixels: KpGdiQtBitmapImage reads the flag to choose
// between SyncToRaw and SyncFromRaw.
void MarkDibDrawn(KpDeviceContext* dc)
{
    if (dc->bitmap && dc->bitmap->dib)
        dc->bitmap->drawn = true;
}

void BoxShape(KpDeviceContext* dc, const QRect& box, bool ellipse)
{
    // Back from QRect's inclusive corners to exclusive right and bottom edges, which the
    // arithmetic below uses.
    const int l = box.left(), t = box.top(), r = box.right() + 1, b = box.bottom() + 1;
    const bool pen = PenVisible(dc);
    const bool brush = BrushVisible(dc);
    const std::uint32_t brushPx = brush ? kpgdi::DevicePixel(dc, dc->st.brush->color) : 0;
    if (!pen) {
        // Without a pen the filled area loses its right and bottom pixel, as on Windows.
        if (!brush)
            return;
        if (ellipse)
            FillSpans(dc, EllipseRows(l, t, r - 1, b - 1), brushPx);
        else
            kpgdi::FillRectPixel(dc, QRect(QPoint(l, t), QPoint(r - 2, b - 2)), brushPx, dc->st.rop2);
        return;
    }
    const std::uint32_t penPx = kpgdi::DevicePixel(dc, dc->st.pen->color);
    const int w = PenWidth(dc);
    int ol = l, ot = t, or_ = r, ob = b;
    // A wide pen is centred on the box's edge, so the box grows outward: by 1 on each side for
    // width 3, and by 1 left and top but 2 right and bottom for width 4. PS_INSIDEFRAME keeps the
    // whole pen inside the box.
    if (w > 1 && dc->st.pen->style != PS_INSIDEFRAME) {
        ol -= (w - 1) / 2;
        ot -= (w - 1) / 2;
        or_ += w / 2;
        ob += w / 2;
    }
    if (ellipse) {
        // Reused between calls: thousands of small ellipses are drawn per frame.
        thread_local std::vector<Span> outline, inner;
        // The vectors keep their contents from the last call, and the functions below append to
        // the outline.
        outline.clear();
        inner.clear();
        if (w <= 1) {
            EllipseOutline(EllipseRows(l, t, r, b), outline, inner);
        } else {
            const auto outer = EllipseRows(ol, ot, or_, ob);
            // For a pen too thick to leave a hole this comes back empty, and RingSpans then makes
            // the whole outer ellipse the ring.
            inner = EllipseRows(ol + w, ot + w, or_ - w, ob - w);
            RingSpans(outer, inner, outline);
        }
        // Interior and outline share no pixels, so a mixing mode such as R2_XORPEN acts just once
        // on each.
        if (brush)
            FillSpans(dc, inner, brushPx);
        FillSpans(dc, outline, penPx);
        return;
    }
    // The brush fills what the frame leaves free, and nothing when the pen's two sides meet or
    // overlap.
    if (brush && or_ - ol > 2 * w && ob - ot > 2 * w)
        kpgdi::FillRectPixel(dc, QRect(QPoint(ol + w, ot + w), QPoint(or_ - w - 1, ob - w - 1)), brushPx, dc->st.rop2);
    const int rop = dc->st.rop2;
    // The frame is made of strips that do not overlap, as a pixel covered twice would be inverted
    // back under R2_NOT. The top strip takes the full width and is cut off at the box's bottom.
    kpgdi::FillRectPixel(dc, QRect(QPoint(ol, ot), QPoint(or_ - 1, std::min(ot + w, ob) - 1)), penPx, rop);
    if (ob - w > ot + w) {
        kpgdi::FillRectPixel(dc, QRect(QPoint(ol, ob - w), QPoint(or_ - 1, ob - 1)), penPx, rop);
        kpgdi::FillRectPixel(dc, QRect(QPoint(ol, ot + w), QPoint(std::min(ol + w, or_) - 1, ob - w - 1)), penPx, rop);
        if (or_ - w > ol + w)
            kpgdi::FillRectPixel(dc, QRect(QPoint(or_ - w, ot + w), QPoint(or_ - 1, ob - w - 1)), penPx, rop);
    } else if (ob > ot + w) {
        // The top and bottom strips would touch or overlap, so whatever is left below the top one
        // is filled in one piece: with w = 3 and a height of 5, the last two rows.
        kpgdi::FillRectPixel(dc, QRect(QPoint(ol, ot + w), QPoint(or_ - 1, ob - 1)), penPx, rop);
    }
}

// Pixels whose centres lie inside the polygon by the alternate rule.
void FillPolygon(KpDeviceContext* dc, const std::vector<POINT>& pts, std::uint32_t px)
{
    const QRect clip = dc->Clip();
    // Needs at least one point; Polygon refuses fewer than two before it comes here.
    int ymin = pts[0].y, ymax = pts[0].y;
    for (const POINT& p : pts) {
        ymin = std::min<int>(ymin, p.y);
        ymax = std::max<int>(ymax, p.y);
    }
    // Limiting the rows here keeps a polygon that reaches far outside the clip from costing time
    // per hidden row.
    ymin = std::max(ymin, clip.top());
    ymax = std::min(ymax, clip.bottom() + 1);
    std::vector<double> xs;
    const size_t n = pts.size();
    for (int y = ymin; y < ymax; ++y) {
        const double yc = y + 0.5;
        xs.clear();
        for (size_t i = 0; i < n; ++i) {
            const POINT& a = pts[i];
            const POINT& b = pts[(i + 1) % n];
            // Vertices are whole numbers and yc ends in .5, so no vertex lies on the scan line and
            // the crossings come in pairs. Horizontal edges are skipped here too, which keeps the
            // division below from dividing by zero.
            if ((a.y <= yc) == (b.y <= yc))
                continue;
            xs.push_back(a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Both ends round the same way, so a centre exactly on the left crossing is in and one
            // on the right is out. Crossings at 2.0 and 5.0 fill pixels 2, 3 and 4, and polygons
            // that share an edge do not both fill it.
            const int x0 = static_cast<int>(std::ceil(xs[i] - 0.5));
            const int x1 = static_cast<int>(std::ceil(xs[i + 1] - 0.5));
            FillSpanPixel(dc, y, x0, x1, px, dc->st.rop2);
        }
    }
}

double AngleOf(double dx, double dy)
{
    double a = std::atan2(-dy, dx); // y grows downward; counter-clockwise as seen on the screen
    return a < 0 ? a + 2 * M_PI : a;
}

} // namespace

// CDC drawing.

CPoint CDC::MoveTo(int x, int y)
{
    CPoint old;
    // Skipped when both handles are the same context, since the second exchange would then return
    // the new point as the old one. With two contexts, the attribute context's old position is the
    // one returned.
    if (m_hDC && m_hDC != m_hAttribDC)
        old = CPoint(std::exchange(m_hDC->st.curPos, POINT{x, y}));
    if (m_hAttribDC)
        old = CPoint(std::exchange(m_hAttribDC->st.curPos, POINT{x, y}));
    return old;
}

CPoint CDC::GetCurrentPosition() const { return Attr() ? CPoint(Attr()->st.curPos) : CPoint(); }

BOOL CDC::LineTo(int x, int y)
{
    if (!m_hDC)
        return FALSE;
    // Must be read before MoveTo overwrites it. The position moves even if nothing can be drawn,
    // so that following lines start in the right place.
    const POINT from = m_hDC->st.curPos;
    MoveTo(x, y);
    if (!Drawable(m_hDC))
        return TRUE;
    MarkDibDrawn(m_hDC);
    PenLine(m_hDC, kpgdi::ToDevice(m_hDC, from.x, from.y), kpgdi::ToDevice(m_hDC, x, y));
    return TRUE;
}

// Neither uses nor moves the current position. With a thin pen each segment leaves out its end,
// which the next one draws as its start, so joints are drawn once and the very last point is left
// out.
BOOL CDC::Polyline(const POINT* lpPoints, int nCount)
{
    if (!m_hDC || !lpPoints || nCount < 2)
        return FALSE;
    if (!Drawable(m_hDC))
        return TRUE;
    MarkDibDrawn(m_hDC);
    for (int i = 0; i + 1 < nCount; ++i)
        PenLine(m_hDC, kpgdi::ToDevice(m_hDC, lpPoints[i].x, lpPoints[i].y),
                kpgdi::ToDevice(m_hDC, lpPoints[i + 1].x, lpPoints[i + 1].y));
    return TRUE;
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    if (!m_hDC)
        return FALSE;
    if (Drawable(m_hDC)) {
        MarkDibDrawn(m_hDC);
        BoxShape(m_hDC, DeviceBox(m_hDC, x1, y1, x2, y2), false);
    }
    return TRUE;
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    if (!m_hDC)
        return FALSE;
    if (Drawable(m_hDC)) {
        MarkDibDrawn(m_hDC);
        BoxShape(m_hDC, DeviceBox(m_hDC, x1, y1, x2, y2), true);
    }
    return TRUE;
}

BOOL CDC::Arc(LPCRECT r, POINT a, POINT b) { return Arc(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y); }

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (!m_hDC)
        return FALSE;
    if (!Drawable(m_hDC) || !PenVisible(m_hDC))
        return TRUE;
    MarkDibDrawn(m_hDC);
    const QRect box = DeviceBox(m_hDC, x1, y1, x2, y2);
    const POINT s = kpgdi::ToDevice(m_hDC, x3, y3);
    const POINT e = kpgdi::ToDevice(m_hDC, x4, y4);
    // The centre is measured in pixel edges, so a box 5 pixels wide has it in the middle of its
    // third pixel; the + 0.5 below puts pixel centres on the same scale.
    const double cx = box.left() + (box.width()) / 2.0, cy = box.top() + (box.height()) / 2.0;
    const double a0 = AngleOf(s.x - cx, s.y - cy);
    // Arcs run counter-clockwise from the first ray to the second. From 270 degrees to 0 the
    // difference is -270, and a full turn added makes it 90.
    double sweep = AngleOf(e.x - cx, e.y - cy) - a0;
    if (sweep <= 0)
        sweep += 2 * M_PI; // equal rays draw the whole ellipse
    std::vector<Span> outline, inner;
    EllipseOutline(EllipseRows(box.left(), box.top(), box.right() + 1, box.bottom() + 1), outline, inner);
    const std::uint32_t px = kpgdi::DevicePixel(m_hDC, m_hDC->st.pen->color);
    for (const Span& sp : outline)
        for (int x = sp.x0; x < sp.x1; ++x) {
            // The pixel's angle past the starting ray, brought into one turn so that arcs crossing
            // angle zero need no special case. The 1e-9 below keeps pixels lying on the ending
            // ray.
            double d = AngleOf(x + 0.5 - cx, sp.y + 0.5 - cy) - a0;
            if (d < 0)
                d += 2 * M_PI;
            if (d <= sweep + 1e-9)
                kpgdi::PutPixel(m_hDC, x, sp.y, px, m_hDC->st.rop2);
        }
    return TRUE;
}

BOOL CDC::Polygon(const POINT* lpPoints, int nCount)
{
    if (!m_hDC || !lpPoints || nCount < 2)
        return FALSE;
    if (!Drawable(m_hDC))
        return TRUE;
    MarkDibDrawn(m_hDC);
    std::vector<POINT> pts;
    pts.reserve(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
        pts.push_back(kpgdi::ToDevice(m_hDC, lpPoints[i].x, lpPoints[i].y));
    // The fill comes first so that the outline lies on top of it.
    if (BrushVisible(m_hDC))
        FillPolygon(m_hDC, pts, kpgdi::DevicePixel(m_hDC, m_hDC->st.brush->color));
    // The modulo joins the last point to the first, so callers need not repeat the starting point.
    for (size_t i = 0; i < pts.size(); ++i)
        PenLine(m_hDC, pts[i], pts[(i + 1) % pts.size()]);
    return TRUE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }

// False also when the point lies outside the clip, as SetPixel then returns CLR_INVALID.
BOOL CDC::SetPixelV(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor) != CLR_INVALID; }

COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }

COLORREF SetPixel(HDC dc, int x, int y, COLORREF c)
{
    if (!dc || !dc->target)
        return CLR_INVALID;
    const POINT p = kpgdi::ToDevice(dc, x, y);
    if (!KpDeviceContext::Inside(dc->Clip(), p.x, p.y))
        return CLR_INVALID;
    MarkDibDrawn(dc);
    const std::uint32_t px = kpgdi::DevicePixel(dc, c);
    dc->bits[p.y * dc->stride + p.x] = px;
    // Returns the colour actually stored, which can differ from the one asked for once DevicePixel
    // has converted it.
    return kpgdi::ToColorRef(px);
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    if (!dc || !dc->target)
        return CLR_INVALID;
    const POINT p = kpgdi::ToDevice(dc, x, y);
    if (!KpDeviceContext::Inside(dc->Clip(), p.x, p.y))
        return CLR_INVALID;
    return kpgdi::ToColorRef(dc->bits[p.y * dc->stride + p.x]);
}

int FillRect(HDC dc, const RECT* r, HBRUSH hbr)
{
    auto* brush = kpgdi::As<KpBrush>(hbr, KpObjKind::Brush);
    if (!dc || !r || !brush)
        return 0;
    // A null brush or a context with nothing to draw on counts as success; 0 is kept for a missing
    // context, rectangle or brush.
    if (brush->style == BS_NULL || !Drawable(dc))
        return 1;
    MarkDibDrawn(dc);
    // Always copies, whatever drawing mode the context has set.
    kpgdi::FillRectPixel(dc, DeviceBox(dc, r->left, r->top, r->right, r->bottom), kpgdi::DevicePixel(dc, brush->color),
                         R2_COPYPEN);
    return 1;
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, pBrush ? pBrush->m_hObject : nullptr); }

void CDC::FillSolidRect(LPCRECT r, COLORREF c)
{
    if (r)
        FillSolidRect(r->left, r->top, r->right - r->left, r->bottom - r->top, c);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF c)
{
    // Set before the test for a drawable context, and not put back afterwards: the caller's
    // background colour stays c.
    SetBkColor(c);
    if (!Drawable(m_hDC))
        return;
    MarkDibDrawn(m_hDC);
    kpgdi::FillRectPixel(m_hDC, DeviceBox(m_hDC, x, y, x + cx, y + cy), kpgdi::DevicePixel(m_hDC, c), R2_COPYPEN);
}

void CDC::FrameRect(LPCRECT r, CBrush* pBrush)
{
    auto* brush = pBrush ? kpgdi::As<KpBrush>(pBrush->m_hObject, KpObjKind::Brush) : nullptr;
    if (!r || !brush || brush->style == BS_NULL || !Drawable(m_hDC))
        return;
    MarkDibDrawn(m_hDC);
    const QRect b = DeviceBox(m_hDC, r->left, r->top, r->right, r->bottom);
    if (b.isEmpty())
        return;
    const std::uint32_t px = kpgdi::DevicePixel(m_hDC, brush->color);
    // The strips overlap at the corners, which does no harm because R2_COPYPEN stores the same
    // pixel twice.
    kpgdi::FillRectPixel(m_hDC, QRect(b.left(), b.top(), b.width(), 1), px, R2_COPYPEN);
    kpgdi::FillRectPixel(m_hDC, QRect(b.left(), b.bottom(), b.width(), 1), px, R2_COPYPEN);
    kpgdi::FillRectPixel(m_hDC, QRect(b.left(), b.top(), 1, b.height()), px, R2_COPYPEN);
    kpgdi::FillRectPixel(m_hDC, QRect(b.right(), b.top(), 1, b.height()), px, R2_COPYPEN);
}

void CDC::InvertRect(LPCRECT r)
{
    if (!r || !Drawable(m_hDC))
        return;
    MarkDibDrawn(m_hDC);
    // R2_NOT ignores the pen value, so the constant passed here has no effect on the result.
    kpgdi::FillRectPixel(m_hDC, DeviceBox(m_hDC, r->left, r->top, r->right, r->bottom), 0xFFFFFFFFu, R2_NOT);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF tl, COLORREF br)
{
    if (r)
        Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, tl, br);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF tl, COLORREF br)
{
    // The top and left strips stop one pixel short, which leaves the top right and bottom left
    // corners to br. As FillSolidRect sets the background colour, br remains set as it afterwards.
    FillSolidRect(x, y, cx - 1, 1, tl);
    FillSolidRect(x, y, 1, cy - 1, tl);
    // The size of -1 relies on DeviceBox ordering the corners: unscaled, with x = 0 and cx = 10,
    // it fills column 9, the last one inside.
    FillSolidRect(x + cx, y, -1, cy, br);
    FillSolidRect(x, y + cy, cx, -1, br);
}

void CDC::DrawFocusRect(LPCRECT r)
{
    if (!r || !Drawable(m_hDC))
        return;
    MarkDibDrawn(m_hDC);
    const QRect b = DeviceBox(m_hDC, r->left, r->top, r->right, r->bottom);
    if (b.isEmpty())
        return;
    // Every other pixel of the frame, on the (x + y) even checkerboard, inverted.
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0)
            kpgdi::PutPixel(m_hDC, x, y, 0xFFFFFFFFu, R2_NOT);
    };
    for (int x = b.left(); x <= b.right(); ++x) {
        dot(x, b.top());
        // In a frame one pixel high, top and bottom are the same row, and inverting it twice would
        // make it vanish; the test for the right column below does the same for width.
        if (b.bottom() != b.top())
            dot(x, b.bottom());
    }
    // Leaves out the first and last rows, whose corner pixels the loop above has already inverted.
    for (int y = b.top() + 1; y < b.bottom(); ++y) {
        dot(b.left(), y);
        if (b.right() != b.left())
            dot(b.right(), y);
    }
}
