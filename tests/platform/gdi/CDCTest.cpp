/*
 * Checks the drawing calls of CDC pixel by pixel on small in-memory canvases and on the screen
 * context. A typical test fills a canvas with one colour, selects pens or brushes into its
 * context, draws, and then compares single pixels, the list of changed pixels or their bounding
 * box with worked-out values. Change is judged against the fill colour, so the colours drawn have
 * to differ from it. Pens and brushes made by a test are declared after the canvas and are
 * destroyed before it, which is why many tests select another object before they end.
 */
#include "GdiTestSupport.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Background and ink differ in all three channels, so a pixel drawn in ink cannot be mistaken for
// an untouched one.
constexpr COLORREF kBack = RGB(10, 20, 30);
constexpr COLORREF kInk = RGB(200, 100, 50);

// Looks a point up by value, so the tests do not depend on the order in which changed pixels are
// listed.
bool Contains(const std::vector<POINT>& pts, int x, int y)
{
    return std::any_of(pts.begin(), pts.end(), [&](const POINT& p) { return p.x == x && p.y == y; });
}

} // namespace

TEST(CDCTest, LinesLeaveOutTheirEndPoint)
{
    struct Case {
        const char* name;
        // The line runs from the first point up to, but not including, the second. Equal points
        // therefore expect an empty list.
        POINT from, to;
        std::vector<POINT> expected;
    };
    const Case cases[] = {
        {"horizontal", {2, 3}, {6, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
        {"horizontal leftward", {6, 3}, {2, 3}, {{6, 3}, {5, 3}, {4, 3}, {3, 3}}},
        {"vertical", {4, 1}, {4, 5}, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},
        {"diagonal", {1, 1}, {5, 5}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"anti-diagonal", {5, 1}, {1, 5}, {{5, 1}, {4, 2}, {3, 3}, {2, 4}}},
        {"single point", {3, 3}, {3, 3}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh canvas per case keeps the pixels of one line out of the next count.
        CMemoryCanvas canvas(10, 10, kBack);
        CPen pen(PS_SOLID, 1, kInk);
        CPen* pOld = canvas.DC().SelectObject(&pen);
        canvas.DC().MoveTo(c.from);
        canvas.DC().LineTo(c.to);
        // The pen lives only for this iteration, so the previous one goes back before it is
        // destroyed.
        canvas.DC().SelectObject(pOld);
        const auto changed = canvas.Changed(kBack);
        // The count and the lookups below work together: the lookups find missing pixels, and the
        // count shows up extra ones, such as a painted end point.
        EXPECT_EQ(changed.size(), c.expected.size());
        for (const POINT& p : c.expected) {
            EXPECT_TRUE(Contains(changed, p.x, p.y)) << p.x << "," << p.y;
            EXPECT_EQ(canvas.At(p.x, p.y), kInk);
        }
        // The current position moves to the end point although that pixel stays unpainted, so a
        // following LineTo would start by painting it and a polyline has no gaps.
        EXPECT_EQ(canvas.DC().GetCurrentPosition(), c.to);
    }
}

// Ten columns are crossed while y rises by two. The last painted column is x = 9, where the exact
// height is 9 * 2 / 10 = 1.8, which rounds to row 2.
TEST(CDCTest, ShallowLineStepsEvenly)
{
    CMemoryCanvas canvas(12, 4, kBack);
    canvas.DC().SelectStockObject(WHITE_PEN);
    canvas.DC().MoveTo(0, 0);
    canvas.DC().LineTo(10, 2);
    const auto changed = canvas.Changed(kBack);
    ASSERT_EQ(changed.size(), 10u);
    for (int x = 0; x < 10; ++x) // one pixel per column, rising one row every five columns
        EXPECT_EQ(std::count_if(changed.begin(), changed.end(), [&](const POINT& p) { return p.x == x; }), 1);
    EXPECT_TRUE(Contains(changed, 0, 0));
    EXPECT_TRUE(Contains(changed, 9, 2));
}

// The right and bottom coordinates are exclusive: (20, 0, 25, 5) paints columns 20 to 24 and rows
// 0 to 4. The outline is therefore at (24, 4), the fill starts one pixel inside at (21, 1), and
// (25, 2) stays background.
TEST(CDCTest, RectangleBoxExcludesRightAndBottom)
{
    CMemoryCanvas canvas(30, 10, kBack);
    CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
    CBrush brush(RGB(0, 0, 255));
    canvas.DC().SelectObject(&pen);
    canvas.DC().SelectObject(&brush);
    canvas.DC().Rectangle(20, 0, 25, 5);
    EXPECT_EQ(canvas.ChangedBox(kBack), CRect(20, 0, 25, 5));
    EXPECT_EQ(canvas.At(20, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(24, 4), RGB(255, 0, 0));
    EXPECT_EQ(canvas.At(22, 2), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(21, 1), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(25, 2), kBack);
    // Stock objects replace the local pen and brush, which would otherwise be destroyed while
    // still selected.
    canvas.DC().SelectStockObject(BLACK_PEN);
    canvas.DC().SelectStockObject(WHITE_BRUSH);
}

// With no outline to draw, the fill also gives up the column and row where the right and bottom
// outline would have been. (2, 3, 8, 9) fills columns 2 to 6 and rows 3 to 7, so the exclusive box
// ends at (7, 8).
TEST(CDCTest, RectangleWithoutPenFillsOneLessEachWay)
{
    CMemoryCanvas canvas(20, 20, kBack);
    canvas.DC().SelectStockObject(NULL_PEN);
    canvas.DC().SelectStockObject(BLACK_BRUSH);
    canvas.DC().Rectangle(2, 3, 8, 9);
    EXPECT_EQ(canvas.ChangedBox(kBack), CRect(2, 3, 7, 8));
}

// A one-pixel outline would lie on columns and rows 10 and 19. A pen three wide adds one pixel on
// either side, giving 9 to 20, or an exclusive edge of 21. The hollow brush leaves the middle
// untouched.
TEST(CDCTest, WidePenRectangleCentresOnTheEdge)
{
    CMemoryCanvas canvas(30, 30, kBack);
    CPen pen(PS_SOLID, 3, kInk);
    canvas.DC().SelectObject(&pen);
    canvas.DC().SelectStockObject(NULL_BRUSH);
    canvas.DC().Rectangle(10, 10, 20, 20);
    EXPECT_EQ(canvas.ChangedBox(kBack), CRect(9, 9, 21, 21));
    EXPECT_EQ(canvas.At(15, 15), kBack);
    canvas.DC().SelectStockObject(BLACK_PEN);
}

// Uses even, odd, flat, tall and one-pixel boxes, because rounding errors in an ellipse tend to
// show up as a lost edge pixel or a lopsided shape at particular sizes.
TEST(CDCTest, EllipseTouchesItsBoxButNotRightOrBottom)
{
    struct Case {
        const char* name;
        CRect box;
    };
    const Case cases[] = {
        {"dot", CRect(97, 97, 103, 103)},      {"Messier mark", CRect(97, 97, 103, 102)},
        {"wide", CRect(60, 80, 140, 100)},     {"tall", CRect(5, 5, 16, 60)},
        {"odd circle", CRect(20, 20, 41, 41)}, {"single pixel", CRect(3, 3, 4, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemoryCanvas canvas(160, 160, kBack);
        CPen pen(PS_SOLID, 1, kInk);
        CBrush brush(RGB(1, 2, 3));
        canvas.DC().SelectObject(&pen);
        canvas.DC().SelectObject(&brush);
        canvas.DC().Ellipse(c.box);
        EXPECT_EQ(canvas.ChangedBox(kBack), c.box);
        // Mirror symmetric about the box's centre lines.
        for (const POINT& p : canvas.Changed(kBack)) {
            // The mirror column is left + right - 1 - x, since right is exclusive. In the box from
            // 20 to 41, column 20 pairs with 20 + 41 - 1 - 20 = 40, the last one. Rows work the
            // same way, and comparing colours covers outline and fill at once.
            EXPECT_EQ(canvas.At(c.box.left + c.box.right - 1 - p.x, p.y), canvas.At(p.x, p.y));
            EXPECT_EQ(canvas.At(p.x, c.box.top + c.box.bottom - 1 - p.y), canvas.At(p.x, p.y));
        }
        // Tiny boxes are left out because they need not have an interior or empty corners: in the
        // one-pixel case the corner is the dot itself.
        if (c.box.Width() > 4 && c.box.Height() > 4) {
            EXPECT_EQ(canvas.At(c.box.CenterPoint().x, c.box.CenterPoint().y), RGB(1, 2, 3));
            EXPECT_EQ(canvas.At(c.box.left, c.box.top), kBack); // corners stay outside
        }
        canvas.DC().SelectStockObject(BLACK_PEN);
        canvas.DC().SelectStockObject(WHITE_BRUSH);
    }
}

// Counts ink among the eight pixels around each outline pixel. On a closed curve each has one
// neighbour on either side, while a gap would leave an end with fewer than two. The ellipse stays
// clear of the canvas border, so all the neighbours looked up lie on the canvas.
TEST(CDCTest, EllipseOutlineIsConnected)
{
    CMemoryCanvas canvas(80, 80, kBack);
    CPen pen(PS_SOLID, 1, kInk);
    canvas.DC().SelectObject(&pen);
    canvas.DC().SelectStockObject(NULL_BRUSH);
    canvas.DC().Ellipse(5, 10, 75, 50);
    const auto pts = canvas.Changed(kBack);
    for (const POINT& p : pts) {
        int neighbours = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((dx || dy) && canvas.At(p.x + dx, p.y + dy) == kInk)
                    ++neighbours;
        EXPECT_GE(neighbours, 2) << p.x << "," << p.y;
    }
    canvas.DC().SelectStockObject(BLACK_PEN);
}

// Unlike the right and bottom of Rectangle, the vertices themselves are painted: the corner at
// (15, 15) is outline, so the exclusive box reaches 16.
TEST(CDCTest, PolygonFillsInsideAndOutlinesEveryEdge)
{
    CMemoryCanvas canvas(30, 30, kBack);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush brush(RGB(0, 0, 255));
    canvas.DC().SelectObject(&pen);
    canvas.DC().SelectObject(&brush);
    // Four points are enough; Polygon joins the last one back to the first.
    const POINT square[] = {{5, 5}, {15, 5}, {15, 15}, {5, 15}};
    canvas.DC().Polygon(square, 4);
    EXPECT_EQ(canvas.ChangedBox(kBack), CRect(5, 5, 16, 16));
    EXPECT_EQ(canvas.At(15, 15), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(10, 10), RGB(0, 0, 255));
    canvas.DC().SelectStockObject(BLACK_PEN);
    canvas.DC().SelectStockObject(WHITE_BRUSH);
}

// The first four arguments of Arc are the bounding box, the next two pairs are points that set the
// start and end directions from its centre (25, 25). They need not lie on the curve: (45, 25) is
// simply to the right and (25, 0) straight up.
TEST(CDCTest, ArcDrawsOnlyTheCounterClockwiseSweep)
{
    CMemoryCanvas canvas(50, 50, kBack);
    CPen pen(PS_SOLID, 1, kInk);
    canvas.DC().SelectObject(&pen);
    // From the right (3 o'clock) counter-clockwise to the top: the upper right quarter.
    canvas.DC().Arc(10, 10, 40, 40, 45, 25, 25, 0);
    for (const POINT& p : canvas.Changed(kBack)) {
        EXPECT_GE(p.x, 25);
        EXPECT_LE(p.y, 24);
    }
    // Both ends of the sweep must be there, or an empty arc would pass the loop above. Column 39
    // is the last inside the box and row 10 the first.
    EXPECT_EQ(canvas.At(39, 24), kInk);
    EXPECT_EQ(canvas.At(25, 10), kInk);
    canvas.DC().SelectStockObject(BLACK_PEN);
}

// SetPixel returns the colour it set. On a canvas eight wide x = 8 is the first column outside,
// and there, as at x = -1, the answer is CLR_INVALID.
TEST(CDCTest, SetPixelAndGetPixel)
{
    CMemoryCanvas canvas(8, 8, kBack);
    EXPECT_EQ(canvas.DC().SetPixel(3, 4, kInk), kInk);
    EXPECT_EQ(canvas.At(3, 4), kInk);
    EXPECT_EQ(canvas.DC().SetPixel(8, 0, kInk), CLR_INVALID);
    EXPECT_EQ(canvas.DC().GetPixel(-1, 0), CLR_INVALID);
}

// Tries three ways of drawing the same rectangle, each on its own canvas so that the results
// cannot mix.
TEST(CDCTest, RectangleFillsAndFrames)
{
    CMemoryCanvas canvas(20, 20, kBack);
    CRect r(2, 2, 8, 6);
    CBrush brush(kInk);
    canvas.DC().FillRect(&r, &brush);
    EXPECT_EQ(canvas.ChangedBox(kBack), r);

    CMemoryCanvas frame(20, 20, kBack);
    frame.DC().FrameRect(&r, &brush);
    // The frame is one pixel wide: the rectangle is 6 by 4, so two rows of 6 and two columns of
    // the remaining 2 make 12 + 4 = 16 pixels.
    EXPECT_EQ(frame.Changed(kBack).size(), 16u);
    EXPECT_EQ(frame.At(4, 4), kBack);

    CMemoryCanvas solid(20, 20, kBack);
    solid.DC().FillSolidRect(&r, RGB(1, 1, 1));
    EXPECT_EQ(solid.ChangedBox(kBack), r);
    EXPECT_EQ(solid.DC().GetBkColor(), RGB(1, 1, 1)); // the colour stays the background colour
}

TEST(CDCTest, SolidFillsOfEveryLengthCoverExactlyTheirSpan)
{
    // Long spans are filled in doubling blocks: each length must still end on its last pixel.
    struct Case {
        const char* name;
        CRect rect;
        CRect expected; // after the canvas' clip
    };
    // The widths 15, 16 and 17 lie just below, at and just above the first block of 16 pixels. The
    // last case starts left of the canvas and runs past its right edge, so 301 of its 407 columns
    // remain.
    const Case cases[] = {
        {"one pixel", CRect(5, 1, 6, 2), CRect(5, 1, 6, 2)},
        {"shorter than the first block", CRect(3, 0, 18, 1), CRect(3, 0, 18, 1)},
        {"the first block", CRect(3, 0, 19, 2), CRect(3, 0, 19, 2)},
        {"one past it", CRect(3, 0, 20, 1), CRect(3, 0, 20, 1)},
        {"odd length", CRect(1, 1, 98, 3), CRect(1, 1, 98, 3)},
        {"whole rows, cut by the canvas", CRect(-7, 2, 400, 5), CRect(0, 2, 301, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemoryCanvas canvas(301, 6, kBack);
        canvas.DC().FillSolidRect(&c.rect, kInk);
        EXPECT_EQ(canvas.ChangedBox(kBack), c.expected);
        // The box alone would miss a hole inside the span. The pixel count finds it: the odd case
        // must give 97 * 2 = 194.
        EXPECT_EQ(canvas.Changed(kBack).size(), static_cast<size_t>(c.expected.Width() * c.expected.Height()));
    }
}

// Two corners are shared by edges of different colours, and the bottom-right colour wins both. The
// top row therefore stops at x = 8 with (9, 2) already dark, and the left column stops at y = 6
// with (2, 7) dark.
TEST(CDCTest, Draw3dRectPutsTopLeftAndBottomRightColours)
{
    CMemoryCanvas canvas(20, 20, kBack);
    canvas.DC().Draw3dRect(CRect(2, 2, 10, 8), RGB(255, 255, 255), RGB(128, 128, 128));
    EXPECT_EQ(canvas.At(2, 2), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(8, 2), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(9, 2), RGB(128, 128, 128));
    EXPECT_EQ(canvas.At(2, 6), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(2, 7), RGB(128, 128, 128));
    EXPECT_EQ(canvas.At(9, 7), RGB(128, 128, 128));
    EXPECT_EQ(canvas.ChangedBox(kBack), CRect(2, 2, 10, 8));
}

// Pixels whose x + y is even are inverted, but only on the frame: (5, 5) has an even sum and stays
// black because it lies inside. Inverting the same pixels a second time brings back the old
// picture, so the call serves both to show and to remove the frame.
TEST(CDCTest, FocusRectInvertsEveryOtherPixelAndUndoes)
{
    CMemoryCanvas canvas(20, 20, RGB(0, 0, 0));
    const CRect r(2, 2, 12, 9);
    canvas.DC().DrawFocusRect(&r);
    EXPECT_EQ(canvas.At(2, 2), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(3, 2), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(5, 5), RGB(0, 0, 0));
    EXPECT_EQ(canvas.ChangedBox(RGB(0, 0, 0)), CRect(2, 2, 12, 9));
    canvas.DC().DrawFocusRect(&r);
    EXPECT_TRUE(canvas.Changed(RGB(0, 0, 0)).empty());
}

// Source, destination and pattern have mixed bits in their channels, so the operations give
// distinguishable results. In the red channel, for example, SRCINVERT gives 0x5A ^ 0x33 = 0x69 and
// SRCERASE gives 0x5A & 0xCC = 0x48.
TEST(CDCTest, RasterOperationsGiveTheBitwiseResult)
{
    const COLORREF S = RGB(0x5A, 0xC3, 0x0F);
    const COLORREF D = RGB(0x33, 0x96, 0xF0);
    const COLORREF P = RGB(0x81, 0x18, 0x7E);
    struct Case {
        const char* name;
        DWORD rop;
        COLORREF expected;
    };
    // Where a value is complemented, the mask 0xFFFFFF clears the top byte, which ~ would set and
    // which is zero in an RGB colour.
    const Case cases[] = {
        {"SRCCOPY", SRCCOPY, S},
        {"SRCPAINT", SRCPAINT, S | D},
        {"SRCAND", SRCAND, S & D},
        {"SRCINVERT", SRCINVERT, S ^ D},
        {"NOTSRCCOPY", NOTSRCCOPY, ~S & 0xFFFFFF},
        {"SRCERASE", SRCERASE, S & ~D & 0xFFFFFF},
        {"NOTSRCERASE", NOTSRCERASE, ~(S | D) & 0xFFFFFF},
        {"MERGECOPY", MERGECOPY, P & S},
        {"MERGEPAINT", MERGEPAINT, (~S | D) & 0xFFFFFF},
        {"BLACKNESS", BLACKNESS, 0},
        {"WHITENESS", WHITENESS, 0xFFFFFF},
        {"PATCOPY", PATCOPY, P},
        {"PATINVERT", PATINVERT, P ^ D},
        {"DSTINVERT", DSTINVERT, ~D & 0xFFFFFF},
    };
    // One source serves all the cases because it is only read; the destination is new each time
    // since the result depends on its old pixels.
    CMemoryCanvas src(4, 4, S);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMemoryCanvas dst(6, 6, D);
        CBrush brush(P);
        CBrush* pOld = dst.DC().SelectObject(&brush);
        // The 4 by 4 block lands at (1, 1) in a 6 by 6 canvas, leaving a border of one pixel.
        // Corners (0, 0) and (5, 5) must keep the old colour, which shows that the operation stays
        // within its rectangle.
        EXPECT_TRUE(dst.DC().BitBlt(1, 1, 4, 4, &src.DC(), 0, 0, c.rop));
        dst.DC().SelectObject(pOld);
        EXPECT_EQ(dst.At(2, 2), c.expected);
        EXPECT_EQ(dst.At(0, 0), D);
        EXPECT_EQ(dst.At(5, 5), D);
    }
}

// PatBlt takes a width and height rather than a right and bottom edge: (0, 1, 4, 1) is row 1,
// columns 0 to 3.
TEST(CDCTest, PatBltFillsRowsLikeTheMoonShading)
{
    CMemoryCanvas canvas(10, 3, RGB(200, 200, 200));
    canvas.DC().PatBlt(0, 1, 4, 1, BLACKNESS);
    EXPECT_EQ(canvas.ChangedBox(RGB(200, 200, 200)), CRect(0, 1, 4, 2));
    CBrush brush(kInk);
    canvas.DC().SelectObject(&brush);
    canvas.DC().PatBlt(5, 0, 2, 3, PATCOPY);
    EXPECT_EQ(canvas.At(6, 2), kInk);
    canvas.DC().SelectStockObject(NULL_BRUSH);
    canvas.DC().PatBlt(0, 0, 10, 3, PATCOPY); // a hollow brush paints nothing
    EXPECT_EQ(canvas.At(9, 0), RGB(200, 200, 200));
    canvas.DC().SelectStockObject(WHITE_BRUSH);
}

TEST(CDCTest, MonochromeConversionsFollowTheContextColours)
{
    // A mask: the transparent colour becomes white, everything else black.
    CMemoryCanvas picture(4, 1, RGB(255, 0, 255));
    picture.DC().SetPixel(1, 0, RGB(10, 200, 30));
    CBitmap mask;
    ASSERT_TRUE(mask.CreateBitmap(4, 1, 1, 1, nullptr));
    CDC maskDC;
    maskDC.CreateCompatibleDC(nullptr);
    CBitmap* pOld = maskDC.SelectObject(&mask);
    // A copy from colour to monochrome compares each pixel with the background colour of the
    // source context, so it has to be set there and before the copy. Matching pixels turn white,
    // others black.
    picture.DC().SetBkColor(RGB(255, 0, 255));
    maskDC.BitBlt(0, 0, 4, 1, &picture.DC(), 0, 0, SRCCOPY);
    EXPECT_EQ(maskDC.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(maskDC.GetPixel(1, 0), RGB(0, 0, 0));
    EXPECT_EQ(maskDC.GetDeviceCaps(BITSPIXEL), 1);

    // Back to colour: black takes the text colour, white the background colour.
    CMemoryCanvas out(4, 1, kBack);
    // In this direction the colours come from the destination context instead. Pixel 1 was black
    // in the mask and takes the text colour; pixel 0 was white and takes the background colour.
    out.DC().SetTextColor(RGB(1, 2, 3));
    out.DC().SetBkColor(RGB(4, 5, 6));
    out.DC().BitBlt(0, 0, 4, 1, &maskDC, 0, 0, SRCCOPY);
    EXPECT_EQ(out.At(0, 0), RGB(4, 5, 6));
    EXPECT_EQ(out.At(1, 0), RGB(1, 2, 3));
    // Puts back the bitmap the context was created with, because the next check is about a context
    // in that fresh state.
    maskDC.SelectObject(pOld);

    // A bitmap compatible with a fresh memory context is monochrome, as on Windows.
    CBitmap compatible;
    compatible.CreateCompatibleBitmap(&maskDC, 2, 2);
    BITMAP bm{};
    compatible.GetBitmap(&bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
}

// Covers enlarging, mirroring and shrinking with four distinct colours, so each result pixel tells
// which source pixel it came from. Doubling the width makes target column x read source column x /
// 2.
TEST(CDCTest, StretchBltScalesOneRow)
{
    const COLORREF row[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
    CMemoryCanvas src(4, 1);
    for (int x = 0; x < 4; ++x)
        src.DC().SetPixel(x, 0, row[x]);

    CMemoryCanvas wide(8, 1);
    wide.DC().StretchBlt(0, 0, 8, 1, &src.DC(), 0, 0, 4, 1, SRCCOPY);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(wide.At(x, 0), row[x / 2]) << x;

    CMemoryCanvas mirrored(4, 1);
    // A negative width runs leftwards from the starting column: 3 down to 0, so the row comes out
    // reversed.
    mirrored.DC().StretchBlt(3, 0, -4, 1, &src.DC(), 0, 0, 4, 1, SRCCOPY);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(mirrored.At(x, 0), row[3 - x]) << x;

    // Shrinking in the default mode ANDs the pixels that fall together.
    CMemoryCanvas narrow(2, 1);
    EXPECT_EQ(narrow.DC().GetStretchBltMode(), BLACKONWHITE);
    narrow.DC().StretchBlt(0, 0, 2, 1, &src.DC(), 0, 0, 4, 1, SRCCOPY);
    // Red AND green leaves no bits, which is black; blue AND white leaves blue.
    EXPECT_EQ(narrow.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(narrow.At(1, 0), RGB(0, 0, 255));
    // COLORONCOLOR drops pixels instead of combining them, so the first of each pair, red and
    // blue, remains.
    narrow.DC().SetStretchBltMode(COLORONCOLOR);
    narrow.DC().StretchBlt(0, 0, 2, 1, &src.DC(), 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(narrow.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(narrow.At(1, 0), RGB(0, 0, 255));
}

// Source and target overlap at column 1. A plain left-to-right copy would overwrite that pixel
// before reading it and put the ink into column 2 as well.
TEST(CDCTest, BitBltWithinOneBitmapCopiesTheOldPixels)
{
    CMemoryCanvas canvas(6, 1, kBack);
    canvas.DC().SetPixel(0, 0, kInk);
    canvas.DC().SetPixel(1, 0, RGB(1, 1, 1));
    canvas.DC().BitBlt(1, 0, 2, 1, &canvas.DC(), 0, 0, SRCCOPY);
    EXPECT_EQ(canvas.At(1, 0), kInk);
    EXPECT_EQ(canvas.At(2, 0), RGB(1, 1, 1));
}

// In MM_TEXT a device coordinate is logical - window origin + viewport origin. (12, 7) becomes 12
// - 10 + 3 = 5 and 7 - 5 + 4 = 6, and DPtoLP undoes this.
TEST(CDCTest, MappingOriginsMoveDrawingAndConvertPoints)
{
    CMemoryCanvas canvas(40, 40, kBack);
    CDC& dc = canvas.DC();
    EXPECT_EQ(dc.SetMapMode(MM_TEXT), MM_TEXT);
    dc.SetWindowOrg(10, 5);
    dc.SetViewportOrg(3, 4);
    dc.SetWindowExt(100, 100); // no effect in MM_TEXT
    EXPECT_EQ(dc.GetWindowExt(), CSize(1, 1));
    dc.SetPixel(12, 7, kInk);
    CPoint p(12, 7);
    dc.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(5, 6));
    dc.DPtoLP(&p);
    EXPECT_EQ(p, CPoint(12, 7));
    CRect clip;
    EXPECT_EQ(dc.GetClipBox(&clip), SIMPLEREGION);
    // The clip box is reported in logical coordinates, so the 40 by 40 canvas appears shifted: its
    // corner (0, 0) is 0 - 3 + 10 = 7 and 0 - 4 + 5 = 1.
    EXPECT_EQ(clip, CRect(7, 1, 47, 41));
    // With both origins at zero, logical and device coordinates agree again, and the pixel drawn
    // at (12, 7) is found at its device place (5, 6).
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    EXPECT_EQ(canvas.ChangedBox(kBack), CRect(5, 6, 6, 7));

    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    // The extents are set after the mode, because MM_TEXT ignores them. They scale by viewport
    // over window: 3 * 20 / 10 = 6 and 2 * 40 / 10 = 8.
    dc.SetWindowExt(10, 10);
    dc.SetViewportExt(20, 40);
    CPoint q(3, 2);
    dc.LPtoDP(&q);
    EXPECT_EQ(q, CPoint(6, 8));
    dc.SetMapMode(MM_TEXT);
    EXPECT_EQ(dc.GetViewportExt(), CSize(1, 1));
}

TEST(CDCTest, ClipRectDiscardsDrawingOutsideIt)
{
    CMemoryCanvas canvas(20, 20, kBack);
    canvas.DC().IntersectClipRect(5, 5, 10, 10);
    CBrush brush(kInk);
    CRect all(0, 0, 20, 20);
    canvas.DC().FillRect(&all, &brush);
    // Reading is clipped like drawing, so the clip has to be removed before the whole canvas is
    // examined.
    EXPECT_EQ(canvas.DC().GetPixel(3, 3), CLR_INVALID);
    canvas.DC().SelectClipRgn(nullptr);
    EXPECT_EQ(canvas.ChangedBox(kBack), CRect(5, 5, 10, 10));
}

// Whatever is set or selected after SaveDC must be undone by RestoreDC. That includes the pen,
// which is thereby out of the context before it is destroyed.
TEST(CDCTest, SaveAndRestoreKeepAttributesAndObjects)
{
    CMemoryCanvas canvas(4, 4);
    CDC& dc = canvas.DC();
    CPen pen(PS_SOLID, 1, kInk);
    dc.SetTextColor(RGB(1, 1, 1));
    const int saved = dc.SaveDC();
    dc.SelectObject(&pen);
    dc.SetTextColor(RGB(2, 2, 2));
    dc.SetWindowOrg(5, 5);
    EXPECT_TRUE(dc.RestoreDC(saved));
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 1, 1));
    EXPECT_EQ(dc.GetWindowOrg(), CPoint(0, 0));
    EXPECT_NE(dc.GetCurrentPen()->m_hObject, pen.m_hObject);
    // Restoring a level also removes it from the stack, so the same number cannot be used twice.
    EXPECT_FALSE(dc.RestoreDC(saved));
}

// A null window gives a context for the whole screen, here 1280 wide, whose last column is 1279.
TEST(CDCTest, ScreenContextStartsBlackAndKeepsWhatIsDrawn)
{
    CClientDC screen(nullptr);
    EXPECT_EQ(screen.GetDeviceCaps(HORZRES), 1280);
    EXPECT_EQ(screen.GetPixel(1279, 1023), RGB(0, 0, 0));
    screen.FillSolidRect(1270, 1000, 10, 10, RGB(200, 100, 50));
    EXPECT_EQ(screen.GetPixel(1275, 1005), RGB(200, 100, 50));
    // A copy from the screen carries black as black.
    CMemoryCanvas canvas(4, 4, RGB(255, 255, 255));
    canvas.DC().BitBlt(0, 0, 2, 2, &screen, 0, 0, SRCCOPY);
    EXPECT_EQ(canvas.At(1, 1), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(3, 3), RGB(255, 255, 255));
    // Paints the patch black again, so the screen is left as it was found.
    screen.FillSolidRect(1270, 1000, 10, 10, RGB(0, 0, 0));
}
