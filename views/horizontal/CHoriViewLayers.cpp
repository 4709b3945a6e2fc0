// The layers of the all-sky chart, in drawing order.
#include "views/horizontal/CHoriView.h"

#include "astro/CCoordTransform.h"
#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/l10n/LaRuntime.h"
#include "views/common/ChartCredits.h"
#include "views/horizontal/CHoriPalette.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegToRad = CCoordTransform::kDegToRad;
constexpr double kRadToDeg = CCoordTransform::kRadToDeg;

constexpr COLORREF kAltitudeCircleDot = RGB(50, 120, 50);
constexpr COLORREF kEquatorialDot = RGB(80, 80, 180);

// The arc sine of s in [0, 1) by Abramowitz and Stegun 4.4.46, within kNearAsinError radians of
// the true value: a fraction of the library's cost, and close enough to decide almost every pixel.
constexpr double kNearAsinError = 5e-8; // the formula's own bound is 2e-8
// The polynomial in Horner form times the square root gives the angle down from 90 degrees. The
// result is never exact, even at the ends: for s = 0 it is about 2.2e-8, not 0. Callers must keep
// s below 1, because a larger value makes the root NaN, and above or at 0, where the fit holds.
double NearAsin(double s)
{
    const double p =
        ((((((-0.0012624911 * s + 0.0066700901) * s - 0.0170881256) * s + 0.0308918810) * s - 0.0501743046) * s +
          0.0889789874) *
             s -
         0.2145988016) *
            s +
        1.5707963050;
    return 1.5707963267948966 - std::sqrt(1.0 - s) * p;
}

// The whole pixel offset static_cast<int>(v) when every value within margin of v truncates alike.
bool SureOffset(double v, double margin, int& offset)
{
    // Truncation never decreases as its argument grows, so equal results at both ends settle every
    // value between them. With margin 1e-5, 41.3 gives 41 at both ends and is sure, while
    // 42.000001 gives 41 and 42 and is not. Zero is no edge, since -0.3 and 0.3 both truncate to
    // 0. The offset is written even when the answer is false, so the caller must then replace it.
    const int low = static_cast<int>(v - margin);
    offset = low;
    return low == static_cast<int>(v + margin);
}

} // namespace

// Sidereal frame of one paint: local sidereal time and the observer's latitude.
struct CHoriView::SkyFrame {
    // Not reduced to 0..24: only its sine and cosine are used, and these repeat every 24 hours.
    // Fifteen degrees make one hour, so sidereal time 6 at longitude -15 gives 7.
    double localSidereal; // theta - lambda / 15, hours
    double sinLat;
    double cosLat;
    // With 1, points west of the meridian fall left of the centre; with -1 the chart is mirrored.
    // DrawCompass reads the same setting, so the letters follow the points.
    int sign;
    double cosLocal; // of the local sidereal time as an angle
    double sinLocal;

    static SkyFrame Current()
    {
        const double p = g_SkyState.m_dLatitude * kDegToRad;
        const double local = g_SkyState.m_dSiderealTime - g_SkyState.m_dLongitude / 15.0;
        return {local,
                std::sin(p),
                std::cos(p),
                g_ProgramState.m_nEastWestSign,
                std::cos(CCoordTransform::HoursToRad(local)),
                std::sin(CCoordTransform::HoursToRad(local))};
    }
};

bool CHoriView::Project(const SkyFrame& f, const HoriDiscGeometry& g, double raHours, double decDeg, int& x, int& y)
{
    const double d = decDeg * kDegToRad;
    return ProjectTrig(f, g, raHours, {decDeg, std::sin(d), std::cos(d), std::tan(d)}, x, y);
}

// Costs one cosine and one sine for the hour angle. Callers that meet the same hour angle many
// times, or already hold its cosine and sine, go to ProjectHour directly.
bool CHoriView::ProjectTrig(const SkyFrame& f, const HoriDiscGeometry& g, double raHours, const DecTrig& t, int& x,
                            int& y)
{
    const double H = CCoordTransform::HoursToRad(f.localSidereal - raHours);
    return ProjectHour(f, g, std::cos(H), std::sin(H), t, x, y);
}

