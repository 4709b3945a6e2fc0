/*
 * Paints the chart in layers, from the grid up to the bodies, through an offscreen surface. Star
 * and Messier positions are projected once and kept until the pane is resized or the orientation
 * flips, while the grid, the ecliptic and the bodies are projected at every paint. The drawing
 * steps also leave hit rectangles and drawn marks behind for the click handler, so what can be
 * clicked is what the last paint showed. The layers share one set of pens and brushes that lives
 * for a single paint.
 */
#include "views/geocentric/CGeoView.h"

#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "views/common/COffscreenDC.h"

#include <array>

IMPLEMENT_DYNCREATE(CGeoView, CView)

BEGIN_MESSAGE_MAP(CGeoView, CView)
    ON_WM_LBUTTONDOWN()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_DESTROY()
    ON_WM_KEYDOWN()
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// Star colours: white, then the spectral classes in this order.
constexpr const char kClassLetters[] = "BAFGKMO";
// Entry 0 serves a missing or unlisted class. Letter i of kClassLetters uses entry i + 1, so both
// lists must keep the same order and this one must stay one entry longer.
constexpr std::array<COLORREF, 8> kStarColours = {
    RGB(255, 255, 255), RGB(128, 128, 255), RGB(146, 255, 208), RGB(255, 255, 170),
    RGB(255, 255, 0),   RGB(255, 225, 60),  RGB(246, 116, 52),  RGB(212, 52, 246),
};
constexpr COLORREF kGridColour = RGB(20, 60, 20);
constexpr COLORREF kGridLabelColour = RGB(40, 120, 40);
constexpr COLORREF kEclipticColour = RGB(80, 160, 80);
constexpr COLORREF kFigureColour = RGB(70, 70, 255);
constexpr COLORREF kSelectionColour = RGB(255, 0, 0);
constexpr COLORREF kMessierColour = RGB(96, 96, 196);
constexpr COLORREF kFaintColour = RGB(200, 200, 200);
constexpr COLORREF kFaintestColour = RGB(170, 170, 170);

// Bodies in drawing order: the Sun last, on top; the Earth and Pluto are not drawn.
constexpr int kBodyDrawOrder[] = {BODY_MOON, BODY_NEPTUNE, BODY_URANUS,  BODY_SATURN, BODY_JUPITER,
                                  BODY_MARS, BODY_VENUS,   BODY_MERCURY, BODY_SUN};

// The first character alone decides: a spectrum starting with G matches position 3 and gives index
// 4, RGB(255, 255, 0).
int ClassColourIndex(const CString& spectrum)
{
    if (spectrum.IsEmpty())
        return 0;
    for (int i = 0; kClassLetters[i] != '\0'; ++i)
        if (spectrum[0] == kClassLetters[i])
            return i + 1;
    return 0;
}

int StarSize(double mag, int w)
{
    if (mag > -5.0 && mag < 2.0)
        return w < 1200 ? 2 : 3;
    if (mag >= 2.0 && mag < 3.0)
        return 2;
    if (mag >= 3.0 && mag < 4.9)
        return 1;
    return 0;
}

// Hour 24 wraps to 00, which the southern grid needs because its labels run from 1 to 24; 7
// becomes 07.
CString TwoDigitHour(int n)
{
    if (n == 24)
        return "00";
    CString text;
    text.Format("%d", n);
    return n < 10 ? "0" + text : text;
}

} // namespace

// Pens, brushes and the font of one paint; puts the surface's own objects back when it goes.
class CGeoPaintTools {
public:
    CGeoPaintTools(CDC& dc, CFont& font) : m_dc(dc)
    {
        for (size_t i = 0; i < kStarColours.size(); ++i) {
            starPen[i].CreatePen(PS_SOLID, 1, kStarColours[i]);
            starBrush[i].CreateSolidBrush(kStarColours[i]);
        }
        blackBrush.CreateSolidBrush(RGB(0, 0, 0));
        redBrush.CreateSolidBrush(kSelectionColour);
        gridPen.CreatePen(PS_SOLID, 1, kGridColour);
        eclipticPen.CreatePen(PS_SOLID, 1, kEclipticColour);
        figurePen.CreatePen(PS_SOLID, 1, kFigureColour);
        redPen.CreatePen(PS_SOLID, 1, kSelectionColour);
        messierPen.CreatePen(PS_SOLID, 1, kMessierColour);
        m_pOldFont = dc.SelectObject(&font);
        m_pOldPen = dc.SelectObject(&gridPen);
        // Only read here, as no brush has been selected yet; the layers choose theirs later.
        m_pOldBrush = dc.GetCurrentBrush();
    }
    // This body runs before the member pens and brushes are destroyed, as GDI objects must not be
    // deleted while a device context has them selected. OnDraw declares the tools after the
    // surface, so the surface still exists at this point.
    ~CGeoPaintTools()
    {
        m_dc.SelectObject(m_pOldPen);
        m_dc.SelectObject(m_pOldBrush);
        m_dc.SelectObject(m_pOldFont);
    }
    // A copy would put the old objects back a second time.
    CGeoPaintTools(const CGeoPaintTools&) = delete;
    CGeoPaintTools& operator=(const CGeoPaintTools&) = delete;

