// The page printer's geocentric page (landscape): the chart of right ascension and declination,
// the table of the bodies' places, the footer block and the title.
#include "views/printing/CSkyPrinter.h"

#include "astro/CProgramState.h"
#include "platform/l10n/LaRuntime.h"
#include "views/common/ViewTexts.h"
#include "views/printing/CPageLabels.h"
#include "views/printing/CPageTitle.h"
#include "views/printing/CPageTools.h"

#include <algorithm>

#include <cmath>
#include <vector>

namespace {

constexpr int kDrawOrder[] = {10, 8, 7, 6, 5, 4, 2, 1, 0}; // the Sun last, over everything
// Holds the same nine bodies as the drawing order, reversed, so the Sun heads the table although
// it is drawn last. A body added to one list needs adding to the other.
constexpr int kRowOrder[] = {0, 1, 2, 4, 5, 6, 7, 8, 10};

// The page's measures: the chart's size and top left corner.
struct GeoMeasures {
    // Millimetres become device pixels through 25.4. A landscape page of 297 by 210 mm at 600 dpi,
    // with a scale of 6.25, gives W 7015, H 4960, Wc 6640 and Hc 3306, so the chart projection
    // gets two thirds of the page height.
    explicit GeoMeasures(const CPageTools& page)
        : W(static_cast<int>(page.m_nHorzSize * page.m_nLogPixelsX / 25.4)),
          H(static_cast<int>(page.m_nVertSize * page.m_nLogPixelsY / 25.4)),
          Wc(static_cast<int>(W - 60 * page.m_dScale)), Hc(static_cast<int>(H / 1.5)), X0(page.Px(40)), Y0(page.Px(80))
    {}
    // Members are initialised in this order, and Wc and Hc are computed from W and H, so those two
    // have to stay first.
    int W, H, Wc, Hc, X0, Y0;
};

} // namespace