// The common end of all the projections in this class: tests the horizon, finds the direction from
// the centre, then the distance. The distance falls linearly with altitude, from R at the horizon
// to 0 at the zenith: with R = 300, an altitude of 30 degrees lies (90 - 30) * 300 / 90 = 200
// pixels out. x and y are written only on success, so callers must test the result before using
// them.
bool CHoriView::ProjectHour(const SkyFrame& f, const HoriDiscGeometry& g, double cosH, double sinH, const DecTrig& t,
                            int& x, int& y)
{
    // asin is increasing and 0 at 0: the sign of its argument decides the horizon test.
    const double sinAlt = t.cosD * f.cosLat * cosH + t.sinD * f.sinLat;
    // Written as a negated comparison so that a NaN is rejected together with points on or below
    // the horizon.
    if (!(sinAlt > 0.0))
        return false;
    // The disc angle a = (A + 180) * s only enters through its sine and cosine, which follow from
    // the two arguments of the azimuth's atan2 without computing the angle itself.
    const double east = sinH;
    // Both components are the horizontal direction divided by the cosine of the declination, which
    // cancels when they are divided by r. In this frame the first is positive west of the meridian
    // and the second positive towards the south; the minus signs in the offsets below turn them
    // into screen directions. At the zenith r is 0 and the fallback direction is harmless, as the
    // distance is 0 too.
    const double north = cosH * f.sinLat - t.tanD * f.cosLat;
    const double r = std::sqrt(east * east + north * north);
    const double sinA = r > 0.0 ? east / r : 0.0;
    const double cosA = r > 0.0 ? north / r : 1.0;
    const double scale = g.R / 90.0;
    int dx = 0;
    int dy = 0;
    // The pixel offsets of the near arc sine hold wherever no pixel edge lies within its error of
    // them (all but a few in a hundred thousand); elsewhere the library's arc sine decides.
    const double margin = kNearAsinError * kRadToDeg * scale + 1e-6;
    // The margin turns the error from radians into pixels: for R = 450 the scale is 5 and the
    // margin about 1.5e-5 pixel. Sine and cosine of the direction never exceed 1 in size, so it
    // covers both offsets.
    const double rhoNear = sinAlt < 1.0 ? (90.0 - NearAsin(sinAlt) * kRadToDeg) * scale : 0.0;
    if (!(sinAlt < 1.0 && SureOffset(rhoNear * (-f.sign * sinA), margin, dx) &&
          SureOffset(rhoNear * -cosA, margin, dy))) {
        // The exact path replaces both offsets, even if only one was unsure, because dx or dy may
        // hold a value from the failed test.
        const double alt = std::asin(sinAlt) * kRadToDeg;
        if (!(alt > 0.0))
            return false;
        const double rho = (90.0 - alt) * scale;
        dx = static_cast<int>(rho * (-f.sign * sinA));
        dy = static_cast<int>(rho * -cosA);
    }
    x = static_cast<int>(g.cx + dx + 0.5);
    y = static_cast<int>(g.cy - dy + 0.5);
    return true;
}

// The brush comes from the caller because it stays selected in dc after the return; it must live
// until another brush is selected.
void CHoriView::DrawSkyDisc(CDC& dc, const HoriDiscGeometry& g, double sunAlt, CBrush& discBrush)
{
    const COLORREF sky = HoriSkyColour(sunAlt);
    discBrush.CreateSolidBrush(sky);
    // A night disc has the surface's own colour: only its rim needs drawing then.
    if (sky == dc.GetBkColor())
        dc.SelectStockObject(NULL_BRUSH);
    else
        dc.SelectObject(&discBrush);
    dc.SelectObject(&m_pPalette->m_penHorizon);
    dc.Ellipse(g.cx - g.R, g.cy - g.R, g.cx + g.R, g.cy + g.R);
}

