/*
 * Paints the geocentric chart into a canvas and checks exact pixel colours and the rectangles that
 * painting records for stars, Messier objects and bodies. A click is resolved through those
 * rectangles, so the click tests paint first and then call OnLButtonDown on a probe view whose
 * dialogs only count. Stars and figures come from ScratchCatalogue, bodies from g_SkyState.
 * Expected places are either worked out for the canvas size or taken from
 * CAstroEngine::ProjectGeocentric. The chart spans 24 hours across and declinations from +45 at
 * the top to -45, with right ascension growing to the left; the southern orientation turns both
 * around.
 */
#include "ViewTestSupport.h"

#include "views/geocentric/CGeoView.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kGrid = RGB(20, 60, 20);
constexpr COLORREF kLabel = RGB(40, 120, 40);
constexpr COLORREF kFigure = RGB(70, 70, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Counts the dialogs a click opens instead of showing them.
class CGeoViewProbe : public CGeoView {
public:
    int planetDialogs = 0;
    int detailDialogs = 0;
    std::vector<int> detailStars;

protected:
    void ShowPlanetInfo() override { ++planetDialogs; }
    // The selection is noted at the moment the dialog would open, so it must already be set when
    // the view calls this.
    void ShowObjectDetail() override
    {
        ++detailDialogs;
        detailStars.push_back(g_ProgramState.m_nSelStar);
    }
};

// Right and bottom edges are outside the box, so a box one pixel high or wide tests a single line.
bool AnyPixelOf(const CCanvas& canvas, const CRect& box, COLORREF colour)
{
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (canvas.At(x, y) == colour)
                return true;
    return false;
}

// The square of side 2 r + 1 around a point.
CRect Around(CPoint p, int r) { return CRect(p.x - r, p.y - r, p.x + r + 1, p.y + r + 1); }

class GeoViewTest : public GlobalStateFixture {
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        // Selections of -1 mean that nothing is selected. Each setting that changes what is
        // painted gets a fixed value here, so that a test needs to set only what it examines.
        g_ProgramState.m_nGeoSouth = 0;
        g_ProgramState.m_nSelStar = -1;
        g_ProgramState.m_nSelMessier = -1;
        g_ProgramState.m_nSelPlanet = -1;
        g_ProgramState.m_nStarColor = 0;
        g_ProgramState.m_bEcliptic = 0;
        g_ProgramState.m_nPlanetMode = SYMBOL_SMALL;
        g_ProgramState.m_nNorthZero = 0;
        // Bodies above the chart unless a test places them.
        for (int b = 0; b < kBodyCount; ++b) {
            // Declination 80 lies beyond the chart's limit of 45 degrees, so no body covers the
            // pixels a test looks at or catches its clicks.
            g_SkyState.m_dRA[b] = 12.0;
            g_SkyState.m_dDec[b] = 80.0;
        }
    }
    ScratchCatalogue m_Cat;
};

TEST_F(GeoViewTest, GridLinesAndLabelsFollowTheOrientation)
{
    struct Expect {
        const char* name;
        int geoSouth;
        std::vector<std::pair<CPoint, COLORREF>> pixels;
        CRect labelBox; // where the hour label "00" stands
    };
    // On 400 pixels for 90 degrees, +20 stands at (45 - 20) / 90 * 400 = 111 and, turned, at (45 +
    // 20) / 90 * 400 = 288. Hour 1 stands at 1000 * 23 / 24 = 958. The third point of each case
    // lies between the lines and must stay black.
    const Expect cases[] = {
        // Declination +20 at y 111 (normal) or 288 (turned); hour 1 at x 958 (normal), hour 0 at x 0.
        {"normal",
         0,
         {{CPoint(700, 111), kGrid}, {CPoint(958, 100), kGrid}, {CPoint(700, 120), 0}},
         CRect(982, 205, 1000, 222)},
        {"southern",
         1,
         {{CPoint(700, 288), kGrid}, {CPoint(0, 100), kGrid}, {CPoint(700, 120), 0}},
         CRect(981, 205, 1000, 222)},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.name);
        g_ProgramState.m_nGeoSouth = c.geoSouth;
        CViewHost<CGeoView> host(1000, 400);
        CCanvas canvas(1000, 400);
        host.Paint(canvas);
        for (const auto& [pt, colour] : c.pixels) {
            SCOPED_TRACE(std::to_string(pt.x) + "," + std::to_string(pt.y));
            EXPECT_EQ(canvas.At(pt.x, pt.y), colour);
        }
        EXPECT_TRUE(AnyPixelOf(canvas, c.labelBox, kLabel));
        // The strip just left of the box must be free of the label colour, which pins the label's
        // left end and not merely its presence.
        EXPECT_FALSE(AnyPixelOf(canvas,
                                CRect(c.labelBox.left - 6, c.labelBox.top, c.labelBox.left - 1, c.labelBox.bottom),
                                kLabel));
        // Painting records the orientation it used.
        EXPECT_EQ(g_ProgramState.m_nGeoSouthDrawn, c.geoSouth);
    }
}

