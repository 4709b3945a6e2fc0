#include "HoriTestSupport.h"

#include "views/horizontal/CHoriDaten.h"
#include "views/horizontal/CHoriView.h"
#include "platform/l10n/LaRuntime.h"
#include "tests/common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

bool AnyPixelOf(const CCanvas& canvas, const CRect& box, COLORREF colour)
{
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (canvas.At(x, y) == colour)
                return true;
    return false;
}

using CHoriDatenTest = HoriStateFixture;

TEST_F(CHoriDatenTest, DistanceTexts)
{
    struct Row {
        const char* name;
        int body;
        double distance;
        const char* text;
    };
    const Row rows[] = {
        {"below 10 AU: three decimals", BODY_MARS, 1.52345, "  1.523 AU"},
        {"exactly 10 AU: two decimals", BODY_SATURN, 10.0, "  10.00 AU"},
        {"Moon in miles, unit attached", BODY_MOON, 384400.0, "238906MI"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(CHoriDaten::DistanceText(r.body, r.distance), CString(r.text));
    }
    EXPECT_EQ(CHoriDaten::FontHeight(0x0419), 13);
    EXPECT_EQ(CHoriDaten::FontHeight(0x0405), 13);
    EXPECT_EQ(CHoriDaten::FontHeight(0x0401), 13);
    EXPECT_EQ(CHoriDaten::FontHeight(0x0407), 15);
}

TEST_F(CHoriDatenTest, RowsSkipEarthAndPlutoAndColourByAltitude)
{
    const int bodies[] = {BODY_SUN,    BODY_MERCURY, BODY_VENUS,   BODY_MARS, BODY_JUPITER,
                          BODY_SATURN, BODY_URANUS,  BODY_NEPTUNE, BODY_MOON};
    for (int b = 0; b < kBodyCount; ++b) {
        g_SkyState.m_strBodyName[b] = "Body";
        g_SkyState.m_dDistance[b] = 1.0;
    }
    g_SkyState.m_dAltitude[BODY_SUN] = 0.0;       // exactly 0: grey
    g_SkyState.m_dAltitude[BODY_MERCURY] = 0.001; // any positive altitude: yellow
    CViewHost<CHoriDaten> host(313, 163);
    CCanvas canvas(313, 163);
    host.Paint(canvas);
    int y = 27;
    for (const int body : bodies) {
        SCOPED_TRACE(body);
        const COLORREF valueColour = g_SkyState.m_dAltitude[body] > 0.0 ? RGB(255, 255, 64) : RGB(210, 210, 210);
        EXPECT_TRUE(AnyPixelOf(canvas, CRect(80, y - 6, 160, y + 8), valueColour));
        const COLORREF other = valueColour == RGB(255, 255, 64) ? RGB(210, 210, 210) : RGB(255, 255, 64);
        EXPECT_FALSE(AnyPixelOf(canvas, CRect(80, y - 6, 310, y + 8), other));
        EXPECT_TRUE(AnyPixelOf(canvas, CRect(6, y - 3, 14, y + 5), CAstroEngine().GetBodyColor(body)));
        y += 15;
    }
    EXPECT_TRUE(AnyPixelOf(canvas, CRect(85, 5, 150, 20), RGB(255, 255, 255))); // header
}

// A column shows whole or not at all, and nothing runs into the pane's edge: in the compact
// column the altitudes stay, the distances go; in the normal one all three fit.
TEST_F(CHoriDatenTest, ColumnsFitThePaneWholeOrNotAtAll)
{
    struct Case {
        const char* name;
        int width;
        bool distance;
    };
    const Case cases[] = {{"normal column", 313, true}, {"compact column", 251, false}, {"narrower still", 200, false}};
    for (int b = 0; b < kBodyCount; ++b) {
        g_SkyState.m_strBodyName[b] = "Mercury";
        g_SkyState.m_dAzimuth[b] = 163.8;
        g_SkyState.m_dAltitude[b] = -59.07;
        g_SkyState.m_dDistance[b] = 1.0734;
    }
    g_SkyState.m_dDistance[BODY_MOON] = 366000.0;
    const COLORREF grey = RGB(210, 210, 210);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CViewHost<CHoriDaten> host(c.width, 163);
        CCanvas canvas(c.width, 163);
        host.Paint(canvas);
        for (int x = c.width - 2; x < c.width; ++x)
            for (int y = 0; y < 163; ++y)
                ASSERT_EQ(canvas.At(x, y), RGB(0, 0, 0)) << x << "," << y;
        if (c.width >= 251) {
            EXPECT_TRUE(AnyPixelOf(canvas, CRect(168, 21, 200, 150), grey)); // altitudes
        }
        EXPECT_EQ(AnyPixelOf(canvas, CRect(252, 21, c.width, 150), grey), c.distance);
    }
}

