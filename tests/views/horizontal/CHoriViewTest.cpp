/*
 * Paints the horizontal sky chart into an off-screen canvas and compares pixels, stored star
 * positions and hit rectangles with places worked out here. Tests write the sky, the switches and
 * a scratch catalogue into the globals, paint, and then read the canvas, the view's arrays and
 * g_ProgramState. Expected points come from three helpers: one asks the astronomy engine, one
 * writes the projection out as a formula, and one repeats the chart's order of operations for an
 * exact comparison. The click tests need a paint before the click, because painting is what sets
 * the hit rectangles. Their probe view records the dialogs instead of opening them.
 */
#include "HoriTestSupport.h"

#include "views/horizontal/CHoriView.h"
#include "views/horizontal/HoriChartRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The letters' own colour, which lets a search of a box find a letter without knowing the exact
// shape of its glyph.
constexpr COLORREF kCompass = RGB(0, 220, 0);

// Counts the dialogs a click opens instead of showing them.
class CHoriViewProbe : public CHoriView {
public:
    int planetDialogs = 0;
    // Filled together with detailMessier, one entry in each per dialog, so equal positions
    // describe the same dialog. A -1 means that no object of that kind was selected.
    std::vector<int> detailStars;
    std::vector<int> detailMessier;
    // Runs while a detail dialog is open, as its modal loop would (a repaint, say).
    std::function<void()> duringDetail;

protected:
    void ShowPlanetInfo() override { ++planetDialogs; }
    void ShowObjectDetail() override
    {
        // The selection is noted before duringDetail runs, so a repaint from there can't alter
        // what is recorded for this dialog.
        detailStars.push_back(g_ProgramState.m_nSelStar);
        detailMessier.push_back(g_ProgramState.m_nSelMessier);
        if (duringDetail)
            duringDetail();
    }
};

// For glyphs and lines, where the exact pixel isn't known beforehand. The right and bottom edges
// are left out, so a caller who wants them included adds 1.
bool AnyPixelOf(const CCanvas& canvas, const CRect& box, COLORREF colour)
{
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (canvas.At(x, y) == colour)
                return true;
    return false;
}

// The engine's point of a Messier object in a client area W x H.
CPoint EnginePoint(double ra, double dec, int w, int h)
{
    CAstroEngine engine;
    double az = 0.0;
    double alt = 0.0;
    // The engine works in two steps, first azimuth and altitude in degrees from the global sky,
    // then the pixel on the disc. Messier objects and bodies are checked against this path, stars
    // against StarPoint().
    engine.GetHorizontalPosition(ra, dec, &az, &alt, &g_SkyState);
    const HoriDiscGeometry g = HoriDiscFor(w, h);
    int x = 0;
    int y = 0;
    engine.ProjectHorizontal(g.cx, g.cy, g.R, az, alt, &x, &y, g_ProgramState.m_nEastWestSign);
    return CPoint(x, y);
}

// The chart's own point of a star or grid sample in a client area W x H: the horizon transform and
// the disc projection written out as the chart's rule gives them.
CPoint StarPoint(double ra, double dec, int w, int h)
{
    // The hour angle: local sidereal time less right ascension, in hours, turned into radians at
    // 15 degrees an hour. Longitude is subtracted because east is negative here.
    const double H = (g_SkyState.m_dSiderealTime - g_SkyState.m_dLongitude / 15 - ra) * 0.26179938779914946;
    const double d = dec * 0.017453292519943295;
    const double p = g_SkyState.m_dLatitude * 0.017453292519943295;
    const double alt = std::asin(std::cos(d) * std::cos(p) * std::cos(H) + std::sin(d) * std::sin(p)) *
                       57.29577951308232;
    // Azimuth counts from south through west: a star on the meridian south of the zenith gives
    // atan2(0, positive), which is 0. The negative half of the range is then moved up to 180 to
    // 360.
    double az = std::atan2(std::sin(H), std::cos(H) * std::sin(p) - std::tan(d) * std::cos(p)) * 57.29577951308232;
    if (az < 0)
        az += 360.0;
    const HoriDiscGeometry g = HoriDiscFor(w, h);
    // The half turn puts south at the bottom: azimuth 0 gives a cosine of -1 and so a y below the
    // centre. West, at 90, gives a sine of -1 and lands on the left; a sign of -1 mirrors it to
    // the right.
    const double a = (az + 180) * g_ProgramState.m_nEastWestSign / 57.29577951308232;
    // The distance from the centre grows evenly with the angle from the zenith: altitude 90 gives
    // 0, altitude 0 the full radius, and with R 292 altitude 45 gives 146.
    const double rho = (90 - alt) * (g.R / 90.0);
    // The offset is cut toward zero before the centre is added. An offset of -10.7 becomes -10, so
    // with cx 400 the star stands at 390; rounding the sum instead would give 389.
    return CPoint(static_cast<int>(g.cx + static_cast<int>(rho * std::sin(a)) + 0.5),
                  static_cast<int>(g.cy - static_cast<int>(rho * std::cos(a)) + 0.5));
}

class CHoriViewTest : public HoriStateFixture {
protected:
    // Tests add their stars, Messier objects and figures through this; the chart and the checks
    // read them from g_ProgramState.m_Catalogue.
    ScratchCatalogue m_Cat;
};

TEST(HoriChartRules, DiscGeometryAndSkyColour)
{
    const HoriDiscGeometry g = HoriDiscFor(800, 600);
    EXPECT_EQ(g.cx, 400);
    EXPECT_EQ(g.cy, 300);
    // 8 less than half the shorter side: 600 / 2 - 8. The pixel tests below take their rim
    // positions from these three numbers.
    EXPECT_EQ(g.R, 292);
    struct Row {
        const char* name;
        double sunAlt;
        COLORREF colour;
    };
    // The blue is full down to altitude 0, half at -6 and gone at -12. A straight fade leaves 144
    // * 0.05 / 12 = 0.6 of blue at -11.95, which is cut to 0, so that row is black already.
    const Row rows[] = {
        {"day", 10.0, RGB(36, 36, 144)}, {"sunset", 0.0, RGB(36, 36, 144)},  {"civil", -6.0, RGB(18, 18, 72)},
        {"nautical", -12.0, kBlack},     {"just above -12", -11.95, kBlack}, {"night", -40.0, kBlack},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(HoriSkyColour(r.sunAlt), r.colour);
    }
}

