/*
 * Paints the solar system around the pane's centre, with the zoom as the scale from astronomical
 * units to pixels. OnDraw reads the zoom once and passes it on, so orbits and planets of one paint
 * share a scale; the order orbits, bodies, texts puts the later ones on top. Mercury and Mars get
 * ellipses from fixed elements, while the other orbits are circles whose radius is the planet's
 * present distance from the Sun.
 */
#include "views/heliocentric/CHelioView.h"

#include "astro/CCoordTransform.h"
#include "astro/CMercuryTheory.h"
#include "astro/CPerihelion.h"
#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/l10n/LaRuntime.h"
#include "views/common/ChartCredits.h"
#include "views/common/COffscreenDC.h"

#include <cmath>

IMPLEMENT_DYNCREATE(CHelioView, CView)

BEGIN_MESSAGE_MAP(CHelioView, CView)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kOrbitColour = RGB(96, 96, 196);
constexpr COLORREF kTextColour = RGB(240, 240, 240);

// The two orbits drawn as ellipses; the others are circles through the body.
struct EllipseOrbit {
    int body;
    int points;
    double step; // degrees
    double a;    // AU
    double e;
    double h;      // degrees
    double dx, dy; // AU
};
// Points and step belong together: 36 steps of 10 degrees, or 180 of 2 for Mars, make 360, so the
// last point closes the curve. Changing one alone leaves a gap or draws part of the orbit twice.
constexpr EllipseOrbit kMercuryOrbit = {BODY_MERCURY, 37, 10.0, 0.38709893, 0.23, -90.0, -0.0125, 0.03333};
constexpr EllipseOrbit kMarsOrbit = {BODY_MARS, 181, 2.0, 1.52366231, 0.09341233, 0.0, -0.017, 0.0};
constexpr double kMarsOmega = 286.0;

// Symbol hidden while the zoom is below this; 0 never hidden.
constexpr int kHiddenBelow[kBodyCount] = {0, 50, 40, 15, 15, 0, 0, 0, 0, 0, 0};

double MercuryOmega(const CSkyState& sky)
{
    // A rough decimal year is enough to pick the perihelion passage, whose ecliptic longitude then
    // turns the ellipse.
    const double t = sky.m_nYear + sky.m_nMonth / 12.0 + sky.m_nDay / 365.25;
    return CMercuryTheory::EclipticLongitude(CPerihelion::MercuryPerihelion(CPerihelion::MercuryK(t)));
}

} // namespace

void CHelioView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetBkColor(RGB(0, 0, 0));
    pDC->SetMapMode(MM_TEXT);
    CView::OnPrepareDC(pDC, pInfo);
}

BOOL CHelioView::OnEraseBkgnd(CDC*) { return FALSE; }

// The limit itself still shows the symbol: at zoom 50 Mercury is visible, at 49 it is not.
bool CHelioView::IsPlanetShown(int body, int zoom) { return zoom >= kHiddenBelow[body]; }

bool CHelioView::IsEllipseDrawn(int body, int year, int zoom)
{
    // From 2400 on neither ellipse is drawn. Before that Mercury's appears from zoom 41, so
    // between 41 and 49 its orbit shows without its symbol.
    if (year >= 2400)
        return false;
    return body == BODY_MARS || (body == BODY_MERCURY && zoom > 40);
}

void CHelioView::OnDraw(CDC* pDC)
{
    COffscreenDC surface(pDC);
    CRect client;
    GetClientRect(&client);
    const int cx = client.Width() / 2;
    const int cy = client.Height() / 2;
    const int zoom = g_ProgramState.m_nHelioZoom;

    DrawOrbits(surface, cx, cy, zoom);
    DrawBodies(surface, cx, cy, zoom);
    DrawTexts(surface, client.Width(), client.Height());
}

