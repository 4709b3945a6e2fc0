/*
 * Paints the geocentric and heliocentric data tables into a canvas and judges them by counting
 * pixels of exact colours in boxes where a row, a column or the footer should or should not stand.
 * The fixture fills g_SkyState with made-up bodies, and the painting tests set the layout flag in
 * g_ProgramState before they make the CViewHost. The helpers behind the painting, such as
 * FormatDistance, FontHeight, ColumnStarts and MidChars, are tested by value. Where a width
 * depends on font or language, the text is drawn alone on a second canvas and the pane is measured
 * against it.
 */
#include "ViewTestSupport.h"

#include "platform/gdi/CFont.h"
#include "platform/l10n/LaRuntime.h"
#include "views/common/ChartCredits.h"
#include "views/common/ViewTexts.h"
#include "views/geocentric/CGeoDaten.h"
#include "views/heliocentric/CHelioDaten.h"
#include "tests/common/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The right and bottom edges of the box are outside, as usual for a CRect, and a box whose right
// edge lies left of its left edge counts 0. Some tests rely on that for columns beyond a narrow
// pane. Only exact matches count, so a pixel blended from text and background is not seen as the
// text's colour.
int PixelsOf(const CCanvas& canvas, const CRect& box, COLORREF colour)
{
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            n += canvas.At(x, y) == colour ? 1 : 0;
    return n;
}

class DataPanesTest : public GlobalStateFixture {
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        g_ProgramState.m_nLanguage = 1033;
        const char* names[kBodyCount] = {"Sun",    "Mercury", "Venus",   "Earth", "Mars", "Jupiter",
                                         "Saturn", "Uranus",  "Neptune", "Pluto", "Moon"};
        // The values differ from body to body where the tables show them, except for the ecliptic
        // latitude. Tests that need particular widths or signs overwrite them before painting.
        for (int b = 0; b < kBodyCount; ++b) {
            g_SkyState.m_strBodyName[b] = names[b];
            g_SkyState.m_dRA[b] = 1.5 * b;
            g_SkyState.m_dDec[b] = -10.0 + b;
            g_SkyState.m_dDistance[b] = 0.5 + b;
            g_SkyState.m_dEclLon[b] = 30.0 * b;
            g_SkyState.m_dEclLat[b] = 0.5;
            g_SkyState.m_dRadius[b] = 0.4 + b;
        }
        // The Moon's distance is in kilometres, unlike the others, so the loop's value is
        // replaced.
        g_SkyState.m_dDistance[BODY_MOON] = 384400.0;
    }
    // The compact geocentric data pane of the given size, painted into the canvas.
    static void PaintCompactGeoPane(CCanvas& canvas, int width, int height)
    {
        // Flag and width must be set before the host is made. They stay set after the call, as
        // does the painted canvas, which belongs to the caller.
        g_ProgramState.m_bCompact = 1;
        g_ProgramState.m_nGeoDataWidth = width;
        CViewHost<CGeoDaten> host(width, height);
        host.Paint(canvas);
    }
    CAstroEngine m_Engine;
};

