// The chart's handlers outside the paint: clicks, cursor and the messages it hands on.
#include "views/geocentric/CGeoView.h"

#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/ui/CWinApp.h"
#include "views/common/CObjectDetailDlg.h"
#include "views/common/CPlanetInfoDlg.h"
#include "views/common/ViewMessages.h"

namespace {

// Bodies a click tests, in this order: the Moon last, so it wins over anything under it.
constexpr int kBodyHitOrder[] = {BODY_SUN,    BODY_MERCURY, BODY_VENUS,   BODY_MARS, BODY_JUPITER,
                                 BODY_SATURN, BODY_URANUS,  BODY_NEPTUNE, BODY_MOON};

// Goes through the main window, as the chart holds no pointer to the time control. The deep search
// reaches that pane inside the nested splitters, and sending returns only after the handlers have
// run, so callers read g_SkyState afterwards.
void StopGeoAnimation()
{
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->SendMessageToDescendants(WM_KP_GEO_STOP, 0, 0, TRUE, FALSE);
}

} // namespace

void CGeoView::OnLButtonDown(UINT, CPoint point)
{
    CProgramState& state = g_ProgramState;
    state.m_nSelMessier = -1;
    state.m_nSelStar = -1;
    Invalidate();
    bool hit = false;

    bool bodyHit = false;
    // The loop runs on after a hit, so where rectangles overlap the later body in the order
    // replaces the earlier one.
    for (const int body : kBodyHitOrder)
        if (m_bBodyDrawn[body] && state.m_rcGeoBody[body].PtInRect(point)) {
            state.m_nSelPlanet = body;
            Invalidate();
            hit = true;
            bodyHit = true;
        }
    // A Moon hit becomes no planet: it opens no planet dialog, and the stars and Messier objects
    // under the pointer are still tested. hit stays true, which keeps the clearing at the end from
    // running.
    if (!bodyHit || state.m_nSelPlanet == BODY_MOON)
        state.m_nSelPlanet = -1;

    if (state.m_nSelPlanet != -1) {
        ShowPlanetInfo();
    } else {
        const CStarCatalogue& cat = state.m_Catalogue;
        // Copied: a dialog's modal loop may repaint the chart and rebuild the list.
        const std::vector<int> drawn = m_DrawnStars;
        for (const int i : drawn)
            if (cat.m_rcStar[i].PtInRect(point)) {
                hit = true;
                SelectStar(i);
            }
        if (m_bMessierDrawn)
            for (int k = 0; k < cat.m_nMessier; ++k)
                if (cat.m_rcMessier[k].PtInRect(point)) {
                    hit = true;
                    SelectMessier(k);
                }
    }

    if (!hit) {
        state.m_nSelPlanet = -1;
        state.m_nSelMessier = -1;
        state.m_nSelStar = -1;
        state.m_strSelectedName.Empty();
        Invalidate();
    }
    Default();
}

// Turns the angle by half a circle: 270 becomes 450 and then 90, while 180 becomes 360 and stays
// so, because only values above 360 are reduced.
double CGeoView::DisplayAzimuth(double azimuth) const
{
    if (g_ProgramState.m_nNorthZero != 1)
        return azimuth;
    azimuth += 180.0;
    return azimuth > 360.0 ? azimuth - 360.0 : azimuth;
}

// Everything is stored before the dialog opens, because ShowObjectDetail returns only once it is
// closed. Invalidate merely requests a paint; the dialog's message loop can serve it, so the red
// marker appears while the dialog is still open.
void CGeoView::SelectStar(int i)
{
    CProgramState& state = g_ProgramState;
    const CStarCatalogue& cat = state.m_Catalogue;
    StopGeoAnimation();
    state.m_nSelStar = i;
    Invalidate();
    state.m_nSelMessier = -1;
    state.m_strSelectedName = FigureConstellation(cat, i);
    double az = 0.0;
    double alt = 0.0;
    m_Engine2.GetHorizontalPosition(cat.m_dRA[i], cat.m_dDec[i], az, alt, g_SkyState);
    state.m_dSelStarAz = DisplayAzimuth(az);
    state.m_dSelStarAlt = alt;
    ShowObjectDetail();
}

void CGeoView::SelectMessier(int k)
{
    CProgramState& state = g_ProgramState;
    const CStarCatalogue& cat = state.m_Catalogue;
    StopGeoAnimation();
    state.m_nSelMessier = k;
    Invalidate();
    state.m_nSelStar = -1;
    // No figure constellation goes with a Messier object, so a name left by an earlier star is
    // dropped.
    state.m_strSelectedName.Empty();
    double az = 0.0;
    double alt = 0.0;
    m_Engine2.GetHorizontalPosition(cat.m_dMessierRA[k], cat.m_dMessierDec[k], az, alt, g_SkyState);
    state.m_dSelMessierAz = DisplayAzimuth(az);
    state.m_dSelMessierAlt = alt;
    ShowObjectDetail();
}

void CGeoView::ShowPlanetInfo()
{
    CPlanetInfoDlg dlg;
    dlg.DoModal();
}

void CGeoView::ShowObjectDetail()
{
    CObjectDetailDlg dlg;
    dlg.DoModal();
}

void CGeoView::OnMouseMove(UINT, CPoint) { Default(); }

void CGeoView::OnDestroy() { CView::OnDestroy(); }

void CGeoView::OnKeyDown(UINT, UINT, UINT) { Default(); }

void CGeoView::OnTimer(UINT_PTR) { Default(); }

BOOL CGeoView::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(::LoadCursor(nullptr, IDC_UPARROW));
    // TRUE ends the handling of the message, so the window class cursor does not replace the
    // arrow.
    return TRUE;
}
