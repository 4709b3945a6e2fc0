// The page printer's heliocentric page (portrait): the orrery at the present distances, the table
// of the planets' heliocentric places, the footer block and the two header lines.
#include "views/printing/CSkyPrinter.h"

#include "platform/l10n/LaRuntime.h"
#include "views/printing/CPageLabels.h"
#include "views/printing/CPageTitle.h"
#include "views/printing/CPageTools.h"

namespace {

// The page's measures: the orrery square's side, corner and half side, the table top and the
// print zoom in device pixels per astronomical unit.
struct HelioMeasures {
    HelioMeasures(const CPageTools& page, int zoom)
        : A(static_cast<int>(static_cast<int>(page.m_nHorzSize * page.m_nLogPixelsX / 25.4) - 60 * page.m_dScale)),
          X0(page.Px(40)), Y0(page.Px(80)), C(A / 2),
          T(static_cast<int>(page.m_nHorzSize / 25.4 * page.m_nLogPixelsX + 0.5 * page.m_nLogPixelsY -
                             10 * page.m_dScale)),
          z(page.m_nLogPixelsX * zoom * 6 / 600)
    {}
    bool Fits(const CSkyState& state, int i) const { return C + z * state.m_dRadius[i] < A; }
    int A, X0, Y0, C, T, z;
};

} // namespace

void CSkyPrinter::PrintHeliocentric(CDC* pDC, CPrintInfo*, CSkyState state, int zoom)
{
    CPageTools page(pDC);
    CDC& dc = *pDC;
    const double s = page.m_dScale;
    const HelioMeasures m(page, zoom);
    const int X0 = m.X0, Y0 = m.Y0, C = m.C, T = m.T, z = m.z;
    auto fits = [&](int i) { return m.Fits(state, i); };

    CFont* pText = page.MakeFont("SansSerif", 16, 700);
    CFont* pSmall = page.MakeFont("SansSerif", 14, 0);
    CFont* pHeading = page.MakeFont("Times New Roman", 28, 0);

    // Circles of the present distances, outermost first, each filled white.
    page.SelectBrush(RGB(255, 255, 255));
    page.SelectPen(3, RGB(64, 64, 64));
    for (int i = 8; i >= 0; --i) {
        if (!fits(i))
            continue;
        const double rho = z * state.m_dRadius[i];
        dc.Ellipse(static_cast<int>(X0 + C - rho), static_cast<int>(Y0 + C - rho), static_cast<int>(X0 + C + rho),
                   static_cast<int>(Y0 + C + rho));
    }

    // The Sun, then the planets.
    const double k = (z >= 250 ? 9 : 4) * s;
    dc.SelectObject(pText);
    page.SelectBrush(m_engine.GetBodyColor(0));
    page.SelectPen(1, RGB(0, 0, 0));
    dc.Ellipse(static_cast<int>(X0 + C - k), static_cast<int>(Y0 + C - k), static_cast<int>(X0 + C + k),
               static_cast<int>(Y0 + C + k));
    for (int i = 1; i <= 8; ++i) {
        if (!fits(i))
            continue;
        int x = 0, y = 0;
        m_engine.ProjectHeliocentric(state.m_dEclLon[i], state.m_dRadius[i], z, &x, &y);
        page.SelectBrush(m_engine.GetBodyColor(static_cast<unsigned>(i)));
        page.SelectPen(1, RGB(0, 0, 0));
        const double r = 4 * s;
        dc.Ellipse(static_cast<int>(X0 + C + x - r), static_cast<int>(Y0 + C + y - r), static_cast<int>(X0 + C + x + r),
                   static_cast<int>(Y0 + C + y + r));
    }
    CPageLabels labels = HeliocentricLabels(pDC, state, zoom);
    dc.SetTextColor(RGB(32, 32, 32));
    labels.PrintNames();

    // Table: all eight planets, whether drawn or not.
    dc.SetTextColor(RGB(0, 0, 0));
    const int headY = static_cast<int>(T + 8 * s);
    page.Text(page.Px(45), headY, LaGetStr("Planet"));
    page.Text(page.Px(120), headY, LaGetStr("Longitude"));
    page.Text(page.Px(225), headY, LaGetStr("Latitude"));
    page.Text(page.Px(315), headY, LaGetStr("AU from Sun"));
    for (int i = 1; i <= 8; ++i) {
        dc.SetTextColor(i % 2 == 1 ? RGB(0, 0, 0) : RGB(64, 64, 64));
        const int y = static_cast<int>(T + (30 + 15 * (i - 1)) * s);
        page.Text(page.Px(45), y, state.m_strBodyName[i]);
        page.Text(page.Px(120), y, m_engine.FormatAngle(state.m_dEclLon[i], 0));
        page.Text(page.Px(225), y, m_engine.FormatAngle(state.m_dEclLat[i], 1));
        CString dist;
        dist.Format(state.m_dRadius[i] < 10 ? "%0.6f" : "%0.5f", state.m_dRadius[i]);
        page.Text(page.Px(335), y, dist);
    }
    page.DrawTableBox(T, page.Px(408));

    // Footer block: company and copyright in the text font, the product lines in the small one.
    const int Lx = page.Px(470);
    const int Ly = static_cast<int>(T + 75 * s);
    const int Fx = page.Px(420);
    page.DrawLogo(Lx, Ly);
    dc.SetTextColor(RGB(0, 0, 0));
    // The company line's 140 is device pixels, so at low resolutions it would leave the box.
    const int right = page.Px(740);
    page.FooterText(static_cast<int>(Lx + 55 * s + 140), static_cast<int>(Ly + 22 * s), CPageTools::CompanyLine(), Fx,
                    right);
    page.FooterText(Fx, static_cast<int>(T + 155 * s), CPageTools::CopyrightLine(), Fx, right);
    dc.SelectObject(pSmall);
    page.FooterText(Fx, static_cast<int>(T + 20 * s), CPageTools::ProductLine(), Fx, right);
    page.FooterText(Fx, static_cast<int>(T + 35 * s), CPageTools::InvitationLine(), Fx, right);

    // Header: a long place name gives way on its own line, between the date and the orrery.
    dc.SelectObject(pHeading);
    const int pageRight = dc.GetDeviceCaps(HORZRES) - page.Px(4);
    const CPageTitle moment(dc, CPoint(X0, page.Px(20)),
                            LaGetStr("Heliocentric view for ") + CPageTools::MomentText(m_engine, state), CString(),
                            CString(), CRect(X0, 0, pageRight, page.Px(48)), page.TextHeight());
    moment.Print();
    const CRect placeRoom(X0,
                          moment.m_Pieces.empty() ? page.Px(48) : static_cast<int>(moment.m_Pieces.back().box.bottom),
                          pageRight, Y0 - page.Px(2));
    CPageTitle(dc, CPoint(X0, page.Px(48)), LaGetStr("Localtime in "), CPageTools::PlaceText(state), CString(),
               placeRoom, page.TextHeight())
        .Print();
    KeepNames(labels);
}