    std::array<CPen, kStarColours.size()> starPen;
    std::array<CBrush, kStarColours.size()> starBrush;
    CBrush blackBrush;
    CBrush redBrush;
    CPen gridPen;
    CPen eclipticPen;
    CPen figurePen;
    CPen redPen;
    CPen messierPen;

private:
    CDC& m_dc;
    CFont* m_pOldFont = nullptr;
    CPen* m_pOldPen = nullptr;
    CBrush* m_pOldBrush = nullptr;
};

CGeoView::CGeoView()
{
    m_LogFont.lfHeight = 16;
    m_LogFont.lfWeight = 400;
    m_Font.CreateFontIndirect(&m_LogFont);
}

void CGeoView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetBkColor(RGB(0, 0, 0));
    pDC->SetMapMode(MM_TEXT);
    CView::OnPrepareDC(pDC, pInfo);
}

void CGeoView::OnInitialUpdate() { CView::OnInitialUpdate(); }

// Skipping the erase keeps the background from flashing before the chart is drawn over it.
BOOL CGeoView::OnEraseBkgnd(CDC*) { return FALSE; }

// The cached pixel positions depend on the client size, so the next paint has to project both sets
// again.
void CGeoView::OnSize(UINT, int, int)
{
    Default();
    m_bStarsProjected = false;
    m_bMessierProjected = false;
}

// The first figure cell holding the star decides. A star in no figure yields an empty string,
// which DrawFigures takes as nothing to highlight.
CString CGeoView::FigureConstellation(const CStarCatalogue& cat, int star)
{
    for (int row = 0; row < cat.m_nFigureRows; ++row)
        for (int j = 0; j < CStarCatalogue::kFigureCells; ++j)
            if (cat.m_anFigure[row][j] == star) {
                CString name = cat.m_strDesignation[star].Right(3);
                name.Remove(' ');
                return name;
            }
    return CString();
}

void CGeoView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    COffscreenDC surface(pDC);

    CProgramState& state = g_ProgramState;
    m_nNorthUp = state.m_nGeoSouth == 1 ? 0 : 1;
    // A flipped orientation also makes the cached positions stale; without this the stars would
    // stay put while the grid turned.
    if (state.m_nGeoSouth != state.m_nGeoSouthDrawn) {
        m_bStarsProjected = false;
        m_bMessierProjected = false;
    }
    state.m_nGeoSouthDrawn = state.m_nGeoSouth;

    CGeoPaintTools tools(surface, m_Font);
    surface.SetTextColor(kGridLabelColour);
    DrawGrid(surface, tools, w, h);
    if (state.m_bEcliptic == 1)
        DrawEcliptic(surface, tools, w, h);

    const CStarCatalogue& cat = state.m_Catalogue;
    const int sel = state.m_nSelStar;
    // The bounds come first because -1 means no selection and must not index the arrays. A
    // selected star that is not shown highlights no figure.
    const bool selShown = sel >= 0 && sel < cat.m_nStars && cat.m_bShown[sel] == 1 && !IsEmptyStar(cat, sel);
    const CString selectedConstellation = selShown ? FigureConstellation(cat, sel) : CString();

    if (!m_bStarsProjected)
        ProjectStars(w, h);
    if (!m_bMessierProjected)
        ProjectMessier(w, h);
    DrawMessier(surface, tools);
    DrawFigures(surface, tools, selectedConstellation);
    DrawStars(surface, tools, w);
    DrawBodies(surface, w, h);
}