TEST_F(DataPanesTest, DistanceCellsAppendTheirUnit)
{
    struct Case {
        const char* name;
        int body;
        double distance;
        const char* text;
    };
    // The Moon's 384400 km become 238906 miles, which is a division by 1.609. For the planets the
    // number of decimals is chosen from the value before rounding: 9.99996 is still below 10, gets
    // four decimals and so prints as 10.0000, while 10.0 itself gets three.
    const Case cases[] = {
        {"Moon in miles", BODY_MOON, 384400.0, "238906 MI"},
        {"four decimals below 10", BODY_MARS, 1.23456, " 1.2346 AU"},
        {"rounds up to 10 with four decimals", BODY_MARS, 9.99996, " 10.0000 AU"},
        {"three decimals from 10 on", BODY_SATURN, 10.0, " 10.000 AU"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(CGeoDaten::FormatDistance(c.body, c.distance), c.text);
    }
    // Both texts are eight characters long: one digit before the point leaves room for six
    // decimals, two digits for five.
    EXPECT_STREQ(CHelioDaten::FormatDistance(0.387098), "0.387098");
    EXPECT_STREQ(CHelioDaten::FormatDistance(19.2), "19.20000");
}

TEST_F(DataPanesTest, FontHeightFollowsLayoutAndLanguage)
{
    // 1033 is the Windows language id of English, 1049 of Russian and 1025 of Arabic. The latter
    // two take the smaller font in the normal layout as well, while the compact layout uses 13
    // even for English.
    EXPECT_EQ(CGeoDaten::FontHeight(false, 1033), 15);
    EXPECT_EQ(CGeoDaten::FontHeight(false, 1049), 13);
    EXPECT_EQ(CGeoDaten::FontHeight(false, 1025), 13);
    EXPECT_EQ(CGeoDaten::FontHeight(true, 1033), 13);
}

TEST_F(DataPanesTest, TextCutsCountCharacters)
{
    // The degree sign takes two bytes in UTF-8 but counts as one character. The text has 14
    // characters, so 13 from index 1 on drop just the leading zero; a cut by bytes would lose the
    // closing second mark.
    EXPECT_STREQ(MidChars("012\xC2\xB0 34' 56.7\"", 1, 13), "12\xC2\xB0 34' 56.7\"");
    // The literals are split because b is a hexadecimal digit and would otherwise be read as part
    // of the escape before it.
    EXPECT_STREQ(MidChars("a\xC2\xB0"
                          "bc",
                          1, 2),
                 "\xC2\xB0"
                 "b");
    // A start beyond the end gives an empty text.
    EXPECT_STREQ(MidChars("abc", 5, 2), "");
}

TEST_F(DataPanesTest, GeocentricTableRowsAndColours)
{
    struct Layout {
        const char* name;
        BYTE compact;
        int rowHeight, raX;
    };
    const Layout layouts[] = {{"normal", 0, 15, 90}, {"compact", 1, 13, 80}};
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        g_ProgramState.m_bCompact = l.compact;
        g_ProgramState.m_nGeoDataWidth = 530;
        CViewHost<CGeoDaten> host(530, 247);
        CCanvas canvas(530, 247);
        host.Paint(canvas);
        // The order of the table from top to bottom. Earth is not among the rows, which the count
        // of its colour over the whole pane confirms below.
        const int rows[] = {BODY_SUN,    BODY_MERCURY, BODY_VENUS,   BODY_MARS, BODY_JUPITER,
                            BODY_SATURN, BODY_URANUS,  BODY_NEPTUNE, BODY_MOON};
        for (int r = 0; r < 9; ++r) {
            SCOPED_TRACE(r);
            const int y = 20 + r * l.rowHeight;
            const COLORREF colour = m_Engine.GetBodyColor(rows[r]);
            EXPECT_GT(PixelsOf(canvas, CRect(6, y, 80, y + l.rowHeight), colour), 10); // symbol and name
            // Values alternate by row, white on even rows and yellow on odd ones, while symbol and
            // name keep the body's own colour. More than 10 matching pixels are asked for, so that
            // a few stray ones do not pass as text.
            const COLORREF value = r % 2 == 0 ? RGB(255, 255, 255) : RGB(255, 255, 0);
            EXPECT_GT(PixelsOf(canvas, CRect(l.raX, y, l.raX + 60, y + l.rowHeight), value), 10);
        }
        EXPECT_EQ(PixelsOf(canvas, CRect(0, 0, 530, 247), m_Engine.GetBodyColor(BODY_EARTH)), 0);
        EXPECT_GT(PixelsOf(canvas, CRect(l.raX, 3, l.raX + 60, 16), RGB(255, 255, 255)), 10); // heading
    }
}