void CHoriView::DrawEcliptic(CDC& dc, const HoriDiscGeometry& g)
{
    dc.SelectObject(&m_pPalette->m_penEcliptic);
    const SkyFrame f = SkyFrame::Current();
    bool previousAbove = false;
    int px = 0;
    int py = 0;
    // Steps of 0.1 hour, with 24 h repeating 0 h so that the curve closes. A segment is drawn only
    // when both its ends are above the horizon, so the line may stop up to one step short of the
    // rim and never crosses the area outside the disc.
    for (int i = 0; i <= 240; ++i) {
        const double ra = i / 10.0;
        const double dec = m_engine.EclipticDeclination(ra, g_SkyState.m_dObliquity);
        int x = 0;
        int y = 0;
        const bool above = Project(f, g, ra, dec, x, y);
        if (above && previousAbove) {
            dc.MoveTo(px, py);
            dc.LineTo(x, y);
        }
        previousAbove = above;
        px = x;
        py = y;
    }
}

void CHoriView::DrawAzimuthalGrid(CDC& dc, const HoriDiscGeometry& g)
{
    // The two diameters end 12 pixels short of the rim.
    dc.SelectObject(&m_pPalette->m_penAziGrid);
    dc.MoveTo(g.cx - g.R + 12, g.cy);
    dc.LineTo(g.cx + g.R - 12, g.cy);
    dc.MoveTo(g.cx, g.cy - g.R + 12);
    dc.LineTo(g.cx, g.cy + g.R - 12);
    // The circles' dots depend on the radius only: worked out once per disc size.
    if (m_nAltitudeDotsRadius != g.R) {
        m_AltitudeDots.clear();
        // As distance falls linearly with altitude, a third and two thirds of the radius are the
        // circles of 60 and 30 degrees. The third is truncated before it is doubled: R = 301 gives
        // 100 and 200. Each circle has 1080 dots, one every third of a degree, stored relative to
        // the centre so that a moved disc of equal size can reuse them.
        for (const int q : {g.R / 3, 2 * (g.R / 3)}) {
            for (int k = 0; k < 1080; ++k) {
                const double b = k / kRadToDeg / 3.0;
                m_AltitudeDots.emplace_back(-static_cast<int>(q * std::cos(b)), static_cast<int>(q * std::sin(b)));
            }
        }
        m_nAltitudeDotsRadius = g.R;
    }
    for (const CPoint& d : m_AltitudeDots)
        dc.SetPixel(g.cx + d.x, g.cy + d.y, kAltitudeCircleDot);
}

// Dots two families of curves: 24 hour circles, one dot per degree of declination from -80 to 79,
// and 17 parallels from -80 to 80 degrees, one dot per 0.1 hour. The declination tables are filled
// once per paint, so each dot costs no further sine or cosine. Staying away from the poles also
// keeps every tangent small.
void CHoriView::DrawEquatorialGrid(CDC& dc, const HoriDiscGeometry& g)
{
    const SkyFrame f = SkyFrame::Current();
    const auto trig = [](double decDeg) {
        const double d = decDeg * kDegToRad;
        return DecTrig{decDeg, std::sin(d), std::cos(d), std::tan(d)};
    };
    // One hour angle serves every declination of a right ascension.
    const auto column = [&](double ra, const DecTrig* decs, int count) {
        const double H = CCoordTransform::HoursToRad(f.localSidereal - ra);
        const double cosH = std::cos(H);
        const double sinH = std::sin(H);
        int x = 0;
        int y = 0;
        for (int k = 0; k < count; ++k)
            if (ProjectHour(f, g, cosH, sinH, decs[k], x, y))
                dc.SetPixel(x, y, kEquatorialDot);
    };
    DecTrig hourCircle[160];
    for (int k = 0; k < 160; ++k)
        hourCircle[k] = trig(k - 80);
    for (int ra = 0; ra < 24; ++ra)
        column(ra, hourCircle, 160);
    DecTrig parallel[17];
    for (int k = -8; k <= 8; ++k)
        parallel[k + 8] = trig(10.0 * k);
    for (int j = 0; j < 240; ++j)
        column(j / 10.0, parallel, 17);
}