void CHelioView::DrawOrbits(CDC& dc, int cx, int cy, int zoom)
{
    CPen pen(PS_SOLID, 1, kOrbitColour);
    CPen* pOldPen = dc.SelectObject(&pen);
    // The circles are not filled: inside each one lies only the black background and the orbits
    // drawn after it, so a black fill changes no pixel and would cost a full-pane fill per planet.
    CGdiObject* pOldBrush = dc.SelectStockObject(NULL_BRUSH);
    // Outermost first.
    for (int body = BODY_NEPTUNE; body >= BODY_MERCURY; --body) {
        // Both bodies leave the loop here even when their ellipse is not drawn; no circle takes
        // its place.
        if (body == BODY_MERCURY || body == BODY_MARS) {
            if (IsEllipseDrawn(body, g_SkyState.m_nYear, zoom))
                DrawEllipse(dc, body, cx, cy, zoom);
            continue;
        }
        // At zoom 100 a planet 1.5 AU from the Sun gets a circle 150 pixels in radius.
        const double r = zoom * g_SkyState.m_dRadius[body];
        dc.Ellipse(static_cast<int>(cx - r), static_cast<int>(cy - r), static_cast<int>(cx + r),
                   static_cast<int>(cy + r));
    }
    // The pen is local, so it has to leave the surface before it is destroyed.
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldBrush);
}

void CHelioView::DrawEllipse(CDC& dc, int body, int cx, int cy, int zoom)
{
    // A body other than Mercury is taken for Mars, so callers may pass only these two.
    const EllipseOrbit& orbit = body == BODY_MERCURY ? kMercuryOrbit : kMarsOrbit;
    const double omega = body == BODY_MERCURY ? MercuryOmega(g_SkyState) : kMarsOmega;
    for (int i = 0; i < orbit.points; ++i) {
        const double theta = i * orbit.step;
        // The polar equation of an ellipse with the Sun at a focus. For Mars at theta = 286 the
        // cosine is 1 and rho is a * (1 - e), about 1.381 AU, its smallest value; for Mercury the
        // -90 in h moves that point to omega + 90.
        const double rho = orbit.a * (1.0 - orbit.e * orbit.e) /
                           (1.0 + orbit.e * std::cos((theta - omega + orbit.h) / CCoordTransform::kRadToDeg));
        // The shift is in AU and is added before scaling, so it grows with the zoom like the orbit
        // itself.
        const int x = static_cast<int>((std::cos(theta / CCoordTransform::kRadToDeg) * rho + orbit.dx) * zoom + cx);
        const int y = static_cast<int>((std::sin(theta / CCoordTransform::kRadToDeg) * rho + orbit.dy) * zoom + cy);
        if (i == 0)
            dc.MoveTo(x, y);
        else
            dc.LineTo(x, y);
    }
}

void CHelioView::DrawBodies(CDC& dc, int cx, int cy, int zoom)
{
    const int mode = g_ProgramState.m_nPlanetMode;
    // The Sun comes first, so where symbols overlap a planet covers it, and an outer planet covers
    // an inner one.
    m_Painter.DrawSymbol(&dc, BODY_SUN, cx, cy, mode);
    for (int body = BODY_MERCURY; body <= BODY_NEPTUNE; ++body) {
        if (!IsPlanetShown(body, zoom))
            continue;
        int px = 0;
        int py = 0;
        // The projection yields an offset from the Sun, to which the centre is added when drawing.
        m_Engine.ProjectHeliocentric(g_SkyState.m_dEclLon[body], g_SkyState.m_dRadius[body], zoom, &px, &py);
        m_Painter.DrawSymbol(&dc, body, cx + px, cy + py, mode);
    }
}

void CHelioView::DrawTexts(CDC& dc, int width, int height)
{
    LOGFONT lf{};
    lf.lfHeight = 16;
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOldFont = dc.SelectObject(&font);
    dc.SetTextColor(kTextColour);
    DrawChartCredits(dc, width, height);
    dc.TextOut(10, 12, g_SkyState.m_nDst == 1 ? LaGetStr("Day light saving ON") : CString());
    dc.SelectObject(pOldFont);
}