TEST_F(GeoViewTest, StarSizeAndColourFollowMagnitudeClassAndWidth)
{
    struct Case {
        const char* name;
        int width;
        double mag;
        const char* spectrum;
        int starColor;
        int halfSize; // 0 a dot
        COLORREF centre;
    };
    // The cases sit on the limits: a width of 1200 against 1199, and magnitudes 5.5, 6.0 and 6.5,
    // where a dot first keeps its class colour, then turns grey, then darker. With m_nStarColor at
    // 0 the class is ignored and the star is white.
    const Case cases[] = {
        {"bright, wide pane", 1200, 1.0, "B2", 0, 3, kWhite},
        {"bright, narrower pane", 1199, 1.0, "B2", 0, 2, kWhite},
        {"magnitude 2.0", 1200, 2.0, "", 0, 2, kWhite},
        {"magnitude 3.0", 1200, 3.0, "", 0, 1, kWhite},
        {"magnitude 4.9 is a dot", 1200, 4.9, "", 0, 0, kWhite},
        {"dot of 5.5 keeps its colour", 1200, 5.5, "K0", 1, 0, RGB(255, 225, 60)},
        {"dot of 6.0 is grey", 1200, 6.0, "K0", 1, 0, RGB(200, 200, 200)},
        {"dot above 6.0 is darker", 1200, 6.5, "K0", 1, 0, RGB(170, 170, 170)},
        {"class colour", 1200, 2.5, "M3", 1, 2, RGB(246, 116, 52)},
        {"unknown class is white", 1200, 2.5, "C5", 1, 2, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round writes over the same catalogue record, so just one star is on the chart.
        m_Cat.Star(1, 6.0, 0.0, c.mag, c.spectrum);
        g_ProgramState.m_nStarColor = c.starColor;
        CViewHost<CGeoView> host(c.width, 400);
        CCanvas canvas(c.width, 400);
        host.Paint(canvas);
        int x = 0;
        int y = 0;
        CAstroEngine().ProjectGeocentric(6.0, 0.0, &x, &y, c.width, 400, 1);
        EXPECT_EQ(canvas.At(x, y), c.centre);
        // A dot still records a rectangle reaching two pixels to each side, since a single pixel
        // would be hard to click.
        const int half = c.halfSize == 0 ? 2 : c.halfSize;
        EXPECT_EQ(g_ProgramState.m_Catalogue.m_rcStar[1], CRect(x - half, y - half, x + half, y + half));
    }
}

TEST_F(GeoViewTest, EmptyRecordsAndStarsOnTheBandEdgeAreNotDrawn)
{
    // Both coordinates at 0 mark a record as empty, and a declination of exactly 45 already counts
    // as outside. Such stars keep an empty rectangle, which no click can hit.
    m_Cat.Star(1, 0.0, 0.0, 1.0);  // an empty record: right ascension and declination 0
    m_Cat.Star(2, 6.0, 45.0, 1.0); // exactly on the edge
    m_Cat.Star(3, 8.0, 10.0, 1.0); // drawn
    // The empty record is selected on purpose: a ring drawn without checking it would appear at 0
    // hours, declination 0, which is the right edge at half height.
    g_ProgramState.m_nSelStar = 1;
    CViewHost<CGeoView> host(1000, 400);
    CCanvas canvas(1000, 400);
    host.Paint(canvas);
    const CStarCatalogue& cat = g_ProgramState.m_Catalogue;
    EXPECT_EQ(cat.m_rcStar[1], CRect());
    EXPECT_EQ(cat.m_rcStar[2], CRect());
    EXPECT_NE(cat.m_rcStar[3], CRect());
    EXPECT_FALSE(AnyPixelOf(canvas, CRect(990, 190, 1000, 210), RGB(255, 0, 0))); // no ring at 0h
}

TEST_F(GeoViewTest, SelectionsOutOfRangeAreIgnored)
{
    m_Cat.Star(1, 6.0, 0.0, 1.0);
    // Both indices point far beyond the catalogue, so using them unchecked would read outside its
    // arrays. The recorded rectangle of star 1 shows that the painting still went on to draw the
    // stars.
    g_ProgramState.m_nSelStar = 50000;
    g_ProgramState.m_nSelMessier = 500;
    CViewHost<CGeoView> host(800, 300);
    CCanvas canvas(800, 300);
    host.Paint(canvas);
    EXPECT_NE(g_ProgramState.m_Catalogue.m_rcStar[1], CRect());
}

TEST_F(GeoViewTest, FigureSegmentsAcrossZeroHoursAreNotDrawn)
{
    m_Cat.Star(1, 2.0, 10.0, 7.0);
    m_Cat.Star(2, 3.0, 10.0, 7.0);
    m_Cat.Star(3, 23.9, -10.0, 7.0);
    m_Cat.Star(4, 1.5, -10.0, 7.0);
    // The stars themselves are hidden, so that no disc covers the lines; figures are drawn from
    // star positions whether the stars are shown or not.
    for (int i = 1; i <= 4; ++i)
        g_ProgramState.m_Catalogue.m_bShown[i] = 0;
    m_Cat.Figure(0, {1, 2});
    m_Cat.Figure(1, {3, 4});
    // At this size one hour is 40 pixels and one degree 4, which keeps the expected places whole
    // numbers.
    CViewHost<CGeoView> host(960, 360);
    CCanvas canvas(960, 360);
    host.Paint(canvas);
    // 2h to 3h at +10: x 880 to 840, y 140.
    EXPECT_EQ(canvas.At(860, 140), kFigure);
    // 23.9h to 1.5h at -10: would cross the whole width at y 220.
    EXPECT_FALSE(AnyPixelOf(canvas, CRect(100, 220, 800, 221), kFigure));
}

TEST_F(GeoViewTest, ClickSelectsWhatTheLastPaintDrew)
{
    m_Cat.Star(1, 6.0, 0.0, 1.0, "G2", "Alp Ori");
    m_Cat.Star(2, 8.0, 10.0, 7.5); // not shown: its old rectangle must not be hit
    g_ProgramState.m_Catalogue.m_bShown[2] = 0;
    m_Cat.Figure(0, {1, 3});
    m_Cat.Star(3, 6.5, 5.0, 7.5);
    g_ProgramState.m_Catalogue.m_bShown[3] = 0;
    // Mars stands alone, while Sun and Moon share one place, so that a click there hits two bodies
    // at once.
    g_SkyState.m_dRA[BODY_MARS] = 10.0;
    g_SkyState.m_dDec[BODY_MARS] = -20.0;
    g_SkyState.m_dRA[BODY_SUN] = 14.0;
    g_SkyState.m_dDec[BODY_SUN] = 0.0;
    g_SkyState.m_dRA[BODY_MOON] = 14.0;
    g_SkyState.m_dDec[BODY_MOON] = 0.0;

    CViewHost<CGeoViewProbe> host(960, 360);
    CCanvas canvas(960, 360);
    host.Paint(canvas);
    CStarCatalogue& cat = g_ProgramState.m_Catalogue;
    int x = 0;
    int y = 0;
    // Uses the same projection as the painting, so a click lands on the centre of what was drawn.
    const auto at = [&](double ra, double dec) {
        CAstroEngine().ProjectGeocentric(ra, dec, &x, &y, 960, 360, 1);
        return CPoint(x, y);
    };

    struct Click {
        const char* name;
        CPoint point;
        int planet, star, planetDialogs, detailDialogs;
        const char* selectedName;
    };
    const CPoint hidden = at(8.0, 10.0);
    // Filled in after the paint, in the place of a rectangle left from an earlier one. The click
    // has to miss although the point lies inside, because the star's shown flag is 0.
    cat.m_rcStar[2] = CRect(hidden.x - 3, hidden.y - 3, hidden.x + 3, hidden.y + 3);
    // The clicks run in this order on one view, and the selected name carries over: the star sets
    // it to the constellation part of its name, the planet and the overlapping bodies leave it,
    // and the click on nothing empties it.
    const Click clicks[] = {
        {"star in a figure", at(6.0, 0.0), -1, 1, 0, 1, "Ori"},
        {"planet", at(10.0, -20.0), BODY_MARS, -1, 1, 0, "Ori"},
        {"the Moon over the Sun opens nothing", at(14.0, 0.0), -1, -1, 0, 0, "Ori"},
        {"a star not drawn in the last paint", at(8.0, 10.0), -1, -1, 0, 0, ""},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.name);
        // The counters start again for each click, while the selections in the global state are
        // left for the next one to replace.
        host.view->planetDialogs = 0;
        host.view->detailDialogs = 0;
        host.view->OnLButtonDown(0, c.point);
        EXPECT_EQ(g_ProgramState.m_nSelPlanet, c.planet);
        EXPECT_EQ(g_ProgramState.m_nSelStar, c.star);
        EXPECT_EQ(host.view->planetDialogs, c.planetDialogs);
        EXPECT_EQ(host.view->detailDialogs, c.detailDialogs);
        EXPECT_STREQ(g_ProgramState.m_strSelectedName, c.selectedName);
    }
}