// Fills the positions and above-horizon flags that DrawMessier, DrawFigures and DrawStars read, so
// it must run before them in each paint. It draws nothing itself.
void CHoriView::PlaceStarsAndMessier(const HoriDiscGeometry& g)
{
    CProgramState& ps = g_ProgramState;
    const CStarCatalogue& cat = ps.m_Catalogue;
    const SkyFrame f = SkyFrame::Current();
    // Keeps the name that DrawFigures compares with each row in step with the selected star. A
    // selected star outside the figures leaves the previous name in place.
    const int sel = ps.m_nSelStar;
    if (sel >= 0 && sel < cat.m_nStars && cat.m_bShown[sel] == 1) {
        const CString name = FigureConstellation(cat, sel);
        if (!name.IsEmpty())
            ps.m_strSelectedName = name;
    }
    // NaN differs from every number, itself included, so a new entry is always computed on first
    // use. A zero start would take a star at declination 0 for already done and leave its cosine
    // at 0. Both tables grow together, and comparing the stored place also catches a different
    // star arriving at an old index.
    if (m_DecTrig.size() < static_cast<size_t>(cat.m_nStars)) {
        m_DecTrig.resize(static_cast<size_t>(cat.m_nStars), DecTrig{std::nan(""), 0.0, 0.0, 0.0});
        m_RaTrig.resize(static_cast<size_t>(cat.m_nStars), RaTrig{std::nan(""), 0.0, 0.0});
    }
    for (int i = 0; i < cat.m_nStars; ++i) {
        if (cat.m_bShown[i] != 1)
            continue;
        // The sines and cosines of a star's place are the same in every paint: kept per star.
        DecTrig& t = m_DecTrig[static_cast<size_t>(i)];
        if (t.dec != cat.m_dDec[i]) {
            const double d = cat.m_dDec[i] * kDegToRad;
            t = {cat.m_dDec[i], std::sin(d), std::cos(d), std::tan(d)};
        }
        RaTrig& r = m_RaTrig[static_cast<size_t>(i)];
        if (r.ra != cat.m_dRA[i]) {
            const double a = CCoordTransform::HoursToRad(cat.m_dRA[i]);
            r = {cat.m_dRA[i], std::cos(a), std::sin(a)};
        }
        // Hour angle by the difference formulas: no sine or cosine per star and paint.
        const double cosH = f.cosLocal * r.cosRa + f.sinLocal * r.sinRa;
        const double sinH = f.sinLocal * r.cosRa - f.cosLocal * r.sinRa;
        int x = -10;
        int y = -10;
        // An empty record is ruled out before any projection. Hidden stars get -10, -10, just
        // outside the surface, since DrawStars still draws them there when stars are always shown.
        const bool above = !IsEmptyStar(cat, i) && ProjectHour(f, g, cosH, sinH, t, x, y);
        m_bStarAbove[i] = above ? 1 : 0;
        m_nStarX[i] = above ? x : -10;
        m_nStarY[i] = above ? y : -10;
    }
    // The three target arrays have 120 elements, which m_nMessier must not exceed.
    for (int m = 0; m < cat.m_nMessier; ++m)
        m_engine.ProjectDeepSkyObject(g_SkyState, cat.m_dMessierRA[m], cat.m_dMessierDec[m], g.cx, g.cy, g.R,
                                      &m_bMessierAbove[m], &m_nMessierX[m], &m_nMessierY[m], 1);
}