TEST(HoriChartRules, SizeClassesAndColours)
{
    struct Row {
        const char* name;
        double mag;
        int sizeClass;
    };
    // The limits 3.0 and 2.0 belong to the fainter class, so 2.0 is class 2 and 1.99 class 3.
    // Class 0 means a single pixel, and it takes in the odd value -5.0 as well as the faint stars.
    const Row rows[] = {{"4.9 is a pixel", 4.9, 0},   {"3.0 class 1", 3.0, 1},   {"2.0 class 2", 2.0, 2},
                        {"1.99 class 3", 1.99, 3},    {"-1.4 class 3", -1.4, 3}, {"-5.0 a pixel", -5.0, 0},
                        {"faint 6.5 a pixel", 6.5, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(HoriStarSizeClass(r.mag), r.sizeClass);
    }
    // The largest disc gains a pixel of radius once the chart is 1200 wide.
    EXPECT_EQ(HoriStarRadius(3, 1199), 2);
    EXPECT_EQ(HoriStarRadius(3, 1200), 3);
    // Only a known capital at the very start counts; anything else, the empty text included, gives
    // 0, the index for no colour.
    EXPECT_EQ(HoriSpectralIndex("K2III"), 5);
    EXPECT_EQ(HoriSpectralIndex("C5II"), 0);
    EXPECT_EQ(HoriSpectralIndex("sdF2"), 0);
    EXPECT_EQ(HoriSpectralIndex(""), 0);
    EXPECT_EQ(HoriSpectralIndex("B0V"), 1); // both ends of the list
    EXPECT_EQ(HoriSpectralIndex("O9"), 7);
    // Such a byte is negative where char is signed, so using it directly as a table index would
    // reach outside the table.
    EXPECT_EQ(HoriSpectralIndex("\xC3\x96"), 0); // a byte above 127
    // At 5.5 the letter still decides, provided colours are on. From 6.0 the star is grey whatever
    // its letter, and at 11.58 a darker grey.
    EXPECT_EQ(HoriPixelStarColour(5.5, 5, true), RGB(255, 225, 60));
    EXPECT_EQ(HoriPixelStarColour(5.5, 5, false), kWhite);
    EXPECT_EQ(HoriPixelStarColour(6.0, 5, true), RGB(200, 200, 200));
    EXPECT_EQ(HoriPixelStarColour(11.58, 0, true), RGB(170, 170, 170));
}

TEST_F(CHoriViewTest, DiscRimAndFillFollowTheSun)
{
    // One altitude each for the full sky colour, the half-faded one and black.
    for (const double sunAlt : {5.0, -6.0, -20.0}) {
        SCOPED_TRACE(sunAlt);
        g_SkyState.m_dAltitude[BODY_SUN] = sunAlt;
        g_SkyState.m_dAzimuth[BODY_SUN] = 0.0; // due south when above
        CViewHost<CHoriView> host(800, 600);
        CCanvas canvas(800, 600);
        host.Paint(canvas);
        EXPECT_EQ(canvas.At(108, 300), kWhite); // left rim, cx - R
        EXPECT_EQ(canvas.At(107, 300), kBlack);
        EXPECT_EQ(canvas.At(400, 8), kWhite); // top rim, cy - R
        // A point 100 pixels left of the centre. The Sun at altitude 5 due south stands near the
        // bottom rim, so it can't cover this pixel.
        EXPECT_EQ(canvas.At(300, 300), HoriSkyColour(sunAlt));
    }
}

TEST_F(CHoriViewTest, StarsLandWhereTheEngineProjectsThem)
{
    // Mirroring left-right moves the star; the engine takes the same sign.
    for (const int sign : {1, -1}) {
        SCOPED_TRACE(sign);
        g_ProgramState.m_nEastWestSign = sign;
        // Written again on each pass: the places on the sky stay the same and only the mirror sign
        // differs.
        m_Cat.Star(1, 4.0, 45.0, 1.0);   // disc, radius 2
        m_Cat.Star(2, 9.5, 20.0, 5.2);   // pixel
        m_Cat.Star(3, 18.0, -60.0, 1.0); // below the horizon
        CViewHost<CHoriView> host(800, 600);
        CCanvas canvas(800, 600);
        host.Paint(canvas);
        const CPoint disc = StarPoint(4.0, 45.0, 800, 600);
        const CPoint pixel = StarPoint(9.5, 20.0, 800, 600);
        EXPECT_EQ(canvas.At(disc.x, disc.y), kWhite);
        EXPECT_EQ(canvas.At(pixel.x, pixel.y), kWhite);
        // The neighbour is still sky, which shows that the faint star takes one pixel and not a
        // small disc.
        EXPECT_EQ(canvas.At(pixel.x + 1, pixel.y), kBlack);
        EXPECT_EQ(host.view->m_nStarX[1], disc.x);
        EXPECT_EQ(host.view->m_nStarY[2], pixel.y);
        EXPECT_EQ(host.view->m_bStarAbove[3], 0);
        // The position kept for a star that isn't above the horizon, outside the client area.
        EXPECT_EQ(host.view->m_nStarX[3], -10);
        const CRect& rc = g_ProgramState.m_Catalogue.m_rcStar[1];
        EXPECT_TRUE(rc == CRect(disc.x - 2, disc.y - 2, disc.x + 2, disc.y + 2));
        // A single-pixel star still gets a rectangle reaching 2 pixels to each side, as large as
        // that of the radius 2 disc above, so that it can be hit with the mouse.
        EXPECT_EQ(g_ProgramState.m_Catalogue.m_rcStar[2], CRect(pixel.x - 2, pixel.y - 2, pixel.x + 2, pixel.y + 2));
        EXPECT_TRUE(g_ProgramState.m_Catalogue.m_rcStar[3].IsRectEmpty());
    }
}

TEST_F(CHoriViewTest, PlacementFollowsTheRuleAcrossTheSky)
{
    // Forty stars spread over the sky, at two latitudes and both mirror signs.
    for (const double lat : {50.0, -33.9}) {
        for (const int sign : {1, -1}) {
            SCOPED_TRACE(std::to_string(lat) + " " + std::to_string(sign));
            g_SkyState.m_dLatitude = lat;
            g_ProgramState.m_nEastWestSign = sign;
            // The places run from 0.597 h and -80.7 degrees for the first star to 23.88 h and +87
            // degrees for the last, so both hemispheres are covered.
            for (int i = 1; i <= 40; ++i)
                m_Cat.Star(i, i * 0.597, -85.0 + i * 4.3, 4.0);
            CViewHost<CHoriView> host(1000, 900);
            CCanvas canvas(1000, 900);
            host.Paint(canvas);
            for (int i = 1; i <= 40; ++i) {
                // A star below the horizon has only its placeholder position, which the formula
                // would not match.
                if (host.view->m_bStarAbove[i] == 0)
                    continue;
                SCOPED_TRACE(i);
                const CPoint p = StarPoint(i * 0.597, -85.0 + i * 4.3, 1000, 900);
                EXPECT_EQ(host.view->m_nStarX[i], p.x);
                EXPECT_EQ(host.view->m_nStarY[i], p.y);
            }
        }
    }
}

// The chart's placement with the library's arc sine, in the chart's own order of operations (hour
// angle by the difference formulas, disc angle from the azimuth's atan2 arguments): the pixels a
// faster arc sine must reproduce exactly.
bool LibraryPoint(double ra, double dec, int w, int h, int& x, int& y)
{
    const double kH = 0.26179938779914946;
    const double kD = 0.017453292519943295;
    const double kR = 57.29577951308232;
    const double local = g_SkyState.m_dSiderealTime - g_SkyState.m_dLongitude / 15.0;
    // The cosine and sine of a difference, built from the sines and cosines of its two parts. This
    // can differ from cos(local - ra) in the last bits, and a last bit can tip a truncated pixel,
    // so the order must stay as it is.
    const double cosH = std::cos(local * kH) * std::cos(ra * kH) + std::sin(local * kH) * std::sin(ra * kH);
    const double sinH = std::sin(local * kH) * std::cos(ra * kH) - std::cos(local * kH) * std::sin(ra * kH);
    const double p = g_SkyState.m_dLatitude * kD;
    const double d = dec * kD;
    const double sinAlt = std::cos(d) * std::cos(p) * cosH + std::sin(d) * std::sin(p);
    // A star exactly on the horizon counts as not above, and so would a result that is not a
    // number. x and y are left untouched in that case.
    if (!(sinAlt > 0.0))
        return false;
    const double alt = std::asin(sinAlt) * kR;
    const double north = cosH * std::sin(p) - std::tan(d) * std::cos(p);
    // Dividing the two atan2 arguments by their common length gives the sine and cosine of the
    // azimuth without computing the angle. At the zenith both are 0; the fallback avoids 0 / 0,
    // and its direction hardly matters because the distance from the centre is then about 0.
    const double r = std::sqrt(sinH * sinH + north * north);
    const double sinA = r > 0.0 ? sinH / r : 0.0;
    const double cosA = r > 0.0 ? north / r : 1.0;
    const HoriDiscGeometry g = HoriDiscFor(w, h);
    const double rho = (90.0 - alt) * (g.R / 90.0);
    // The half turn of StarPoint() written as signs: sin(az + 180) is -sin(az) and cos(az + 180)
    // is -cos(az). The mirror sign affects only the sine.
    x = static_cast<int>(g.cx + static_cast<int>(rho * (-g_ProgramState.m_nEastWestSign * sinA)) + 0.5);
    y = static_cast<int>(g.cy - static_cast<int>(rho * -cosA) + 0.5);
    return true;
}

TEST_F(CHoriViewTest, EveryStarLandsOnThePixelOfTheLibraryArcSine)
{
    // A catalogue's worth of places from pole to pole, the zenith and the horizon included, under
    // chart sizes up to a 2560 x 1600 screen and both mirror signs.
    constexpr int kStars = 12000;
    // Each star lies about 14.83 h further on than the one before, taken modulo 24, which spreads
    // the right ascensions without a repeating pattern while the declination climbs slowly.
    for (int i = 1; i < kStars; ++i)
        m_Cat.Star(i, std::fmod(i * 0.61803398875 * 24.0, 24.0), -89.9 + 179.8 * i / kStars, 6.0);
    // Its hour angle is 0 at sidereal time 6.0, the value in the first row, and its declination
    // equals the latitude. In the other rows it is an ordinary star.
    m_Cat.Star(kStars, 6.0 - g_SkyState.m_dLongitude / 15.0, g_SkyState.m_dLatitude, 6.0); // the zenith
    struct Row {
        const char* name;
        int width;
        int height;
        int sign;
        double sidereal;
    };
    const Row rows[] = {{"800 x 600", 800, 600, 1, 6.0},
                        {"947 x 960 mirrored", 947, 960, -1, 13.7},
                        {"2560 x 1600", 2560, 1600, 1, 21.3},
                        {"2560 x 1600 mirrored", 2560, 1600, -1, 2.9}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_ProgramState.m_nEastWestSign = row.sign;
        g_SkyState.m_dSiderealTime = row.sidereal;
        CViewHost<CHoriView> host(row.width, row.height);
        CCanvas canvas(row.width, row.height);
        host.Paint(canvas);
        int placed = 0;
        int wrong = 0;
        for (int i = 1; i <= kStars; ++i) {
            const double ra = g_ProgramState.m_Catalogue.m_dRA[i];
            const double dec = g_ProgramState.m_Catalogue.m_dDec[i];
            // The values a star below the horizon keeps, since LibraryPoint() doesn't write them
            // in that case.
            int x = -10;
            int y = -10;
            const bool above = LibraryPoint(ra, dec, row.width, row.height, x, y);
            placed += above ? 1 : 0;
            if ((host.view->m_bStarAbove[i] != 0) != above ||
                (above && (host.view->m_nStarX[i] != x || host.view->m_nStarY[i] != y))) {
                // Each mismatch is counted but only the first five are printed, so that a general
                // error doesn't flood the output with thousands of lines.
                if (++wrong <= 5)
                    ADD_FAILURE() << "star " << i << " at " << ra << " h, " << dec << " deg: " << host.view->m_nStarX[i]
                                  << ", " << host.view->m_nStarY[i] << " instead of " << x << ", " << y;
            }
        }
        EXPECT_EQ(wrong, 0);
        // More than 4000 of the 12000 stars must be up, otherwise an empty sky would pass as free
        // of errors.
        EXPECT_GT(placed, kStars / 3);
    }
}

TEST_F(CHoriViewTest, StarSizeAndSpectralColour)
{
    struct Case {
        const char* name;
        int width;
        double mag;
        const char* spectrum;
        int starColor;
        int radius; // 0 a pixel
        COLORREF centre;
    };
    // Widths 1200 and 1199 stand on both sides of the step in disc size. In "WC8+O9I" the leading
    // W is unknown, so the star is white although a known O follows later.
    const Case cases[] = {
        {"bright, wide", 1200, 1.0, "B2", 0, 3, kWhite},
        {"bright, narrower", 1199, 1.0, "B2", 0, 2, kWhite},
        {"magnitude 2.0", 1200, 2.0, "", 0, 2, kWhite},
        {"magnitude 3.0", 1200, 3.0, "", 0, 1, kWhite},
        {"K disc in colour", 1200, 2.5, "K2III", 1, 2, RGB(255, 225, 60)},
        {"unknown letter is white", 1200, 2.5, "WC8+O9I", 1, 2, kWhite},
        {"pixel of 5.5 keeps its letter", 1200, 5.5, "M1", 1, 0, RGB(246, 116, 52)},
        {"pixel of 6.0 is grey", 1200, 6.0, "M1", 1, 0, RGB(200, 200, 200)},
        {"pixel of 11.58 is darker grey", 1200, 11.58, "", 0, 0, RGB(170, 170, 170)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Cat.Star(1, 4.0, 45.0, c.mag, c.spectrum);
        g_ProgramState.m_nStarColor = c.starColor;
        CViewHost<CHoriView> host(c.width, 700);
        CCanvas canvas(c.width, 700);
        host.Paint(canvas);
        const CPoint p = StarPoint(4.0, 45.0, c.width, 700);
        EXPECT_EQ(canvas.At(p.x, p.y), c.centre);
        // The first pixel outside the star: x - 3 for radius 2, x - 1 for a single pixel. Together
        // with the check on the edge pixel it fixes the radius exactly.
        EXPECT_EQ(canvas.At(p.x - c.radius - 1, p.y), kBlack);
        if (c.radius > 0) {
            EXPECT_EQ(canvas.At(p.x - c.radius, p.y), c.centre);
        }
        EXPECT_EQ(g_ProgramState.m_Catalogue.m_rcStar[1],
                  c.radius == 0 ? CRect(p.x - 2, p.y - 2, p.x + 2, p.y + 2)
                                : CRect(p.x - c.radius, p.y - c.radius, p.x + c.radius, p.y + c.radius));
    }
}

TEST_F(CHoriViewTest, VisibilityThresholdsBySunAltitude)
{
    struct Case {
        const char* name;
        double sunAlt;
        int starsAlways;
        bool brightDrawn; // magnitude 3.2
        bool faintDrawn;  // magnitude 3.4
        bool messierDrawn;
        bool placed;
    };
    // The two magnitudes stand on either side of the 3.3 limit that holds at -10. Exactly -15
    // already shows the faint star but not yet the Messier object, which needs a Sun below that.
    const Case cases[] = {
        {"Sun at -2: nothing placed", -2.0, 0, false, false, false, false},
        {"Sun at -10: brighter than 3.3 only", -10.0, 0, true, false, false, true},
        {"Sun at -15: every star, no Messier", -15.0, 0, true, true, false, true},
        {"Sun below -15: Messier too", -15.5, 0, true, true, true, true},
        {"daylight with stars always", 20.0, 1, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Cat.Star(1, 4.0, 45.0, 3.2);
        m_Cat.Star(2, 9.5, 20.0, 3.4);
        m_Cat.Messier(0, 6.0, 60.0);
        g_SkyState.m_dAltitude[BODY_SUN] = c.sunAlt;
        g_ProgramState.m_nStarsAlways = c.starsAlways;
        CViewHost<CHoriView> host(800, 600);
        CCanvas canvas(800, 600);
        host.Paint(canvas);
        const CPoint bright = StarPoint(4.0, 45.0, 800, 600);
        const CPoint faint = StarPoint(9.5, 20.0, 800, 600);
        const CPoint messier = EnginePoint(6.0, 60.0, 800, 600);
        // Compared with white and not with black, because the sky itself is tinted in the brighter
        // rows.
        EXPECT_EQ(canvas.At(bright.x, bright.y) == kWhite, c.brightDrawn);
        EXPECT_EQ(canvas.At(faint.x, faint.y) == kWhite, c.faintDrawn);
        EXPECT_EQ(AnyPixelOf(canvas, CRect(messier.x - 3, messier.y - 3, messier.x + 3, messier.y + 3),
                             RGB(96, 96, 196)),
                  c.messierDrawn);
        // Placing goes with drawing: at -2 the star is above the horizon, yet its flag stays 0
        // because nothing is drawn at all.
        EXPECT_EQ(host.view->m_bStarAbove[1] == 1, c.placed);
        EXPECT_EQ(!g_ProgramState.m_Catalogue.m_rcMessier[0].IsRectEmpty(), c.messierDrawn);
    }
}

TEST_F(CHoriViewTest, EmptyRecordsAreNeverDrawn)
{
    // Magnitude 0.0 would make a bright disc, so if this empty record were drawn the check at its
    // place would see it.
    m_Cat.Star(0, 0.0, 0.0, 0.0);
    m_Cat.Star(1, 4.0, 45.0, 1.0);
    // The hour angle becomes 1 - 0 - 0 = 1 h, or 15 degrees, close to the meridian; without this
    // the point could be hidden by the horizon and the test would prove nothing.
    g_SkyState.m_dSiderealTime = 1.0; // puts RA 0 / Dec 0 above the horizon
    g_SkyState.m_dLongitude = 0.0;
    CViewHost<CHoriView> host(800, 600);
    CCanvas canvas(800, 600);
    host.Paint(canvas);
    const CPoint zero = StarPoint(0.0, 0.0, 800, 600);
    EXPECT_EQ(canvas.At(zero.x, zero.y), kBlack);
    EXPECT_TRUE(g_ProgramState.m_Catalogue.m_rcStar[0].IsRectEmpty());
    EXPECT_EQ(host.view->m_bStarAbove[0], 0);
}

TEST_F(CHoriViewTest, CompassLettersByEastWestSign)
{
    struct Case {
        const char* name;
        int sign;
        CRect westBox;
        CRect eastBox;
    };
    // 800 x 600: cx 400, cy 300, R 292; letters in a 12 x 16 box from their top left corner.
    const Case cases[] = {
        {"west on the left", 1, CRect(110, 292, 122, 308), CRect(682, 292, 694, 308)},
        {"east on the left", -1, CRect(676, 292, 688, 308), CRect(110, 292, 122, 308)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ProgramState.m_nEastWestSign = c.sign;
        CViewHost<CHoriView> host(800, 600);
        CCanvas canvas(800, 600);
        host.Paint(canvas);
        EXPECT_TRUE(AnyPixelOf(canvas, c.westBox, kCompass));
        EXPECT_TRUE(AnyPixelOf(canvas, c.eastBox, kCompass));
        EXPECT_TRUE(AnyPixelOf(canvas, CRect(396, 10, 408, 26), kCompass));   // N
        EXPECT_TRUE(AnyPixelOf(canvas, CRect(396, 574, 408, 590), kCompass)); // S
        // A stretch of open sky without the compass colour, so the matches above come from the
        // letters and not from something else painted in it.
        EXPECT_FALSE(AnyPixelOf(canvas, CRect(300, 100, 500, 200), kCompass));
    }
    SCOPED_TRACE("a pane narrower than tall keeps the side letters inside, at its edges");
    g_ProgramState.m_nEastWestSign = 1;
    CViewHost<CHoriView> host(300, 600);
    CCanvas canvas(300, 600);
    host.Paint(canvas);
    // The letters keep 2 pixels from the pane's edges here: the boxes run from 2 to 14 and from
    // 286 to 298 in a width of 300.
    EXPECT_TRUE(AnyPixelOf(canvas, CRect(2, 292, 14, 308), kCompass));
    EXPECT_TRUE(AnyPixelOf(canvas, CRect(286, 292, 298, 308), kCompass));
}

TEST_F(CHoriViewTest, DaylightSavingNoticeStandsTopLeftWhileInForce)
{
    constexpr COLORREF kNotice = RGB(240, 240, 240);
    for (int dst : {1, 0}) {
        SCOPED_TRACE(dst);
        g_SkyState.m_nDst = dst;
        CViewHost<CHoriView> host(800, 600);
        CCanvas canvas(800, 600);
        host.Paint(canvas);
        // The canvas size serves as "nothing found": with the notice off, left must still be 800
        // after the scan.
        int left = 800, top = 600;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 250; ++x)
                if (canvas.At(x, y) == kNotice) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
        if (dst == 1) {
            EXPECT_GE(left, 10);
            EXPECT_LE(left, 12);
            EXPECT_GE(top, 12);
            EXPECT_LE(top, 18);
        } else {
            EXPECT_EQ(left, 800);
        }
    }
}

TEST_F(CHoriViewTest, MouseMovesRepaintOncePerSecondAndNeverWhileAnimating)
{
    CViewHost<CHoriView> host(200, 200);
    CHoriView& view = *host.view;
    // Clears any pending repaint, sends one mouse move and tells whether that move asked for a new
    // one. Without the clearing, an older request would be counted.
    const auto move = [&] {
        view.ValidateRect(nullptr);
        host.view->SendMessage(WM_MOUSEMOVE, 0, MAKELONG(50, 50));
        CRect update;
        return view.GetUpdateRect(&update) != FALSE;
    };
    // A second not seen before repaints and is remembered.
    view.m_dtLastMouseCheck = COleDateTime(2000, 1, 1, 0, 0, 0);
    EXPECT_TRUE(move());
    EXPECT_NE(view.m_dtLastMouseCheck, COleDateTime(2000, 1, 1, 0, 0, 0));
    // Within the same second nothing more; a move that found a new second repaints.
    const COleDateTime seen = view.m_dtLastMouseCheck;
    const bool repainted = move();
    // The real clock may pass into the next second between the two moves. The check therefore ties
    // the repaint to the remembered second instead of demanding that none happens.
    EXPECT_EQ(repainted, view.m_dtLastMouseCheck != seen);
    // While the animation runs the second is noted but nothing is repainted.
    g_ProgramState.m_bHoriAnimating = 1;
    view.m_dtLastMouseCheck = COleDateTime(2000, 1, 1, 0, 0, 0);
    EXPECT_FALSE(move());
    EXPECT_NE(view.m_dtLastMouseCheck, COleDateTime(2000, 1, 1, 0, 0, 0));
}

TEST_F(CHoriViewTest, GridAndEclipticSamples)
{
    const HoriDiscGeometry g = HoriDiscFor(800, 600);
    // 292 / 3 cut to 97, the radius of the 60 degree circle: (90 - 60) * 292 / 90 = 97.3. Twice
    // that, 194, is likewise the 30 degree circle at 194.7 cut down.
    const int q = g.R / 3;
    {
        SCOPED_TRACE("azimuthal grid");
        g_ProgramState.m_bAziGrid = 1;
        CViewHost<CHoriView> host(800, 600);
        CCanvas canvas(800, 600);
        host.Paint(canvas);
        EXPECT_EQ(canvas.At(g.cx - q, g.cy), RGB(50, 120, 50));     // dot over the diameter
        // 5 pixels away from the dot the plain line shows, in its own darker green.
        EXPECT_EQ(canvas.At(g.cx - q + 5, g.cy), RGB(25, 100, 25)); // the diameter
        EXPECT_EQ(canvas.At(g.cx, g.cy + 2 * q), RGB(50, 120, 50)); // 30 degree circle
        EXPECT_EQ(canvas.At(g.cx, g.cy - g.R + 11), kBlack);        // 12 short of the rim
        EXPECT_EQ(canvas.At(g.cx, g.cy - g.R + 30), RGB(25, 100, 25));
    }
    {
        SCOPED_TRACE("grid off while animating without its switch");
        // m_bAziGrid is still 1 from the block above, so the grid disappears here only because the
        // animation has a switch of its own.
        g_ProgramState.m_bHoriAnimating = 1;
        CViewHost<CHoriView> host(800, 600);
        CCanvas canvas(800, 600);
        host.Paint(canvas);
        EXPECT_EQ(canvas.At(g.cx - q + 5, g.cy), kBlack);
        g_ProgramState.m_nAziGridAnim = 1;
        host.Paint(canvas);
        EXPECT_EQ(canvas.At(g.cx - q + 5, g.cy), RGB(25, 100, 25));
        // The blocks share the globals, so each one puts its switches back before the next paints.
        g_ProgramState.m_bHoriAnimating = 0;
        g_ProgramState.m_bAziGrid = 0;
    }
    {
        SCOPED_TRACE("equatorial grid");
        g_ProgramState.m_bEquGrid = 1;
        CViewHost<CHoriView> host(800, 600);
        CCanvas canvas(800, 600);
        host.Paint(canvas);
        const CPoint p = StarPoint(3.0, 40.0, 800, 600);
        EXPECT_EQ(canvas.At(p.x, p.y), RGB(80, 80, 180));
        g_ProgramState.m_bEquGrid = 0;
    }
    {
        SCOPED_TRACE("ecliptic");
        g_ProgramState.m_bEcliptic = 1;
        CViewHost<CHoriView> host(800, 600);
        CCanvas canvas(800, 600);
        host.Paint(canvas);
        CAstroEngine engine;
        // At 6 h the ecliptic is at its furthest north, where its declination equals the obliquity
        // of 23.44 degrees passed in.
        const CPoint p = StarPoint(6.0, engine.EclipticDeclination(6.0, 23.44), 800, 600);
        EXPECT_EQ(canvas.At(p.x, p.y), RGB(80, 160, 80));
    }
}

TEST_F(CHoriViewTest, FiguresTurnRedForTheSelectedConstellation)
{
    m_Cat.Star(1, 4.0, 45.0, 4.0, "", "1 Alp Per");
    m_Cat.Star(2, 4.5, 50.0, 4.0, "", "2 Bet Per");
    m_Cat.Star(3, 9.0, 40.0, 4.0, "", "3 Gam Lyn");
    m_Cat.Star(4, 9.5, 45.0, 4.0, "", "4 Del Lyn");
    m_Cat.Figure(0, {1, 2});
    m_Cat.Figure(1, {3, 4});
    // Star 2 belongs to the first figure. Painting takes "Per" from the end of its name, and the
    // figure whose stars carry that name turns red while the Lyn figure stays blue.
    g_ProgramState.m_nSelStar = 2;
    CViewHost<CHoriView> host(800, 600);
    CCanvas canvas(800, 600);
    host.Paint(canvas);
    EXPECT_EQ(g_ProgramState.m_strSelectedName, CString("Per"));
    const CPoint a = StarPoint(4.0, 45.0, 800, 600);
    const CPoint b = StarPoint(4.5, 50.0, 800, 600);
    const CPoint c = StarPoint(9.0, 40.0, 800, 600);
    const CPoint d = StarPoint(9.5, 45.0, 800, 600);
    // The line can fall on any pixel between the two stars, so the whole box they span is
    // searched; the + 1 brings in its last column and row.
    EXPECT_TRUE(AnyPixelOf(canvas,
                           CRect(CPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                                 CPoint(std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1)),
                           RGB(255, 0, 0)));
    EXPECT_TRUE(AnyPixelOf(canvas,
                           CRect(CPoint(std::min(c.x, d.x), std::min(c.y, d.y)),
                                 CPoint(std::max(c.x, d.x) + 1, std::max(c.y, d.y) + 1)),
                           RGB(70, 70, 255)));
}

TEST_F(CHoriViewTest, SelectedStarAndMessierAreMarked)
{
    m_Cat.Star(1, 4.0, 45.0, 4.0); // class 1
    m_Cat.Messier(0, 9.5, 20.0);
    g_ProgramState.m_nSelStar = 1;
    g_ProgramState.m_nSelMessier = 0;
    CViewHost<CHoriView> host(800, 600);
    CCanvas canvas(800, 600);
    host.Paint(canvas);
    const CPoint star = StarPoint(4.0, 45.0, 800, 600);
    // The star's own disc is far smaller than 5 pixels, so red at this distance is the marker, and
    // white at the centre shows that the star is painted over it.
    EXPECT_EQ(canvas.At(star.x - 5, star.y), RGB(255, 0, 0)); // red disc of radius 6 under the star
    EXPECT_EQ(canvas.At(star.x, star.y), kWhite);
    const CPoint m = EnginePoint(9.5, 20.0, 800, 600);
    EXPECT_EQ(canvas.At(m.x - 5, m.y), kWhite);         // white highlight disc
    EXPECT_EQ(canvas.At(m.x - 6, m.y), RGB(255, 0, 0)); // its red rim
    EXPECT_EQ(canvas.At(m.x, m.y), kBlack);             // the black symbol on top
}

// ---- Selection by click ----

class CHoriViewClickTest : public CHoriViewTest {
protected:
    void SetUp() override
    {
        CHoriViewTest::SetUp();
        // Created after the base set-up, so the view starts with the globals already in their
        // known state.
        m_pHost = std::make_unique<CViewHost<CHoriViewProbe>>(800, 600, new CHoriViewProbe);
    }
    void TearDown() override
    {
        m_pHost.reset();
        CHoriViewTest::TearDown();
    }
    // The picture is thrown away. What the click tests need are the hit rectangles that painting
    // leaves in g_ProgramState.
    void Paint()
    {
        CCanvas canvas(800, 600);
        m_pHost->Paint(canvas);
    }
    CHoriViewProbe& View() { return *m_pHost->view; }
    std::unique_ptr<CViewHost<CHoriViewProbe>> m_pHost;
};

TEST_F(CHoriViewClickTest, EmptySkyClearsTheSelection)
{
    // Leftovers of an earlier selection, so that the click has something to clear.
    g_ProgramState.m_nSelStar = 7;
    g_ProgramState.m_strSelectedName = "Ori";
    Paint();
    m_pHost->Click(400, 300);
    EXPECT_EQ(g_ProgramState.m_nSelStar, -1);
    EXPECT_EQ(g_ProgramState.m_nSelMessier, -1);
    EXPECT_EQ(g_ProgramState.m_nSelPlanet, -1);
    EXPECT_EQ(g_ProgramState.m_strSelectedName, CString(""));
    EXPECT_TRUE(View().detailStars.empty());
}

TEST_F(CHoriViewClickTest, StarSelectionWithConstellationAndNorthAzimuth)
{
    m_Cat.Star(1, 4.0, 45.0, 1.0, "B2", "21 Alp And");
    m_Cat.Star(2, 9.5, 20.0, 1.0, "", "Lonely");
    // The name is taken from a star that belongs to a figure. Star 2 belongs to none, and clicking
    // it later must empty the name and not leave "And" behind.
    m_Cat.Figure(0, {1, 5});
    g_ProgramState.m_nNorthZero = 1;
    Paint();
    const CPoint p = StarPoint(4.0, 45.0, 800, 600);
    m_pHost->Click(p.x, p.y);
    ASSERT_EQ(View().detailStars, std::vector<int>{1});
    EXPECT_EQ(g_ProgramState.m_strSelectedName, CString("And"));
    double az = 0.0;
    double alt = 0.0;
    CAstroEngine().GetHorizontalPosition(4.0, 45.0, &az, &alt, &g_SkyState);
    EXPECT_DOUBLE_EQ(g_ProgramState.m_dSelStarAlt, alt);
    // The engine counts azimuth from south, and with m_nNorthZero set the stored value is turned
    // by half a circle: 30 becomes 210 and 200 becomes 20. Exactly 180 becomes 360 and not 0,
    // because only values above 360 wrap.
    EXPECT_DOUBLE_EQ(g_ProgramState.m_dSelStarAz, az + 180.0 > 360.0 ? az - 180.0 : az + 180.0);

    const CPoint q = StarPoint(9.5, 20.0, 800, 600);
    m_pHost->Click(q.x, q.y);
    EXPECT_EQ(g_ProgramState.m_nSelStar, 2);
    EXPECT_EQ(g_ProgramState.m_strSelectedName, CString(""));
}

TEST_F(CHoriViewClickTest, OverlapsOpenEveryDialogInOrder)
{
    m_Cat.Star(1, 4.0, 45.0, 1.0);
    m_Cat.Star(2, 4.0, 45.0, 1.0);
    m_Cat.Messier(0, 4.0, 45.0);
    // Messier objects are drawn only with the Sun below -15, and an object that isn't drawn can't
    // be hit.
    g_SkyState.m_dAltitude[BODY_SUN] = -20.0;
    Paint();
    const CPoint p = StarPoint(4.0, 45.0, 800, 600);
    m_pHost->Click(p.x, p.y);
    // Stars come first, in catalogue order, then the Messier object. Selecting one kind sets the
    // other to -1, so after the click only the last object opened is still selected.
    EXPECT_EQ(View().detailStars, (std::vector<int>{1, 2, -1}));
    EXPECT_EQ(View().detailMessier, (std::vector<int>{-1, -1, 0}));
    EXPECT_EQ(g_ProgramState.m_nSelStar, -1);
    EXPECT_EQ(g_ProgramState.m_nSelMessier, 0);
}

TEST_F(CHoriViewClickTest, ARepaintDuringADialogDoesNotChangeWhatTheClickHit)
{
    m_Cat.Star(1, 4.0, 45.0, 1.0);
    m_Cat.Star(2, 4.0, 45.0, 1.0);
    m_Cat.Star(3, 9.5, 20.0, 1.0);
    m_Cat.Messier(0, 4.0, 45.0);
    g_SkyState.m_dAltitude[BODY_SUN] = -20.0;
    Paint();
    // The first dialog's loop repaints the chart after star 1 was hidden: the drawn list shifts.
    View().duringDetail = [this] {
        g_ProgramState.m_Catalogue.m_bShown[1] = 0;
        Paint();
    };
    const CPoint p = StarPoint(4.0, 45.0, 800, 600);
    m_pHost->Click(p.x, p.y);
    // The same three dialogs as without a repaint: the hits are settled before the first dialog
    // opens, so neither the hidden star nor the rebuilt rectangles skip or repeat one.
    EXPECT_EQ(View().detailStars, (std::vector<int>{1, 2, -1}));
    EXPECT_EQ(View().detailMessier, (std::vector<int>{-1, -1, 0}));
}

TEST_F(CHoriViewClickTest, BodiesMoonAndPlanets)
{
    // Mars and the Moon at the same place, Venus beside a star.
    const auto place = [](int body, double az, double alt) {
        g_SkyState.m_dAzimuth[body] = az;
        g_SkyState.m_dAltitude[body] = alt;
    };
    place(BODY_MARS, 30.0, 40.0);
    place(BODY_MOON, 30.0, 40.0);
    place(BODY_EARTH, 100.0, 50.0);
    place(BODY_PLUTO, 120.0, 50.0);
    place(BODY_VENUS, 200.0, 30.0);
    place(BODY_JUPITER, 250.0, 60.0);
    Paint();
    const HoriDiscGeometry g = HoriDiscFor(800, 600);
    CAstroEngine engine;
    // Bodies are given directly by azimuth and altitude, so only the projection is needed, here
    // with the unmirrored sign 1.
    const auto pointOf = [&](double az, double alt) {
        int x = 0;
        int y = 0;
        engine.ProjectHorizontal(g.cx, g.cy, g.R, az, alt, &x, &y, 1);
        return CPoint(x, y);
    };
    {
        SCOPED_TRACE("a planet under the Moon can be chosen");
        const CPoint p = pointOf(30.0, 40.0);
        m_pHost->Click(p.x, p.y);
        EXPECT_EQ(g_ProgramState.m_nSelPlanet, BODY_MARS);
        EXPECT_EQ(View().planetDialogs, 1);
    }
    {
        SCOPED_TRACE("the Moon alone opens nothing, clears a star and a Messier object, keeps the name");
        // Below the horizon Mars is no longer drawn, which leaves the Moon alone at this spot once
        // the chart is painted again.
        place(BODY_MARS, 30.0, -5.0);
        Paint();
        g_ProgramState.m_nSelStar = 4;
        g_ProgramState.m_nSelMessier = 2;
        g_ProgramState.m_strSelectedName = "Ori";
        // Drops the pending repaint, so that the update region found after the click can only come
        // from the click.
        View().ValidateRect(nullptr);
        const CPoint p = pointOf(30.0, 40.0);
        m_pHost->Click(p.x, p.y);
        EXPECT_EQ(g_ProgramState.m_nSelPlanet, -1);
        EXPECT_EQ(g_ProgramState.m_nSelStar, -1);
        EXPECT_EQ(g_ProgramState.m_nSelMessier, -1);
        // Still the one dialog from Mars; the count runs on through the blocks because they share
        // a single view.
        EXPECT_EQ(View().planetDialogs, 1);
        EXPECT_TRUE(View().detailStars.empty());
        // Unlike a click on empty sky, which clears the name.
        EXPECT_EQ(g_ProgramState.m_strSelectedName, CString("Ori"));
        CRect update;
        EXPECT_TRUE(View().GetUpdateRect(&update));
    }
    {
        SCOPED_TRACE("Earth and Pluto are never drawn or chosen");
        const CPoint p = pointOf(100.0, 50.0);
        m_pHost->Click(p.x, p.y);
        EXPECT_EQ(g_ProgramState.m_nSelPlanet, -1);
        EXPECT_TRUE(g_ProgramState.m_rcHoriBody[BODY_EARTH].IsRectEmpty());
        EXPECT_TRUE(g_ProgramState.m_rcHoriBody[BODY_PLUTO].IsRectEmpty());
    }
    {
        SCOPED_TRACE("a planet over a star wins alone");
        const CPoint p = pointOf(250.0, 60.0);
        m_Cat.Star(1, 0.0, 0.0, 1.0); // placeholder index; moved onto Jupiter below
        // Put a star exactly under Jupiter by its hit rectangle.
        g_ProgramState.m_Catalogue.m_rcStar[1] = CRect(p.x - 2, p.y - 2, p.x + 2, p.y + 2);
        // No Paint() may come between setting the rectangle and this click, because painting
        // writes the star rectangles itself.
        m_pHost->Click(p.x, p.y);
        EXPECT_EQ(g_ProgramState.m_nSelPlanet, BODY_JUPITER);
        EXPECT_TRUE(View().detailStars.empty());
    }
}

TEST_F(CHoriViewClickTest, OnlyWhatTheLastPaintDrewCanBeHit)
{
    m_Cat.Star(1, 4.0, 45.0, 1.0);
    g_SkyState.m_dAltitude[BODY_SUN] = -30.0;
    Paint();
    const CPoint p = StarPoint(4.0, 45.0, 800, 600);
    // Makes sure that the night paint did leave a rectangle; otherwise the click after the day
    // paint would miss for the wrong reason.
    ASSERT_FALSE(g_ProgramState.m_Catalogue.m_rcStar[1].IsRectEmpty());
    // By day the star is not drawn; its old rectangle must not answer.
    g_SkyState.m_dAltitude[BODY_SUN] = 10.0;
    Paint();
    m_pHost->Click(p.x, p.y);
    EXPECT_TRUE(View().detailStars.empty());
    EXPECT_EQ(g_ProgramState.m_nSelStar, -1);
}

} // namespace