// A long translation of the last heading shows whole, moved left, where its usual place would
// run it into the pane's edge; the altitude and distance columns keep a gap between them.
TEST_F(CHoriDatenTest, LastHeadingWholeAndColumnsApart)
{
    const std::string file = KpTestSourcePath("res/lang/kovraplanetarium.la");
    ASSERT_TRUE(LaInit(file.c_str(), "", 0x0407));
    ASSERT_STRNE(LaGetStr("Distance"), "Distance");
    for (int b = 0; b < kBodyCount; ++b) {
        g_SkyState.m_strBodyName[b] = "Merkur";
        g_SkyState.m_dAltitude[b] = -59.07;
        g_SkyState.m_dDistance[b] = 1.0734;
    }
    constexpr int kWidth = 309; // the normal column inside its borders
    CViewHost<CHoriDaten> host(kWidth, 163);
    CCanvas canvas(kWidth, 163);
    host.Paint(canvas);
    LaInit(file.c_str(), "", 0x0409);
    const COLORREF white = RGB(255, 255, 255);
    int right = -1;
    for (int y = 0; y < 21; ++y)
        for (int x = 230; x < kWidth; ++x)
            if (canvas.At(x, y) == white)
                right = std::max(right, x + 1);
    EXPECT_GT(right, 230);
    EXPECT_LE(right, kWidth - 2);
    bool gap = false;
    for (int x = 246; x < 250 && !gap; ++x)
        gap = !AnyPixelOf(canvas, CRect(x, 21, x + 1, 150), RGB(210, 210, 210));
    EXPECT_TRUE(gap);
}

// The Moon's distance has no leading blank of its own: in the normal column it still stands
// apart from its altitude, as the other rows' distances do, and ends inside the pane.
TEST_F(CHoriDatenTest, MoonDistanceStandsApartFromItsAltitude)
{
    struct Case {
        const char* name;
        double altitude;
        double distanceKm;
    };
    const Case cases[] = {
        {"wide altitude, far Moon", 46.4949, 246007 * 1.609},
        {"below the horizon, near Moon", -55.0936, 356500.0},
        {"the widest digits", 88.8888, 408888 * 1.609},
    };
    constexpr int kWidth = 309; // the normal column inside its borders
    for (int b = 0; b < kBodyCount; ++b) {
        g_SkyState.m_strBodyName[b] = "Moon";
        g_SkyState.m_dDistance[b] = 1.0;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_SkyState.m_dAltitude[BODY_MOON] = c.altitude;
        g_SkyState.m_dDistance[BODY_MOON] = c.distanceKm;
        CViewHost<CHoriDaten> host(kWidth, 163);
        CCanvas canvas(kWidth, 163);
        host.Paint(canvas);
        // The ink of the Moon's row (its text top at 147 - 6) from the altitude column on.
        const COLORREF ink = c.altitude > 0 ? RGB(255, 255, 64) : RGB(210, 210, 210);
        std::vector<bool> column(kWidth, false);
        for (int x = 168; x < kWidth; ++x)
            column[static_cast<size_t>(x)] = AnyPixelOf(canvas, CRect(x, 141, x + 1, 163), ink);
        int last = kWidth - 1;
        while (last > 168 && !column[static_cast<size_t>(last)])
            --last;
        // The distance is the row's last word: glyphs no more than 2 pixels apart.
        int start = last;
        for (int x = last; x > 168; --x) {
            if (column[static_cast<size_t>(x)])
                start = x;
            else if (start - x > 2)
                break;
        }
        int gap = 0;
        while (start - gap - 1 > 168 && !column[static_cast<size_t>(start - gap - 1)])
            ++gap;
        EXPECT_GT(start, 240);
        // As wide as the blanks before the other rows' digits, not the 3 or 4 pixels of two glyphs.
        EXPECT_GE(gap, 6) << "altitude and distance run together at " << start;
        EXPECT_LE(last, kWidth - 3) << "the distance reaches the pane's edge";
    }
}

} // namespace

namespace {

TEST_F(CHoriDatenTest, NorthZeroAzimuths)
{
    struct Row {
        const char* name;
        int northZero;
        double stored;
        double shown;
    };
    const Row rows[] = {{"due north is 360, not 0", 1, 180.0, 360.0},
                        {"200 becomes 20", 1, 200.0, 20.0},
                        {"90 becomes 270", 1, 90.0, 270.0},
                        {"from the south unchanged", 0, 200.0, 200.0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        g_ProgramState.m_nNorthZero = r.northZero;
        EXPECT_DOUBLE_EQ(CHoriView::DisplayAzimuth(r.stored), r.shown);
    }
}

} // namespace