// Uses the positions from PlaceStarsAndMessier and appends to m_DrawnMessier, which must therefore
// be emptied before each paint. Unless stars are always shown, the layer appears only with the sun
// more than 15 degrees below the horizon.
void CHoriView::DrawMessier(CDC& dc)
{
    const CProgramState& ps = g_ProgramState;
    CStarCatalogue& cat = g_ProgramState.m_Catalogue;
    const double sunAlt = g_SkyState.m_dAltitude[BODY_SUN];
    if (!(sunAlt < -15.0 || ps.m_nStarsAlways == 1))
        return;
    CPen& outline = ps.m_nOldKeyNav == 0 ? m_pPalette->m_penMessier : m_pPalette->m_penMessierAlt;
    dc.SelectObject(&m_pPalette->m_brushMessier);
    dc.SelectObject(&outline);
    for (int m = 0; m < cat.m_nMessier; ++m) {
        if (m_bMessierAbove[m] == 0 && ps.m_nStarsAlways != 1)
            continue;
        const int x = m_nMessierX[m];
        const int y = m_nMessierY[m];
        if (m == ps.m_nSelMessier) {
            // This pen lives only inside the block, so the shared outline must be selected again
            // before the block ends; otherwise dc would hold a destroyed pen. The larger ring goes
            // first and the symbol is drawn over it.
            CPen red;
            red.CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
            dc.SelectObject(&m_pPalette->m_brushSelectedMessier);
            dc.SelectObject(&red);
            dc.Ellipse(x - 6, y - 6, x + 6, y + 6);
            dc.SelectObject(&m_pPalette->m_brushMessier);
            dc.SelectObject(&outline);
        }
        dc.Ellipse(x - 3, y - 3, x + 3, y + 2);
        cat.m_rcMessier[m] = CRect(x - 3, y - 3, x + 3, y + 3);
        // With stars always shown, objects below the horizon are processed too, but only those
        // above it become clickable.
        if (m_bMessierAbove[m] != 0)
            m_DrawnMessier.push_back(m);
    }
}

void CHoriView::DrawFigures(CDC& dc)
{
    const CProgramState& ps = g_ProgramState;
    const CStarCatalogue& cat = ps.m_Catalogue;
    dc.SelectObject(&m_pPalette->m_penFigure);
    if (ps.m_nShowConst != 1)
        return;
    // Each row is a chain of star indices in which neighbouring cells form a line and a cell of 0
    // or less is a gap: 5, 9, 0, 12, 14 draws 5-9 and 12-14. The first cell alone decides which
    // constellation the row belongs to for highlighting.
    for (int row = 0; row < cat.m_nFigureRows; ++row) {
        const int first = cat.m_anFigure[row][0];
        const bool selected = ps.m_nSelStar > -1 && first > 0 && first < cat.m_nStars &&
                              cat.m_strDesignation[first].Right(3) == ps.m_strSelectedName;
        dc.SelectObject(selected ? &m_pPalette->m_penFigureSelected : &m_pPalette->m_penFigure);
        for (int j = 0; j + 1 < CStarCatalogue::kFigureCells; ++j) {
            const int a = cat.m_anFigure[row][j];
            const int b = cat.m_anFigure[row][j + 1];
            if (a <= 0 || b <= 0 || a >= cat.m_nStars || b >= cat.m_nStars || m_bStarAbove[a] == 0 ||
                m_bStarAbove[b] == 0)
                continue;
            dc.MoveTo(m_nStarX[a], m_nStarY[a]);
            dc.LineTo(m_nStarX[b], m_nStarY[b]);
        }
    }
}