TEST_F(GeoViewTest, AzimuthFromTheNorthWhenAsked)
{
    m_Cat.Star(1, 6.0, 0.0, 1.0);
    g_SkyState.m_dLatitude = 48.0;
    g_SkyState.m_dSiderealTime = 3.0;
    double az = 0.0;
    double alt = 0.0;
    // Serves as the reference for both rounds; azimuth and altitude come back through the
    // reference arguments.
    CAstroEngine().GetHorizontalPosition(6.0, 0.0, az, alt, g_SkyState);
    CViewHost<CGeoViewProbe> host(960, 360);
    CCanvas canvas(960, 360);
    host.Paint(canvas);
    // The rectangle reaches equally far to each side, so its centre is the star's projected point.
    const CPoint star = g_ProgramState.m_Catalogue.m_rcStar[1].CenterPoint();
    // One paint serves both rounds, since the zero direction matters only when the click computes
    // the position.
    for (const int ns : {0, 1}) {
        SCOPED_TRACE(ns);
        g_ProgramState.m_nNorthZero = ns;
        host.view->OnLButtonDown(0, star);
        // Counting from the north adds half a turn and stays within 360: 90 becomes 270, 200
        // becomes 20, and 180 becomes 360 rather than 0, as the comparison is strict. The altitude
        // is the same either way.
        const double expected = ns == 0 ? az : (az + 180.0 > 360.0 ? az - 180.0 : az + 180.0);
        EXPECT_DOUBLE_EQ(g_ProgramState.m_dSelStarAz, expected);
        EXPECT_DOUBLE_EQ(g_ProgramState.m_dSelStarAlt, alt);
    }
}

} // namespace