// Works from back to front: grid, labels, frame, figures, stars, bodies, names. The table hangs
// from the chart's projected bottom edge, and the footer block stands to the right of the table's
// divider. pDC must not be null.
void CSkyPrinter::PrintGeocentric(CDC* pDC, CPrintInfo*, CSkyState state)
{
    CPageTools page(pDC);
    CDC& dc = *pDC;
    const double s = page.m_dScale;
    const GeoMeasures m(page);
    const int H = m.H, Wc = m.Wc, Hc = m.Hc, X0 = m.X0, Y0 = m.Y0;
    // Takes hours and degrees and gives a point relative to the chart's corner, so X0 and Y0 must
    // be added before drawing. The lambda of the same name in GeocentricLabels already adds them.
    auto project = [&](double ra, double dec, int& x, int& y) {
        m_engine.ProjectGeocentric(ra, dec, &x, &y, Wc, Hc, 1);
    };

    CFont* pText = page.MakeFont("SansSerif", 16, 700);
    CFont* pHeading = page.MakeFont("Times New Roman", 28, 600);

    // Grid, then its labels.
    page.SelectPen(1, RGB(128, 128, 128));
    dc.SelectObject(pText);
    // Becomes the chart's bottom edge, relative to Y0, on the first pass below. The hour lines,
    // the frame and the table top depend on it, so the declination lines have to be drawn first.
    int yB = 0;
    for (int i = 0; i <= 18; ++i) {
        int x = 0, y = 0;
        // Steps from -45 at i = 0 through the equator at i = 9 to +45 at i = 18.
        project(0, 5 * i - 45, x, y);
        dc.MoveTo(X0, Y0 + y);
        dc.LineTo(X0 + Wc, Y0 + y);
        if (i == 0)
            yB = y;
    }
    for (int hour = 0; hour <= 24; ++hour) {
        int x = 0, y = 0;
        project(hour, 0, x, y);
        dc.MoveTo(X0 + x, Y0);
        dc.LineTo(X0 + x, Y0 + yB);
    }
    CPageLabels labels = GeocentricLabels(pDC, state);
    labels.PrintWords();
    // The thick frame comes after the grid and the labels, so it covers the ends of the thin
    // lines.
    page.SelectPen(6, RGB(0, 0, 0));
    dc.MoveTo(X0, Y0);
    dc.LineTo(X0, Y0 + yB);
    dc.LineTo(X0 + Wc, Y0 + yB);
    dc.LineTo(X0 + Wc, Y0);
    dc.LineTo(X0, Y0);

    // Stars are projected once for the figures and the discs.
    const CStarCatalogue& cat = g_ProgramState.m_Catalogue;
    std::vector<int> px(static_cast<size_t>(cat.m_nStars)), py(static_cast<size_t>(cat.m_nStars));
    for (int k = 0; k < cat.m_nStars; ++k)
        project(cat.m_dRA[k], cat.m_dDec[k], px[static_cast<size_t>(k)], py[static_cast<size_t>(k)]);
    auto printed = [&](int k) {
        // Stars at or beyond 45 degrees on either side are left out because the chart ends there.
        // The printable test comes first, so k serves as an index here only after it has passed.
        return CPageTools::IsPrintableStar(cat, k) && cat.m_bShown[k] == 1 && cat.m_dDec[k] > -45 && cat.m_dDec[k] < 45;
    };

    // Figures: only between printed stars, and never across the 0 h / 24 h edge of the chart.
    page.SelectPen(2, RGB(0, 0, 255));
    for (int r = 0; r < cat.m_nFigureRows; ++r) {
        for (int c = 0; c + 1 < CStarCatalogue::kFigureCells; ++c) {
            const int a = cat.m_anFigure[r][c];
            const int b = cat.m_anFigure[r][c + 1];
            // Right ascension is in hours, so a gap above 12 means the short way between the stars
            // crosses the edge. Stars at 23.5 h and 0.5 h differ by 23 and are skipped; stars at 5
            // h and 6 h are joined.
            if (!printed(a) || !printed(b) || std::fabs(cat.m_dRA[a] - cat.m_dRA[b]) > 12.0)
                continue;
            dc.MoveTo(X0 + px[static_cast<size_t>(a)], Y0 + py[static_cast<size_t>(a)]);
            dc.LineTo(X0 + px[static_cast<size_t>(b)], Y0 + py[static_cast<size_t>(b)]);
        }
    }

    page.SelectBrush(RGB(0, 0, 0));
    page.SelectPen(1, RGB(0, 0, 0));
    for (int k = 0; k < cat.m_nStars; ++k) {
        if (!printed(k))
            continue;
        const int r = CPageTools::StarRadius(cat.m_dMag[k], s);
        const int x = X0 + px[static_cast<size_t>(k)], y = Y0 + py[static_cast<size_t>(k)];
        dc.Ellipse(x - r, y - r, x + r, y + r);
    }

    // Bodies.
    for (int b : kDrawOrder) {
        int x = 0, y = 0;
        project(state.m_dRA[b], state.m_dDec[b], x, y);
        page.SelectBrush(m_engine.GetBodyColor(static_cast<unsigned>(b)));
        page.SelectPen(1, RGB(0, 0, 0));
        // The radius stays fractional here, 37.5 pixels for the Sun and 25 for the others at 600
        // dpi. GeocentricLabels uses the same factors, so both places must change together.
        const double R = (b == 0 ? 6 : 4) * s;
        dc.Ellipse(static_cast<int>(x - R) + X0, static_cast<int>(y - R) + Y0, static_cast<int>(x + R) + X0,
                   static_cast<int>(y + R) + Y0);
    }
    dc.SetTextColor(RGB(32, 32, 32));
    labels.PrintNames();

    // Table.
    const int T = static_cast<int>(yB + 15 * s + Y0);
    // The divider between table and footer block, used as a page position without adding X0. A
    // chart width of 6640 puts it at 4428.
    const int D = static_cast<int>(0.667 * Wc);
    auto col = [&](double k) { return static_cast<int>(X0 + k * s); };
    dc.SetTextColor(RGB(0, 0, 0));
    const int headY = static_cast<int>(T + 6 * s);
    page.Text(col(15), headY, LaGetStr("Planet"));
    page.Text(col(100), headY, LaGetStr("Right Ascension"));
    page.Text(col(228), headY, LaGetStr("Declination"));
    page.Text(col(320), headY, LaGetStr("Distance"));
    page.Text(col(420), headY, LaGetStr("Horoscope Data"));
    int n = 0;
    // n counts rows while b is the body index, which skips numbers, so row position and
    // alternating shade have to come from n. At 600 dpi the first row lies 143 pixels below T and
    // the ninth about 893.
    for (int b : kRowOrder) {
        dc.SetTextColor(n % 2 == 0 ? RGB(0, 0, 0) : RGB(64, 64, 64));
        const int y = static_cast<int>(T + n * 15 * s + 23 * s);
        page.Text(col(15), y, state.m_strBodyName[b]);
        page.Text(col(100), y, m_engine.FormatAngle(state.m_dRA[b], 2));
        page.Text(col(215), y, m_engine.FormatAngle(state.m_dDec[b], 1));
        // A right ascension of exactly 24 hours is the start of the first sign.
        const double ra = state.m_dRA[b] >= 24.0 ? 0.0 : state.m_dRA[b];
        CString sign;
        double degrees = 0;
        m_engine.GetZodiacSign(ra, sign, degrees);
        page.Text(col(420), y, sign);
        const CString inSign = m_engine.FormatAngle(degrees, 0);
        page.Text(col(520), y, MidChars(inSign, 1, 13));
        // Body 10's distance is divided by 1.609 to turn kilometres into miles: 384400 prints as
        // 238906 MI. The others are in astronomical units, with one decimal fewer from 10 upwards,
        // so 5.20260 and 19.2184 take the same number of characters.
        CString dist;
        if (b == 10)
            dist.Format(" %0.0f MI", state.m_dDistance[10] / 1.609);
        else
            dist.Format(state.m_dDistance[b] < 10 ? "%6.5f AU" : "%6.4f AU", state.m_dDistance[b]);
        page.Text(col(320), y, dist);
        ++n;
    }
    page.SelectPen(6, RGB(0, 0, 0));
    // On A4 the box's foot would fall a little below the page: it closes inside the page instead,
    // still below the last row.
    const int bottom = std::min(static_cast<int>(T + 178 * s), std::min(H, dc.GetDeviceCaps(VERTRES)) - 4);
    // The outline and the divider at D share T and bottom, so the strokes still meet when the foot
    // is moved up to stay on the page.
    dc.MoveTo(X0, T);
    dc.LineTo(X0 + Wc, T);
    dc.MoveTo(X0, bottom);
    dc.LineTo(X0 + Wc, bottom);
    dc.MoveTo(D, T);
    dc.LineTo(D, bottom);
    dc.MoveTo(X0, T);
    dc.LineTo(X0, bottom);
    dc.MoveTo(X0 + Wc, T);
    dc.LineTo(X0 + Wc, bottom);

    // Footer block.
    const int Lx = static_cast<int>(D + 60 * s);
    const int Ly = static_cast<int>(T + 75 * s);
    page.DrawLogo(Lx, Ly);
    dc.SetTextColor(RGB(0, 0, 0));
    const int Fx = static_cast<int>(D + 15 * s);
    // The footer's right limit is the chart's right edge, which is also where the box's last
    // vertical line stands.
    const int right = X0 + Wc;
    page.FooterText(static_cast<int>(Lx + 55 * s), static_cast<int>(Ly + 22 * s), CPageTools::CompanyLine(), Fx, right);
    page.FooterText(Fx, static_cast<int>(T + 20 * s), CPageTools::ProductLine(), Fx, right);
    page.FooterText(Fx, static_cast<int>(T + 35 * s), CPageTools::InvitationLine(), Fx, right);
    page.FooterText(Fx, static_cast<int>(T + 142 * s), CPageTools::CopyrightLine(), Fx, right);

    // Title: a long place name gives way to the date, above the hour labels and inside the page.
    dc.SelectObject(pHeading);
    // The lead leaves its bracket open; the place name and the closing bracket are passed
    // separately, so the name can be shortened without touching the date or the bracket.
    CString lead = LaGetStr("Geocentric view for");
    lead += " " + CPageTools::MomentText(m_engine, state) + " (Localtime in ";
    // The hour labels start 18 scaled units above the chart, so the title's room ends a little
    // higher than that.
    const CRect titleRoom(X0, 0, dc.GetDeviceCaps(HORZRES) - page.Px(4), static_cast<int>(Y0 - 18 * s) - page.Px(2));
    CPageTitle(dc, CPoint(X0, page.Px(20)), lead, CPageTools::PlaceText(state), ")", titleRoom, page.TextHeight())
        .Print();
    KeepNames(labels);
}