// Each star passes the tests for shown, horizon and twilight; the always-shown setting lifts the
// last two. Its magnitude then picks a single pixel or a disc. Survivors get a hit rectangle, and
// those above the horizon also enter m_DrawnStars, which has to be empty when the paint begins.
void CHoriView::DrawStars(CDC& dc, double sunAlt, int width)
{
    const CProgramState& ps = g_ProgramState;
    CStarCatalogue& cat = g_ProgramState.m_Catalogue;
    const bool colours = ps.m_nStarColor == 1;
    const bool always = ps.m_nStarsAlways == 1;
    if (!colours) {
        dc.SelectObject(&m_pPalette->m_brushStar[0]);
        dc.SelectObject(&m_pPalette->m_penStar[0]);
    }
    for (int i = 0; i < cat.m_nStars; ++i) {
        if (cat.m_bShown[i] != 1 || IsEmptyStar(cat, i))
            continue;
        if (m_bStarAbove[i] == 0 && !always)
            continue;
        const double mag = cat.m_dMag[i];
        if (!always && m_engine.IsVisibleInTwilight(sunAlt, mag) == 0)
            continue;
        const int x = m_nStarX[i];
        const int y = m_nStarY[i];
        const int sizeClass = HoriStarSizeClass(mag);
        if (i == ps.m_nSelStar) {
            dc.SelectObject(&m_pPalette->m_brushSelectedStar);
            dc.Ellipse(x - 6, y - 6, x + 6, y + 6);
            // On an uncoloured chart the star brush is selected only once, before the loop, so
            // without this line all later discs would take the selection colour.
            dc.SelectObject(&m_pPalette->m_brushStar[0]);
        }
        // Only a coloured chart needs the spectral class, and of a pixel star only a bright one.
        const int spectral = colours && (sizeClass != 0 || !(mag > 5.5)) ? HoriSpectralIndex(cat.m_strSpectrum[i]) : 0;
        if (sizeClass == 0) {
            dc.SetPixel(x, y, HoriPixelStarColour(mag, spectral, colours));
            // The hit area reaches beyond the single pixel, which would be hard to click.
            cat.m_rcStar[i] = CRect(x - 2, y - 2, x + 2, y + 2);
        } else {
            const int r = HoriStarRadius(sizeClass, width);
            if (colours) {
                dc.SelectObject(&m_pPalette->m_brushStar[static_cast<size_t>(spectral)]);
                dc.SelectObject(&m_pPalette->m_penStar[static_cast<size_t>(spectral)]);
            }
            dc.Ellipse(x - r, y - r, x + r, y + r);
            cat.m_rcStar[i] = CRect(x - r, y - r, x + r, y + r);
        }
        if (m_bStarAbove[i] != 0)
            m_DrawnStars.push_back(i);
    }
}

void CHoriView::DrawBodies(CDC& dc, const HoriDiscGeometry& g)
{
    for (int body = 0; body < kBodyCount; ++body) {
        // Cleared before the tests: a body that has set keeps its old rectangle in m_rcHoriBody,
        // and only this flag tells that the rectangle no longer counts.
        m_bBodyDrawn[body] = false;
        if (body == BODY_EARTH || body == BODY_PLUTO || !(g_SkyState.m_dAltitude[body] > 0.0))
            continue;
        int x = 0;
        int y = 0;
        m_engine.ProjectHorizontal(g.cx, g.cy, static_cast<double>(g.R), g_SkyState.m_dAzimuth[body],
                                   g_SkyState.m_dAltitude[body], &x, &y, g_ProgramState.m_nEastWestSign);
        m_painter.DrawSymbol(&dc, body, x, y, g_ProgramState.m_nPlanetMode);
        g_ProgramState.m_rcHoriBody[body] = CRect(x - 5, y - 5, x + 5, y + 5);
        m_bBodyDrawn[body] = true;
    }
}

void CHoriView::DrawCompass(CDC& dc, const HoriDiscGeometry& g, int width)
{
    dc.SetTextColor(RGB(0, 220, 0));
    // In a pane narrower than tall the rim lies outside it: the side letters stay inside, at the
    // pane's edge.
    auto side = [&](int x, const CString& letter) {
        // With a pane 300 wide, centre 150, R = 200 and a letter 10 wide, the left letter moves
        // from -48 to 2 and the right one from 340 to 288. The outer maximum wins when the pane is
        // too narrow for both limits.
        const int rightmost = width - static_cast<int>(dc.GetTextExtent(letter).cx) - 2;
        dc.TextOut(std::max(2, std::min(x, rightmost)), g.cy - 8, letter);
    };
    if (g_ProgramState.m_nEastWestSign == 1) {
        side(g.cx + 2 - g.R, LaGetStr("W"));
        side(g.cx + g.R - 10, LaGetStr("E"));
    } else {
        side(g.cx + 2 - g.R, LaGetStr("E"));
        side(g.cx + g.R - 16, LaGetStr("W"));
    }
    dc.TextOut(g.cx - 4, g.cy + 2 - g.R, LaGetStr("N"));
    dc.TextOut(g.cx - 4, g.cy + g.R - 18, LaGetStr("S"));
}

void CHoriView::DrawCredits(CDC& dc, int width, int height)
{
    dc.SetTextColor(RGB(240, 240, 240));
    DrawChartCredits(dc, width, height);
    if (g_SkyState.m_nDst == 1)
        dc.TextOut(10, 12, LaGetStr("Day light saving ON"));
}