void CGeoView::DrawGrid(CDC& dc, CGeoPaintTools& tools, int w, int h)
{
    dc.SelectObject(&tools.gridPen);
    int x = 0;
    int y = 0;
    for (int d = -45; d <= 45; d += 5) {
        m_Engine.ProjectGeocentric(0.0, d, &x, &y, w, h, m_nNorthUp);
        dc.MoveTo(0, y);
        dc.LineTo(w, y);
        if (d == -45)
            continue;
        CString label;
        label.Format("%2d", d);
        dc.TextOut(d < -5 ? 5 : 13, d == 45 ? y - 2 : y - 8, label);
    }
    int yBottom = 0;
    int yEq = 0;
    // The declination at the lower edge depends on the orientation: -45 with north up, +45 when
    // turned. The hour lines end there.
    m_Engine.ProjectGeocentric(0.0, m_nNorthUp == 1 ? -45.0 : 45.0, &x, &yBottom, w, h, m_nNorthUp);
    m_Engine.ProjectGeocentric(0.0, 0.0, &x, &yEq, w, h, m_nNorthUp);
    for (int i = 0; i < 24; ++i) {
        m_Engine.ProjectGeocentric(i, 0.0, &x, &y, w, h, m_nNorthUp);
        dc.MoveTo(x, 0);
        dc.LineTo(x, yBottom);
        // When turned, label i + 1 is placed one hour column to the right of line i: on a chart
        // 960 pixels wide that is 40 - 18 = 22 pixels right of x.
        if (m_nNorthUp == 1)
            dc.TextOut(x - 18, yEq + 5, TwoDigitHour(i));
        else
            dc.TextOut(x + w / 24 - 18, yEq + 5, TwoDigitHour(i + 1));
    }
}

void CGeoView::DrawEcliptic(CDC& dc, CGeoPaintTools& tools, int w, int h)
{
    dc.SelectObject(&tools.eclipticPen);
    // Steps of a third of an hour: k = 72 reaches 24 hours, so 72 segments span the full range.
    for (int k = 0; k <= 72; ++k) {
        const double ra = k / 3.0;
        const double dec = m_Engine2.EclipticDeclination(ra, g_SkyState.m_dObliquity);
        int x = 0;
        int y = 0;
        m_Engine.ProjectGeocentric(ra, dec, &x, &y, w, h, m_nNorthUp);
        if (k == 0)
            dc.MoveTo(x, y);
        else
            dc.LineTo(x, y);
    }
}

void CGeoView::ProjectStars(int w, int h)
{
    const CStarCatalogue& cat = g_ProgramState.m_Catalogue;
    // Records that are not shown are projected too, because DrawFigures joins stars without asking
    // whether they are within the magnitude limit.
    for (int i = 0; i < cat.m_nStars; ++i) {
        m_Engine.ProjectGeocentric(cat.m_dRA[i], cat.m_dDec[i], &m_nStarX[i], &m_nStarY[i], w, h, m_nNorthUp);
        m_nStarClass[i] = static_cast<signed char>(ClassColourIndex(cat.m_strSpectrum[i]));
    }
    m_bStarsProjected = true;
}

void CGeoView::ProjectMessier(int w, int h)
{
    const CStarCatalogue& cat = g_ProgramState.m_Catalogue;
    for (int k = 0; k < cat.m_nMessier; ++k)
        m_Engine2.ProjectGeocentric(cat.m_dMessierRA[k], cat.m_dMessierDec[k], &m_nMessierX[k], &m_nMessierY[k], w, h,
                                    m_nNorthUp);
    m_bMessierProjected = true;
}

void CGeoView::DrawMessier(CDC& dc, CGeoPaintTools& tools)
{
    CStarCatalogue& cat = g_ProgramState.m_Catalogue;
    dc.SelectObject(&tools.blackBrush);
    dc.SelectObject(&tools.messierPen);
    for (int k = 0; k < cat.m_nMessier; ++k) {
        const int x = m_nMessierX[k];
        const int y = m_nMessierY[k];
        // The marker is a white disc with a red outline, drawn first so that the ordinary symbol
        // lies on top. The black brush and Messier pen must then go back for the objects that
        // follow.
        if (k == g_ProgramState.m_nSelMessier) {
            dc.SelectObject(&tools.starBrush[0]);
            dc.SelectObject(&tools.redPen);
            dc.Ellipse(x - 6, y - 6, x + 6, y + 6);
            dc.SelectObject(&tools.blackBrush);
            dc.SelectObject(&tools.messierPen);
        }
        dc.Ellipse(x - 3, y - 3, x + 3, y + 2);
        cat.m_rcMessier[k] = CRect(x - 3, y - 3, x + 3, y + 3);
    }
    m_bMessierDrawn = true;
}

