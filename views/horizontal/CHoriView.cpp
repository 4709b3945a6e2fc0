/*
 * Paints the all-sky chart into an off-screen bitmap and turns clicks on it into selections.
 * OnDraw empties the lists of drawn stars and Messier objects and draws from the sky disc up to
 * the texts; OnLButtonDown then tests the click against the rectangles of what was drawn. A
 * selection is stored in g_ProgramState before its modal dialog opens, and at most one of planet,
 * star and Messier object is selected at a time.
 */
#include "views/horizontal/CHoriView.h"

#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/ui/CWinApp.h"
#include "views/common/CObjectDetailDlg.h"
#include "views/common/COffscreenDC.h"
#include "views/common/CPlanetInfoDlg.h"
#include "views/common/ViewMessages.h"
#include "views/horizontal/CHoriPalette.h"

IMPLEMENT_DYNCREATE(CHoriView, CView)

BEGIN_MESSAGE_MAP(CHoriView, CView)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_KEYDOWN()
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CHoriView::CHoriView()
{
    m_dtLastMouseCheck.SetStatus(COleDateTime::valid);
    m_logFont.lfHeight = 16;
    m_font.CreateFontIndirect(&m_logFont);
}

CHoriView::~CHoriView() = default;

void CHoriView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetBkColor(RGB(0, 0, 0));
    pDC->SetMapMode(MM_TEXT);
    CView::OnPrepareDC(pDC, pInfo);
}

void CHoriView::OnInitialUpdate() { CView::OnInitialUpdate(); }

// The background is left alone, as OnDraw covers it from the bitmap; erasing first would make the
// chart flicker.
BOOL CHoriView::OnEraseBkgnd(CDC*) { return FALSE; }

void CHoriView::OnSize(UINT, int cx, int cy)
{
    m_Surface.Fit(cx, cy);
    Default();
}

// TRUE ends the cursor handling here, so the window class's cursor does not replace the arrow.
BOOL CHoriView::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(AfxGetApp() != nullptr ? AfxGetApp()->LoadStandardCursor(IDC_UPARROW)
                                       : ::LoadCursor(nullptr, IDC_UPARROW));
    return TRUE;
}

void CHoriView::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CHoriView::OnTimer(UINT_PTR) { Default(); }
void CHoriView::OnDestroy() { CView::OnDestroy(); }

// Gives the last three characters of the designation without blanks, so "xx Ori" yields "Ori". A
// star that belongs to no figure row yields an empty string.
CString CHoriView::FigureConstellation(const CStarCatalogue& cat, int star)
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

// Turns the zero point by half a circle when m_nNorthZero is 1: 90 becomes 270, and 200 becomes
// 380 and then 20. Exactly 180 gives 360, not 0.
double CHoriView::DisplayAzimuth(double azimuth)
{
    if (g_ProgramState.m_nNorthZero != 1)
        return azimuth;
    azimuth += 180.0;
    if (azimuth > 360.0)
        azimuth -= 360.0;
    return azimuth;
}

void CHoriView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    if (!m_pPalette)
        m_pPalette = std::make_unique<CHoriPalette>();

    COffscreenDC surface(pDC, nullptr, &m_Surface);
    CPen* pOldPen = surface.GetCurrentPen();
    CBrush* pOldBrush = surface.GetCurrentBrush();
    CFont* pOldFont = surface.SelectObject(&m_font);

    const HoriDiscGeometry g = HoriDiscFor(w, h);
    const CProgramState& ps = g_ProgramState;
    const double sunAlt = g_SkyState.m_dAltitude[BODY_SUN];
    const bool animating = ps.m_bHoriAnimating != 0;
    // Stars need the Sun more than 2 degrees below the horizon: -2.0 itself is still too bright,
    // unless m_nStarsAlways is 1.
    const bool starsAllowed = sunAlt < -2.0 || ps.m_nStarsAlways == 1;

    // Only what this paint draws can be clicked until the next one.
    m_DrawnStars.clear();
    m_DrawnMessier.clear();

    CBrush discBrush;
    DrawSkyDisc(surface, g, sunAlt, discBrush);
    // This and the two grids below need a second setting of their own while an animation runs.
    if (ps.m_bEcliptic == 1 && (!animating || ps.m_nEclipticAnim == 1))
        DrawEcliptic(surface, g);
    if (ps.m_bAziGrid == 1 && (!animating || ps.m_nAziGridAnim == 1))
        DrawAzimuthalGrid(surface, g);
    if (ps.m_bEquGrid == 1 && (!animating || ps.m_nEquGridAnim == 1))
        DrawEquatorialGrid(surface, g);
    if (ps.m_nNoStars == 0) {
        if (starsAllowed)
            PlaceStarsAndMessier(g);
        DrawMessier(surface);
        if (starsAllowed) {
            DrawFigures(surface);
            DrawStars(surface, sunAlt, w);
        }
    }
    DrawBodies(surface, g);
    DrawCompass(surface, g, w);
    DrawCredits(surface, w, h);

    // The old objects go back in before discBrush is deleted, because GDI objects must not be
    // deleted while selected into a device context.
    surface.SelectObject(pOldPen);
    surface.SelectObject(pOldBrush);
    surface.SelectObject(pOldFont);
    discBrush.DeleteObject();
}

