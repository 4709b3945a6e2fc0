/*
 * Paints the heliocentric view onto a 400 by 400 canvas and checks pixels: which planets and
 * orbits appear at a given zoom and year, and when the daylight saving note shows. The view takes
 * its input from g_ProgramState and g_SkyState, so a test sets those globals first, then calls
 * Paint and reads the canvas it returns. The fixture starts each test with the bodies at radius 0,
 * which leaves a test to move out just the ones it looks at.
 */
#include "ViewTestSupport.h"

#include "views/heliocentric/CHelioView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr COLORREF kOrbit = RGB(96, 96, 196);
constexpr int kSize = 400;
constexpr int kCentre = kSize / 2;

class HelioViewTest : public GlobalStateFixture {
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        g_ProgramState.m_nPlanetMode = SYMBOL_DOT;
        g_SkyState.m_nYear = 2020;
        g_SkyState.m_nMonth = 6;
        g_SkyState.m_nDay = 1;
        g_SkyState.m_nDst = 0;
        // At the Sun unless a test moves them: no circles, symbols under the Sun's.
        for (int b = 0; b < kBodyCount; ++b) {
            g_SkyState.m_dRadius[b] = 0.0;
            g_SkyState.m_dEclLon[b] = 0.0;
        }
    }

    // The reference points into m_Canvas, which the next call replaces, so read a result before
    // painting again. Zoom is the number of pixels for one unit of radius: radius 3.0 at zoom 50
    // lands 150 pixels from the centre.
    CCanvas& Paint(int zoom)
    {
        g_ProgramState.m_nHelioZoom = zoom;
        m_Canvas = std::make_unique<CCanvas>(kSize, kSize);
        CViewHost<CHelioView> host(kSize, kSize);
        host.Paint(*m_Canvas);
        return *m_Canvas;
    }
    // Orbit-coloured pixels at a distance from the Sun between two radii.
    int OrbitPixels(const CCanvas& canvas, double rMin, double rMax)
    {
        int n = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const double r = std::hypot(x - kCentre, y - kCentre);
                if (r >= rMin && r <= rMax && canvas.At(x, y) == kOrbit)
                    ++n;
            }
        return n;
    }

    std::unique_ptr<CCanvas> m_Canvas;
};

TEST_F(HelioViewTest, InnerPlanetsHideAtSmallZoom)
{
    struct Case {
        int zoom;
        bool mercury, venus, earth, mars, mercuryOrbit;
    };
    // Mercury's symbol and its orbit have separate limits: at 45 the symbol is gone but the
    // ellipse stays, at 40 both are gone.
    const Case cases[] = {
        {50, true, true, true, true, true},
        {45, false, true, true, true, true},
        {40, false, true, true, true, false},
        {14, false, false, false, false, false},
    };
    CAstroEngine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(CHelioView::IsPlanetShown(BODY_MERCURY, c.zoom), c.mercury);
        EXPECT_EQ(CHelioView::IsPlanetShown(BODY_VENUS, c.zoom), c.venus);
        EXPECT_EQ(CHelioView::IsPlanetShown(BODY_EARTH, c.zoom), c.earth);
        EXPECT_EQ(CHelioView::IsPlanetShown(BODY_MARS, c.zoom), c.mars);
        EXPECT_TRUE(CHelioView::IsPlanetShown(BODY_NEPTUNE, c.zoom));
        EXPECT_EQ(CHelioView::IsEllipseDrawn(BODY_MERCURY, 2020, c.zoom), c.mercuryOrbit);
        EXPECT_TRUE(CHelioView::IsEllipseDrawn(BODY_MARS, 2020, c.zoom));

        // Each planet on its own side, 60 pixels out: drawn in its colour or not at all.
        const int lon[] = {0, 0, 90, 180, 270};
        // Longitude 0 is straight up and angles grow counterclockwise, so 90 is left, 180 down and
        // 270 right, matching the points in where. Dividing by the zoom keeps the pixel distance
        // the same in each case.
        for (int b = BODY_MERCURY; b <= BODY_MARS; ++b) {
            g_SkyState.m_dEclLon[b] = lon[b];
            g_SkyState.m_dRadius[b] = 60.0 / c.zoom;
        }
        g_SkyState.m_dRadius[BODY_MERCURY] = 30.0 / c.zoom;
        const CCanvas& canvas = Paint(c.zoom);
        const CPoint where[] = {
            {0, 0}, {kCentre, kCentre - 30}, {kCentre - 60, kCentre}, {kCentre, kCentre + 60}, {kCentre + 60, kCentre}};
        const bool shown[] = {false, c.mercury, c.venus, c.earth, c.mars};
        for (int b = BODY_MERCURY; b <= BODY_MARS; ++b) {
            SCOPED_TRACE(b);
            EXPECT_EQ(canvas.At(where[b].x, where[b].y) == engine.GetBodyColor(b), shown[b]);
        }
    }
}

TEST_F(HelioViewTest, EllipsesOfMercuryAndMarsFollowZoomAndYear)
{
    struct Case {
        const char* name;
        int zoom, year;
        bool mercury, mars;
    };
    const Case cases[] = {
        {"zoom 45", 45, 2020, true, true},
        {"zoom 40", 40, 2020, false, true},
        {"year 2400", 45, 2400, false, false},
        {"year -100", 45, -100, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Mercury and Mars stay at radius 0, so orbit pixels in their bands come from the
        // ellipses. At zoom 45 the bands are about 11 to 25 and 58 to 79 pixels, while the circles
        // of Venus and Earth lie at 31.5 and 40.5, in neither.
        g_SkyState.m_nYear = c.year;
        g_SkyState.m_dRadius[BODY_VENUS] = 0.7; // inside Mars, outside Mercury
        g_SkyState.m_dRadius[BODY_EARTH] = 0.9;
        const CCanvas& canvas = Paint(c.zoom);
        EXPECT_EQ(OrbitPixels(canvas, 0.25 * c.zoom, 0.55 * c.zoom) > 20, c.mercury);
        EXPECT_EQ(OrbitPixels(canvas, 1.3 * c.zoom, 1.75 * c.zoom) > 50, c.mars);
    }
}

TEST_F(HelioViewTest, CirclesPassThroughThePlanetsAndTheNoteShowsWithDaylightSaving)
{
    g_SkyState.m_dRadius[BODY_JUPITER] = 3.0;
    const CCanvas& plain = Paint(50);
    EXPECT_EQ(plain.At(kCentre - 150, kCentre), kOrbit);
    EXPECT_EQ(plain.At(kCentre, kCentre - 150), CAstroEngine().GetBodyColor(BODY_JUPITER)); // on its circle
    bool note = false;
    for (int y = 12; y < 28; ++y)
        for (int x = 10; x < 100; ++x)
            note = note || plain.At(x, y) == RGB(240, 240, 240);
    EXPECT_FALSE(note);
    g_SkyState.m_nDst = 1;
    // This replaces the canvas behind plain, which must not be used from here on.
    const CCanvas& dst = Paint(50);
    for (int y = 12; y < 28; ++y)
        for (int x = 10; x < 100; ++x)
            note = note || dst.At(x, y) == RGB(240, 240, 240);
    EXPECT_TRUE(note);
}

} // namespace