void CGeoView::DrawFigures(CDC& dc, CGeoPaintTools& tools, const CString& selectedConstellation)
{
    const CStarCatalogue& cat = g_ProgramState.m_Catalogue;
    const auto inBand = [&](int i) { return cat.m_dDec[i] > -45.0 && cat.m_dDec[i] < 45.0; };
    // Cell value 0 is rejected along with indices out of range. A star at or beyond 45 degrees
    // drops the whole segment; nothing is clipped at the edge.
    const auto usable = [&](int i) { return i > 0 && i < cat.m_nStars && !IsEmptyStar(cat, i) && inBand(i); };
    for (int row = 0; row < cat.m_nFigureRows; ++row) {
        const int first = cat.m_anFigure[row][0];
        CString constellation;
        if (first >= 0 && first < cat.m_nStars)
            constellation = cat.m_strDesignation[first].Right(3);
        const bool selected = !selectedConstellation.IsEmpty() && constellation == selectedConstellation;
        dc.SelectObject(selected ? &tools.redPen : &tools.figurePen);
        for (int j = 0; j + 1 < CStarCatalogue::kFigureCells; ++j) {
            const int a = cat.m_anFigure[row][j];
            const int b = cat.m_anFigure[row][j + 1];
            if (!usable(a) || !usable(b))
                continue;
            // A segment that wraps around 0 hours would cross the whole chart.
            const double span = cat.m_dRA[a] - cat.m_dRA[b];
            // Stars at 23.5 and 0.5 hours differ by 23 and are skipped; 13 and 2 differ by 11 and
            // are joined.
            if (span > 12.0 || span < -12.0)
                continue;
            dc.MoveTo(m_nStarX[a], m_nStarY[a]);
            dc.LineTo(m_nStarX[b], m_nStarY[b]);
        }
    }
}

void CGeoView::DrawStars(CDC& dc, CGeoPaintTools& tools, int w)
{
    CStarCatalogue& cat = g_ProgramState.m_Catalogue;
    const bool colours = g_ProgramState.m_nStarColor == 1;
    const int sel = g_ProgramState.m_nSelStar;
    int selected = -1; // colour index selected into the surface, -1 unknown
    if (!colours) {
        dc.SelectObject(&tools.starBrush[0]);
        dc.SelectObject(&tools.starPen[0]);
        selected = 0;
    }
    m_DrawnStars.clear();
    for (int i = 0; i < cat.m_nStars; ++i) {
        if (cat.m_bShown[i] != 1 || IsEmptyStar(cat, i) || cat.m_dDec[i] <= -45.0 || cat.m_dDec[i] >= 45.0)
            continue;
        const int x = m_nStarX[i];
        const int y = m_nStarY[i];
        const double mag = cat.m_dMag[i];
        const int s = StarSize(mag, w);
        if (i == sel) {
            dc.SelectObject(&tools.redBrush);
            // Three pixels larger than the star on each side and drawn before it: with s = 2 a red
            // disc of radius 5 remains visible around a star of radius 2.
            dc.Ellipse(x - s - 3, y - s - 3, x + s + 3, y + s + 3);
            dc.SelectObject(&tools.starBrush[0]);
            // The white brush has just replaced the tracked colour, so -1 forces the next disc to
            // select its own. Without colours white is already the right one.
            if (colours)
                selected = -1;
        }
        const int colour = colours ? m_nStarClass[i] : 0;
        if (s == 0) {
            // Magnitude 5.2 keeps its class colour, 5.7 gets the light grey and 6.3 the darker
            // one.
            const COLORREF pixel = mag > 6.0 ? kFaintestColour : mag > 5.5 ? kFaintColour : kStarColours[colour];
            dc.SetPixel(x, y, pixel);
            // A single pixel gets a rectangle 4 pixels wide and high, so that it can still be
            // clicked.
            cat.m_rcStar[i] = CRect(x - 2, y - 2, x + 2, y + 2);
        } else {
            if (colour != selected) {
                dc.SelectObject(&tools.starBrush[colour]);
                dc.SelectObject(&tools.starPen[colour]);
                selected = colour;
            }
            dc.Ellipse(x - s, y - s, x + s, y + s);
            cat.m_rcStar[i] = CRect(x - s, y - s, x + s, y + s);
        }
        m_DrawnStars.push_back(i);
    }
}

void CGeoView::DrawBodies(CDC& dc, int w, int h)
{
    // Bodies absent from the drawing order stay false, and the click test then ignores their
    // rectangles.
    for (bool& drawn : m_bBodyDrawn)
        drawn = false;
    for (const int body : kBodyDrawOrder) {
        int x = 0;
        int y = 0;
        m_Engine.ProjectGeocentric(g_SkyState.m_dRA[body], g_SkyState.m_dDec[body], &x, &y, w, h, m_nNorthUp);
        m_Painter.DrawSymbol(&dc, body, x, y, g_ProgramState.m_nPlanetMode);
        g_ProgramState.m_rcGeoBody[body] = CRect(x - 5, y - 5, x + 5, y + 5);
        m_bBodyDrawn[body] = true;
    }
}