// Repaints only when the clock value differs from the last one seen, so a burst of moves does not
// cause a burst of paints. During an animation the ticks already repaint the chart.
void CHoriView::OnMouseMove(UINT, CPoint)
{
    const COleDateTime now = COleDateTime::GetCurrentTime();
    if (now != m_dtLastMouseCheck || now.GetStatus() != m_dtLastMouseCheck.GetStatus()) {
        m_dtLastMouseCheck = now;
        if (g_ProgramState.m_bHoriAnimating == 0)
            Invalidate(TRUE);
    }
    Default();
}

void CHoriView::ShowPlanetInfo()
{
    CPlanetInfoDlg dlg(nullptr);
    dlg.DoModal();
}

void CHoriView::ShowObjectDetail()
{
    CObjectDetailDlg dlg(nullptr);
    dlg.DoModal();
}

void CHoriView::OnLButtonDown(UINT, CPoint point)
{
    if (CWnd* pMain = AfxGetMainWnd(); pMain != nullptr)
        pMain->SendMessageToDescendants(WM_KP_HORI_STOP, 0, 0, TRUE, TRUE);

    CProgramState& ps = g_ProgramState;
    bool hit = false;
    bool planetHit = false;
    // m_bBodyDrawn keeps a rectangle left from an earlier paint from being hit. The loop does not
    // stop at a hit, so where planets overlap the one with the highest index is selected.
    for (int i = 0; i < kBodyCount; ++i) {
        if (i == BODY_EARTH || i == BODY_PLUTO || !m_bBodyDrawn[i] || !ps.m_rcHoriBody[i].PtInRect(point))
            continue;
        hit = true;
        ps.m_nSelStar = -1;
        ps.m_nSelMessier = -1;
        Invalidate(TRUE);
        // The Moon is not selectable, but it must not hide a planet under the same point.
        if (i == BODY_MOON)
            continue;
        ps.m_nSelPlanet = i;
        planetHit = true;
    }
    if (!planetHit)
        ps.m_nSelPlanet = -1;
    // A planet takes the click alone; stars and Messier objects beneath it are not tested. A hit
    // on the Moon only goes on to them.
    if (planetHit) {
        ShowPlanetInfo();
        Default();
        return;
    }

    // Take every hit before the first dialog opens: its modal loop repaints the view, and each
    // paint refills the lists of what was drawn.
    const CStarCatalogue& cat = ps.m_Catalogue;
    std::vector<int> stars;
    std::vector<int> messier;
    for (const int i : m_DrawnStars)
        if (cat.m_rcStar[i].PtInRect(point))
            stars.push_back(i);
    for (const int m : m_DrawnMessier)
        if (cat.m_rcMessier[m].PtInRect(point))
            messier.push_back(m);
    hit = hit || !stars.empty() || !messier.empty();
    // Overlapping objects open their dialogs one after another, stars first, and the last one
    // shown stays selected.
    for (const int i : stars)
        SelectStar(i);
    for (const int m : messier)
        SelectMessier(m);
    if (!hit) {
        ps.m_nSelPlanet = -1;
        ps.m_nSelMessier = -1;
        ps.m_nSelStar = -1;
        ps.m_strSelectedName = "";
        Invalidate(TRUE);
    }
    Default();
}

// The dialog gets no arguments, so index, name and position are stored before it opens. Invalidate
// only marks the view; the paint comes later, when the other selections are already cleared.
void CHoriView::SelectStar(int i)
{
    CProgramState& ps = g_ProgramState;
    const CStarCatalogue& cat = ps.m_Catalogue;
    ps.m_nSelStar = i;
    Invalidate(TRUE);
    ps.m_nSelMessier = -1;
    ps.m_nSelPlanet = -1;
    ps.m_strSelectedName = FigureConstellation(cat, i);
    m_engine.GetHorizontalPosition(cat.m_dRA[i], cat.m_dDec[i], &ps.m_dSelStarAz, &ps.m_dSelStarAlt, &g_SkyState);
    ps.m_dSelStarAz = DisplayAzimuth(ps.m_dSelStarAz);
    ShowObjectDetail();
}

// Works in the order of SelectStar, but empties the name so that no constellation of an earlier
// star remains.
void CHoriView::SelectMessier(int m)
{
    CProgramState& ps = g_ProgramState;
    const CStarCatalogue& cat = ps.m_Catalogue;
    ps.m_nSelMessier = m;
    Invalidate(TRUE);
    ps.m_nSelStar = -1;
    ps.m_nSelPlanet = -1;
    ps.m_strSelectedName = "";
    m_engine.GetHorizontalPosition(cat.m_dMessierRA[m], cat.m_dMessierDec[m], &ps.m_dSelMessierAz, &ps.m_dSelMessierAlt,
                                   &g_SkyState);
    ps.m_dSelMessierAz = DisplayAzimuth(ps.m_dSelMessierAz);
    ShowObjectDetail();
}
