#include "ViewTestSupport.h"

#include "views/common/ViewTexts.h"
#include "views/geocentric/CGeoDaten.h"
#include "views/heliocentric/CHelioDaten.h"

#include <gtest/gtest.h>

namespace {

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
        for (int b = 0; b < kBodyCount; ++b) {
            g_SkyState.m_strBodyName[b] = names[b];
            g_SkyState.m_dRA[b] = 1.5 * b;
            g_SkyState.m_dDec[b] = -10.0 + b;
            g_SkyState.m_dDistance[b] = 0.5 + b;
            g_SkyState.m_dEclLon[b] = 30.0 * b;
            g_SkyState.m_dEclLat[b] = 0.5;
            g_SkyState.m_dRadius[b] = 0.4 + b;
        }
        g_SkyState.m_dDistance[BODY_MOON] = 384400.0;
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
    EXPECT_STREQ(CHelioDaten::FormatDistance(0.387098), "0.387098");
    EXPECT_STREQ(CHelioDaten::FormatDistance(19.2), "19.20000");
}

TEST_F(DataPanesTest, FontHeightFollowsLayoutAndLanguage)
{
    EXPECT_EQ(CGeoDaten::FontHeight(false, 1033), 15);
    EXPECT_EQ(CGeoDaten::FontHeight(false, 1049), 13);
    EXPECT_EQ(CGeoDaten::FontHeight(false, 1025), 13);
    EXPECT_EQ(CGeoDaten::FontHeight(true, 1033), 13);
}

TEST_F(DataPanesTest, TextCutsCountCharacters)
{
    EXPECT_STREQ(MidChars("012\xC2\xB0 34' 56.7\"", 1, 13), "12\xC2\xB0 34' 56.7\"");
    EXPECT_STREQ(MidChars("a\xC2\xB0"
                          "bc",
                          1, 2),
                 "\xC2\xB0"
                 "b");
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
        const int rows[] = {BODY_SUN,    BODY_MERCURY, BODY_VENUS,   BODY_MARS, BODY_JUPITER,
                            BODY_SATURN, BODY_URANUS,  BODY_NEPTUNE, BODY_MOON};
        for (int r = 0; r < 9; ++r) {
            SCOPED_TRACE(r);
            const int y = 20 + r * l.rowHeight;
            const COLORREF colour = m_Engine.GetBodyColor(rows[r]);
            EXPECT_GT(PixelsOf(canvas, CRect(6, y, 80, y + l.rowHeight), colour), 10); // symbol and name
            const COLORREF value = r % 2 == 0 ? RGB(255, 255, 255) : RGB(255, 255, 0);
            EXPECT_GT(PixelsOf(canvas, CRect(l.raX, y, l.raX + 60, y + l.rowHeight), value), 10);
        }
        EXPECT_EQ(PixelsOf(canvas, CRect(0, 0, 530, 247), m_Engine.GetBodyColor(BODY_EARTH)), 0);
        EXPECT_GT(PixelsOf(canvas, CRect(l.raX, 3, l.raX + 60, 16), RGB(255, 255, 255)), 10); // heading
    }
}

TEST_F(DataPanesTest, HeliocentricTableLeavesOutDistancesWhenCompact)
{
    for (const BYTE compact : {BYTE(0), BYTE(1)}) {
        SCOPED_TRACE(compact);
        g_ProgramState.m_bCompact = compact;
        CViewHost<CHelioDaten> host(313, 163);
        CCanvas canvas(313, 163);
        host.Paint(canvas);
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

} // namespace