TEST_F(DataPanesTest, GeocentricColumnsMakeRoomForWiderTexts)
{
    struct Case {
        const char* name;
        std::vector<int> widths;
        int edge;
        std::vector<int> starts;
    };
    // The layout's own starts are lower limits as long as there is room. Each further column
    // begins at the larger of its layout start and the end of the column before it plus the gap
    // between them; the last gap, 12, stands between sign and degrees.
    const std::vector<int> compact = {80, 165, 250, 320, 390};
    const std::vector<int> gaps = {6, 6, 6, 12};
    // In the second case the first column ends at 80 + 95 = 175, so the next starts at 181 instead
    // of 165, then 181 + 80 + 6 = 267, 267 + 60 + 6 = 333 and 333 + 60 + 12 = 405. In the third,
    // 181 + 40 + 6 = 227 lies before 250, so the push ends there and the layout's starts hold
    // again.
    const Case cases[] = {
        {"texts that fit keep the layout", {70, 75, 60, 55, 80}, 765, {80, 165, 250, 320, 390}},
        {"a wide right ascension pushes the columns after it", {95, 80, 60, 60, 80}, 765, {80, 181, 267, 333, 405}},
        {"only as far as needed", {95, 40, 60, 40, 80}, 765, {80, 181, 250, 320, 390}},
        {"a wide sign keeps its own gap before the degrees", {70, 75, 60, 75, 80}, 765, {80, 165, 250, 320, 407}},
        {"near the edge the columns close up, nearest first", {70, 75, 60, 75, 80}, 480, {80, 165, 247, 313, 400}},
        {"all the room given, the last column still passes the edge", {70, 75, 60, 75, 80}, 400, {80, 156, 237, 303, 390}},
    };
    // With the edge at 480 the last column must start at 480 - 80 = 400. Going back, 400 - 12 - 75
    // = 313 and 313 - 6 - 60 = 247; the next would allow 166, so 165 stays. With the edge at 400
    // even the tightest packing from the left, 156, 237, 303, 390, ends at 470, and that packing
    // is the limit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CGeoDaten::ColumnStarts(compact, c.widths, gaps, c.edge), c.starts);
    }
}

TEST_F(DataPanesTest, GeocentricFooterRisesOnlyWhereThePaneIsTooLow)
{
    struct Case {
        const char* name;
        int height;
        bool risen; // otherwise at its layout place, y 142
    };
    const Case cases[] = {{"pane as high as its row", 221, false}, {"pane of a 600 pixel screen", 150, true}};
    g_ProgramState.m_bCompact = 1;
    g_ProgramState.m_nGeoDataWidth = 767;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CViewHost<CGeoDaten> host(767, c.height);
        CCanvas canvas(767, c.height);
        host.Paint(canvas);
        const CRect credit(0, 20 + 9 * 13, 200, c.height);
        const COLORREF white = RGB(255, 255, 255);
        // Capitals reach the top few rows of the cell.
        EXPECT_EQ(PixelsOf(canvas, CRect(credit.left, credit.top, credit.right, 141), white) > 0, c.risen);
        EXPECT_GT(PixelsOf(canvas, credit, white), 20);
    }
}