TEST_F(GeoViewTest, EclipticMessierSelectionAndBodiesInTheirLayers)
{
    constexpr COLORREF kEcliptic = RGB(80, 160, 80);
    constexpr COLORREF kRed = RGB(255, 0, 0);
    CStarCatalogue& cat = g_ProgramState.m_Catalogue;
    // The first Messier position is kept and put back after the loop, because cat refers to the
    // global catalogue and not to a copy.
    const double messierRa = cat.m_dMessierRA[0], messierDec = cat.m_dMessierDec[0];
    cat.m_dMessierRA[0] = 2.0;
    cat.m_dMessierDec[0] = 20.0;
    cat.m_nMessier = 1;
    // Two figures: the selected star's constellation and another one.
    m_Cat.Star(1, 5.0, -10.0, 7.0, "", "Alp Ori");
    m_Cat.Star(2, 5.6, -30.0, 7.0, "", "Bet Ori");
    m_Cat.Star(3, 9.0, -10.0, 7.0, "", "Alp Cnc");
    m_Cat.Star(4, 9.6, -30.0, 7.0, "", "Bet Cnc");
    m_Cat.Figure(0, {1, 2});
    m_Cat.Figure(1, {3, 4});
    g_SkyState.m_dObliquity = 23.44;
    const auto at = [](double ra, double dec) {
        int x = 0, y = 0;
        CAstroEngine().ProjectGeocentric(ra, dec, &x, &y, 960, 360, 1);
        return CPoint(x, y);
    };
    // The middle of a segment lies away from the end stars and from a selection ring around one of
    // them, so what shows there is the line itself.
    const auto mid = [](CPoint a, CPoint b) { return CPoint((a.x + b.x) / 2, (a.y + b.y) / 2); };
    // At 18 hours the ecliptic reaches its southernmost point, declination -23.44, well clear of
    // the figures and the Messier object.
    const CPoint eclipticPoint = at(18.0, CAstroEngine().EclipticDeclination(18.0, 23.44));
    const CPoint m = at(2.0, 20.0);
    struct Case {
        const char* name;
        BYTE ecliptic;
        int selStar, selMessier;
    };
    // The first case guards the second: the same pixels must lack the ecliptic, the ring and the
    // red figure when nothing asks for them.
    const Case cases[] = {{"nothing selected, no ecliptic", 0, -1, -1}, {"all of them", 1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ProgramState.m_bEcliptic = c.ecliptic;
        g_ProgramState.m_nSelStar = c.selStar;
        g_ProgramState.m_nSelMessier = c.selMessier;
        CViewHost<CGeoView> host(960, 360);
        CCanvas canvas(960, 360);
        host.Paint(canvas);
        // One pixel of tolerance to each side allows for rounding of the line.
        EXPECT_EQ(AnyPixelOf(canvas, Around(eclipticPoint, 1), kEcliptic), c.ecliptic == 1);
        EXPECT_EQ(cat.m_rcMessier[0], CRect(m.x - 3, m.y - 3, m.x + 3, m.y + 3));
        // The selection ring: white inside, red outline, around the 6 x 5 mark.
        EXPECT_EQ(canvas.At(m.x - 5, m.y) == kWhite, c.selMessier == 0);
        EXPECT_EQ(canvas.At(m.x - 6, m.y) == kRed, c.selMessier == 0);
        // The selected star's constellation in red, every other figure in the figure colour.
        const CPoint ori = mid(at(5.0, -10.0), at(5.6, -30.0));
        const CPoint cnc = mid(at(9.0, -10.0), at(9.6, -30.0));
        EXPECT_EQ(AnyPixelOf(canvas, Around(ori, 2), kRed), c.selStar == 1);
        EXPECT_TRUE(AnyPixelOf(canvas, Around(cnc, 2), kFigure));
        EXPECT_FALSE(AnyPixelOf(canvas, Around(cnc, 2), kRed));
    }
    cat.m_dMessierRA[0] = messierRa;
    cat.m_dMessierDec[0] = messierDec;

    // The bodies from the Moon to the Sun: the Sun, drawn last, lies on top of the Moon. The place
    // lies between the grid lines.
    g_ProgramState.m_bEcliptic = 0;
    // This is x 140, y 150. The hour lines beside it stand at x 120 and x 160, and the 10 x 10 box
    // around the symbol reaches neither.
    const CPoint b = at(20.5, 7.5);
    // Paints with only the listed bodies on the chart and returns the 10 x 10 pixels around the
    // place, row by row, so that equal indices from different calls mean the same pixel. All
    // bodies are first moved off the chart, which undoes the call before.
    const auto centre = [&](std::initializer_list<int> bodies) {
        for (int body = 0; body < kBodyCount; ++body)
            g_SkyState.m_dDec[body] = 80.0;
        for (int body : bodies) {
            g_SkyState.m_dRA[body] = 20.5;
            g_SkyState.m_dDec[body] = 7.5;
        }
        CViewHost<CGeoView> host(960, 360);
        CCanvas canvas(960, 360);
        host.Paint(canvas);
        EXPECT_EQ(g_ProgramState.m_rcGeoBody[*bodies.begin()], CRect(b.x - 5, b.y - 5, b.x + 5, b.y + 5));
        std::vector<COLORREF> pixels;
        for (int y = b.y - 5; y < b.y + 5; ++y)
            for (int x = b.x - 5; x < b.x + 5; ++x)
                pixels.push_back(canvas.At(x, y));
        return pixels;
    };
    // Each body is painted alone first, which tells which pixels it covers by itself.
    const auto sun = centre({BODY_SUN});
    const auto moon = centre({BODY_MOON});
    const auto both = centre({BODY_SUN, BODY_MOON});
    int contested = 0;
    for (size_t i = 0; i < sun.size(); ++i) {
        // Black counts as background: where the Sun leaves it, the Moon may show through and
        // nothing is compared.
        if (sun[i] == RGB(0, 0, 0))
            continue;
        EXPECT_EQ(both[i], sun[i]) << i;
        contested += moon[i] != RGB(0, 0, 0) && moon[i] != sun[i];
    }
    // At least one pixel must be claimed by both bodies in different colours; without it the
    // comparison above would hold for either drawing order.
    EXPECT_GT(contested, 0);
}