CPageLabels CSkyPrinter::HeliocentricLabels(CDC* pDC, const CSkyState& state, int zoom)
{
    CPageTools page(pDC);
    pDC->SelectObject(page.MakeFont("SansSerif", 16, 700));
    const double s = page.m_dScale;
    const HelioMeasures m(page, zoom);
    // At a small scale the Sun and the inner planets have no names. The names stay below the
    // header lines and above the table.
    const bool large = m.z >= 250;
    const CPoint sun(m.X0 + m.C, m.Y0 + m.C);
    CPageLabels labels(pDC, page.Px(2));
    labels.SetBodyArea(CRect(0, m.Y0, pDC->GetDeviceCaps(HORZRES), m.T - 4));
    const int k = static_cast<int>((large ? 9 : 4) * s);
    labels.AddDisc(sun, k);
    if (large)
        labels.AddName(state.m_strBodyName[0],
                       CPoint(static_cast<int>(sun.x + 12 * s), static_cast<int>(sun.y - 9 * s)), sun, k);
    for (int i = 1; i <= 8; ++i) {
        if (!m.Fits(state, i))
            continue;
        CPoint at;
        m_engine.ProjectHeliocentric(state.m_dEclLon[i], state.m_dRadius[i], m.z, &at.x, &at.y);
        const int r = static_cast<int>(4 * s);
        labels.AddDisc(sun + at, r);
        if (large || i > 4)
            labels.AddName(state.m_strBodyName[i],
                           CPoint(static_cast<int>(sun.x + at.x + 12 * s), static_cast<int>(sun.y + at.y - 9 * s)),
                           sun + at, r);
    }
    return labels;
}