// The footer's two texts never overlap: beside each other where the pane is wide, the notice on
// the line below where the pane is narrow but high enough, and left out where it is neither; the
// credit stays whole on the footer line in each case, and nothing reaches the pane's right edge,
// also where a window made smaller after the start narrowed the pane below its column's width.
TEST_F(DataPanesTest, GeocentricFooterTextsNeverOverlap)
{
    struct Case {
        const char* name;
        int width, height;
        int columnWidth; // the layout's width of the pane, as the mode chose it at its start
        bool noticeBeside, noticeBelow;
    };
    // The first width is the pane's real one and columnWidth the one stored by the layout. In the
    // last two cases they differ, and the expected place of the notice follows the real width.
    const Case cases[] = {
        {"compact pane of a 1024 screen", 767, 221, 767, true, false},
        {"narrow pane, high enough", 300, 221, 300, false, true},
        {"pane of a 500 x 400 window", 243, 153, 243, false, false},
        {"normal column in a window made 500 x 400", 496, 247, 530, true, false},
        {"compact column of a 1024 screen in a window made 500 x 400", 243, 221, 767, false, true},
    };
    const COLORREF white = RGB(255, 255, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCanvas canvas(c.width, c.height);
        g_ProgramState.m_bCompact = 1;
        g_ProgramState.m_nGeoDataWidth = c.columnWidth;
        {
            CViewHost<CGeoDaten> host(c.width, c.height);
            host.Paint(canvas);
        }
        // The last two pixel columns must stay free of white, which a text cut off at the edge
        // would reach.
        EXPECT_EQ(PixelsOf(canvas, CRect(c.width - 2, 0, c.width, c.height), white), 0)
            << "a text runs into the pane's edge";
        // The footer keeps to y 142, rises when fewer than 13 lines are left below that, and never
        // climbs into the table, which ends at 137. For the pane 153 high this gives 153 - 13 =
        // 140.
        const int footerY = std::max(20 + 9 * 13, std::min(142, c.height - 13));
        // The credit alone, as the pane's font draws it.
        CCanvas alone(c.width, c.height);
        LOGFONT lf{};
        // The height has to match CGeoDaten::FontHeight for the compact layout, or the comparison
        // pixel by pixel would fail.
        lf.lfHeight = 13;
        CFont font;
        font.CreateFontIndirect(&lf);
        alone.dc.SelectObject(&font);
        alone.dc.SetTextColor(white);
        alone.dc.SetBkColor(RGB(0, 0, 0));
        const CString credit = LaGetStr(kTranslationCredit);
        alone.dc.TextOut(5, footerY, credit);
        const int creditEnd = 5 + static_cast<int>(alone.dc.GetTextExtent(credit).cx);
        // The compared strip runs past the credit's end almost to where a notice beside it may
        // begin, so that an overlapping text shows as a difference. The other end is cut at the
        // pane's width, where a long credit may leave it.
        int differing = 0;
        for (int y = footerY; y < footerY + 13; ++y)
            for (int x = 0; x < creditEnd + kCreditGap - 4 && x < c.width; ++x)
                differing += canvas.At(x, y) != alone.At(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << "the credit's line is not the credit alone";
        const int beside = PixelsOf(canvas, CRect(creditEnd, footerY, c.width, footerY + 13), white);
        EXPECT_EQ(beside > 0, c.noticeBeside);
        // In the pane 153 high this box would start at 154, below the bottom edge; it is empty and
        // counts 0, as the case expects.
        const int below = PixelsOf(canvas, CRect(0, footerY + 14, c.width, c.height), white);
        EXPECT_EQ(below > 0, c.noticeBelow);
    }
}

// In a narrow pane a column shows whole or not at all: nothing runs into the pane's right edge,
// and the columns that fit stay.
TEST_F(DataPanesTest, GeocentricColumnsFitThePaneWholeOrNotAtAll)
{
    struct Case {
        const char* name;
        int width, height;
        bool declination, zodiac;
    };
    const Case cases[] = {
        {"compact pane of a 1024 screen", 767, 221, true, true},
        {"pane of a 640 x 480 window", 383, 233, true, false},
        {"pane of a 500 x 400 window", 243, 153, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCanvas canvas(c.width, c.height);
        PaintCompactGeoPane(canvas, c.width, c.height);
        const CRect table(0, 0, c.width, 20 + 9 * 13);
        // Every pixel has to be black here, 2 * 137 = 274 of them, so coloured body names and
        // yellow values are caught as well as white text.
        EXPECT_EQ(PixelsOf(canvas, CRect(c.width - 2, 0, c.width, table.bottom), RGB(0, 0, 0)), 2 * table.bottom)
            << "a text runs into the pane's edge";
        // The right ascensions always show; the declinations from 165 on, the signs from 320 on.
        EXPECT_GT(PixelsOf(canvas, CRect(80, 20, 160, table.bottom), RGB(255, 255, 255)), 50);
        EXPECT_EQ(PixelsOf(canvas, CRect(165, 20, 240, table.bottom), RGB(255, 255, 255)) > 50, c.declination);
        // For the pane 243 wide the box would run from 320 back to 243 and counts nothing. At 383
        // the signs' start does lie inside the pane, but the column is left out because it would
        // not fit whole.
        EXPECT_EQ(PixelsOf(canvas, CRect(320, 0, std::min(c.width, 380), table.bottom), RGB(255, 255, 255)) > 50,
                  c.zodiac);
    }
}

// One text drawn alone in the pane's font: the width of its ink and the widest run of empty
// columns inside it (the word spaces of the text).
struct Ink {
    int width = 0;
    int widestSpace = 0;
};
// Measures by scanning the canvas column by column. The text must leave some ink and fit into 400
// pixels; otherwise the width means nothing.
Ink InkOf(const CString& text, int fontHeight)
{
    constexpr int kWidth = 400;
    constexpr int kHeight = 30;
    CCanvas alone(kWidth, kHeight);
    LOGFONT lf{};
    lf.lfHeight = fontHeight;
    CFont font;
    font.CreateFontIndirect(&lf);
    alone.dc.SelectObject(&font);
    alone.dc.SetTextColor(RGB(255, 255, 255));
    alone.dc.SetBkColor(RGB(0, 0, 0));
    alone.dc.TextOut(0, 5, text);
    Ink ink;
    int first = -1;
    int last = -1;
    for (int x = 0; x < kWidth; ++x) {
        if (PixelsOf(alone, CRect(x, 0, x + 1, kHeight), RGB(0, 0, 0)) == kHeight)
            continue;
        // Empty columns before the first ink are not a space, hence the test for an earlier inked
        // column.
        if (last >= 0)
            ink.widestSpace = std::max(ink.widestSpace, x - last - 1);
        if (first < 0)
            first = x;
        last = x;
    }
    ink.width = last - first + 1;
    return ink;
}

// Every zodiac sign stands a clear gap before its degrees, in each language and at each size of
// both layouts where the degrees show: on its row, the empty columns between the sign's ink and
// the degrees' (the row's last text) are at least twice the widest word space inside the degrees,
// so that the two read as two columns, not as one text.
TEST_F(DataPanesTest, GeocentricZodiacSignsStandApartFromTheirDegrees)
{
    const std::string file = KpTestSourcePath("res/lang/kovraplanetarium.la");
    ASSERT_TRUE(LaInit(file.c_str(), "", 0x0409));
    const int languages = LaGetLangCount();
    ASSERT_EQ(languages, 9);
    struct Layout {
        const char* name;
        BYTE compact;
        int width, height;
    };
    const Layout layouts[] = {{"compact pane of a 1024 x 600 window", 1, 767, 221},
                              {"compact pane of an 800 x 600 window", 1, 543, 221},
                              {"normal pane", 0, 530, 247}};
    const int rows[] = {BODY_SUN,    BODY_MERCURY, BODY_VENUS,   BODY_MARS, BODY_JUPITER,
                        BODY_SATURN, BODY_URANUS,  BODY_NEPTUNE, BODY_MOON};
    // In row order: one-digit and two-digit planet distances and a lunar one in kilometres, so
    // that the distance texts take their different widths.
    const double distances[] = {0.9843, 1.3987, 0.5315, 1.0488, 4.8142, 9.1228, 18.505, 29.727, 397300.0};
    for (int r = 0; r < 9; ++r)
        g_SkyState.m_dDistance[rows[r]] = distances[r];
    for (int l = 0; l < languages; ++l) {
        const WORD id = LaGetLang(l);
        // The text table and m_nLanguage are separate settings and must name the same language,
        // since the translated signs come from the one and the font height is chosen from the
        // other.
        LaInit(file.c_str(), "", id);
        g_ProgramState.m_nLanguage = static_cast<short>(id);
        for (const Layout& layout : layouts) {
            g_ProgramState.m_bCompact = layout.compact;
            g_ProgramState.m_nGeoDataWidth = layout.width;
            const int rowHeight = layout.compact == 1 ? 13 : 15;
            // A right ascension of 2 i + 0.01 hours stands in sign i, 0.15 degrees into it: twelve
            // signs over two paints of nine rows.
            CString sign;
            double degrees = 0.0;
            m_Engine.GetZodiacSign(0.01, sign, degrees);
            // Every row stands equally far into its sign, so the degrees read the same everywhere
            // and one measurement per layout and language serves all rows. The cut drops the
            // leading digit, as in TextCutsCountCharacters.
            const Ink degreeInk = InkOf(MidChars(m_Engine.FormatAngle(degrees, 0), 1, 13),
                                        CGeoDaten::FontHeight(layout.compact == 1, id));
            for (int first : {0, 9}) {
                SCOPED_TRACE(testing::Message() << LaGetLangName(l) << ", " << layout.name << ", signs from " << first);
                // Starting at 0 the rows cover signs 0 to 8; starting at 9 they cover 9 to 11 and,
                // through the remainder, 0 to 5 again.
                for (int r = 0; r < 9; ++r)
                    g_SkyState.m_dRA[rows[r]] = 2.0 * ((first + r) % 12) + 0.01;
                CViewHost<CGeoDaten> host(layout.width, layout.height);
                CCanvas canvas(layout.width, layout.height);
                host.Paint(canvas);
                for (int r = 0; r < 9; ++r) {
                    const int top = 20 + r * rowHeight;
                    auto inkIn = [&](int x) {
                        return PixelsOf(canvas, CRect(x, top, x + 1, top + rowHeight), RGB(0, 0, 0)) < rowHeight;
                    };
                    // The first inked column from the right is the end of the degrees. Their start
                    // is then reckoned from the measured ink width rather than searched for, since
                    // the word spaces inside the degrees would look like the gap.
                    int right = layout.width - 1;
                    while (right > 0 && !inkIn(right))
                        --right;
                    const int degreesStart = right + 1 - degreeInk.width;
                    int signEnd = degreesStart - 1;
                    while (signEnd > 0 && !inkIn(signEnd))
                        --signEnd;
                    EXPECT_GE(degreesStart - signEnd - 1, 2 * degreeInk.widestSpace)
                        << "row " << r << ": the sign runs into its degrees at x " << degreesStart;
                }
            }
        }
    }
    // Leaves the text table in English, as the loop ends with whichever language the file lists
    // last.
    LaInit(file.c_str(), "", 0x0409);
}

TEST_F(DataPanesTest, HeliocentricTableLeavesOutDistancesWhenCompact)
{
    // The pane has the same size in both rounds, so the missing distances come from the flag and
    // not from lack of room.
    for (const BYTE compact : {BYTE(0), BYTE(1)}) {
        SCOPED_TRACE(compact);
        g_ProgramState.m_bCompact = compact;
        CViewHost<CHelioDaten> host(313, 163);
        CCanvas canvas(313, 163);
        host.Paint(canvas);
        // The eight rows are consecutive bodies from BODY_MERCURY on, 15 pixels each, ending at 24
        // + 15 * 8 = 144. The Sun is not among them, as the last check of its colour shows.
        for (int r = 0; r < 8; ++r) {
            SCOPED_TRACE(r);
            const int top = 24 + 15 * r;
            EXPECT_GT(PixelsOf(canvas, CRect(4, top, 78, top + 15), m_Engine.GetBodyColor(BODY_MERCURY + r)), 10);
            EXPECT_GT(PixelsOf(canvas, CRect(80, top, 160, top + 15), RGB(210, 210, 210)), 10);
            EXPECT_EQ(PixelsOf(canvas, CRect(255, top, 313, top + 15), RGB(210, 210, 210)) > 10, compact == 0);
        }
        EXPECT_EQ(PixelsOf(canvas, CRect(240, 5, 313, 18), RGB(255, 255, 255)) > 10, compact == 0);
        EXPECT_EQ(PixelsOf(canvas, CRect(0, 0, 313, 163), m_Engine.GetBodyColor(BODY_SUN)), 0);
    }
}

TEST_F(DataPanesTest, HeliocentricTableFitsItsPane)
{
    struct Case {
        const char* name;
        BYTE compact;
        int width;
    };
    // Each width is three pixels less than the column width the heliocentric layout records, 313
    // and 251.
    const Case cases[] = {{"normal pane", 0, 310}, {"compact pane", 1, 248}};
    for (int b = 0; b < kBodyCount; ++b) {
        g_SkyState.m_dEclLat[b] = -22.5; // the widest latitudes and distances
        g_SkyState.m_dRadius[b] = 29.87;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ProgramState.m_bCompact = c.compact;
        CViewHost<CHelioDaten> host(c.width, 163);
        CCanvas canvas(c.width, 163);
        host.Paint(canvas);
        EXPECT_EQ(PixelsOf(canvas, CRect(c.width - 2, 0, c.width, 163), RGB(210, 210, 210)), 0);
        EXPECT_EQ(PixelsOf(canvas, CRect(c.width - 2, 0, c.width, 163), RGB(255, 255, 255)), 0);
        if (c.compact == 0) {
            // The latitudes end before the distances begin.
            bool gap = false;
            // One pixel column free of value text over all eight rows is enough to show that the
            // two table columns do not touch.
            for (int x = 240; x < 255 && !gap; ++x)
                gap = PixelsOf(canvas, CRect(x, 24, x + 1, 24 + 15 * 8), RGB(210, 210, 210)) == 0;
            EXPECT_TRUE(gap);
        }
    }
}

} // namespace