// Repeats the page's font, measures and projection, so it can be called without printing. The
// words are added in grey before the bodies, and the names are left for PrintNames to print.
CPageLabels CSkyPrinter::GeocentricLabels(CDC* pDC, const CSkyState& state)
{
    CPageTools page(pDC);
    pDC->SelectObject(page.MakeFont("SansSerif", 16, 700));
    const double s = page.m_dScale;
    const GeoMeasures m(page);
    auto project = [&](double ra, double dec) {
        CPoint p;
        m_engine.ProjectGeocentric(ra, dec, &p.x, &p.y, m.Wc, m.Hc, 1);
        return CPoint(m.X0 + p.x, m.Y0 + p.y);
    };
    // The grid's labels: declinations left of the chart, hours above it.
    CPageLabels labels(pDC, page.Px(2));
    constexpr COLORREF kGrey = RGB(64, 64, 64);
    // Runs from -40 to 40, so the two edge lines at 45 degrees have no label. The small upward
    // shift sets the text beside its line instead of below it.
    for (int d = -40; d <= 40; d += 5) {
        CString label;
        label.Format("%3d", d);
        labels.ChartText(label, CPoint(m.X0 - page.Px(22), project(0, d).y - page.Px(6)), kGrey);
    }
    // Offset from an hour line to the start of its label. With a chart width of 6640 at 600 dpi,
    // an hour is 276 pixels and half of it 138; less 143.75 this truncates to -5, so the label
    // starts just left of its line.
    const int labelDx = static_cast<int>(((m.Wc / 24) / 2) - 23 * s);
    for (int hour = 0; hour <= 24; ++hour) {
        CString label;
        label.Format(hour < 10 ? "0%dh" : "%dh", hour);
        // Hour 0's label starts at the right edge of the chart, close to the page's.
        labels.ChartText(label, CPoint(project(hour, 0).x + labelDx, static_cast<int>(m.Y0 - 18 * s)), kGrey);
    }
    // The names stay inside the chart's frame.
    labels.SetBodyArea(CRect(m.X0 + 3, m.Y0 + 3, m.X0 + m.Wc - 3, project(0, -45).y - 3));
    // Each body gets a disc and a name without a condition, just as PrintGeocentric draws each
    // one.
    for (int b : kDrawOrder) {
        const CPoint at = project(state.m_dRA[b], state.m_dDec[b]);
        const int R = static_cast<int>((b == 0 ? 6 : 4) * s);
        labels.AddDisc(at, R);
        // The wished position is 9 scaled units right of and above the centre, about 56 pixels at
        // 600 dpi. It is truncated relative to the chart's corner before the corner is added, as
        // with the discs on the page.
        labels.AddName(state.m_strBodyName[b],
                       CPoint(static_cast<int>(at.x - m.X0 + 9 * s) + m.X0,
                              static_cast<int>(at.y - m.Y0 - 9 * s) + m.Y0),
                       at, R);
    }
    return labels;
}
