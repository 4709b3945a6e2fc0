// The main frame's Preferences, Constellation and Star commands, each around its dialog.

#include "app/CConstellationDlg.h"
#include "app/CMainFrame.h"
#include "app/CPreferencesDlg.h"
#include "app/CStarSearchDlg.h"
#include "astro/CPreferences.h"
#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/ui/CCmdUI.h"
#include "views/common/CObjectDetailDlg.h"
#include "views/common/ViewMessages.h"

namespace {

constexpr int kConstellations = 88;
constexpr int kHorizontalMode = 3;

// The azimuth as the charts show it: counted from the north when "NS" is set.
double ShownAzimuth(double azimuth)
{
    if (g_ProgramState.m_nNorthZero != 1)
        return azimuth;
    azimuth += 180.0;
    return azimuth > 360.0 ? azimuth - 360.0 : azimuth;
}

// A star of the constellation with this abbreviation: its first alpha star, else its last star in
// catalogue order; 0 (the empty first record) when it has none.
int RepresentativeStar(const CStarCatalogue& cat, const CString& strAbbreviation)
{
    int nFound = 0;
    if (strAbbreviation.IsEmpty())
        return nFound;
    for (int i = 0; i < cat.m_nStars; ++i) {
        const CString& des = cat.m_strDesignation[i];
        const CString tail = des.GetLength() < 3 ? des : des.Right(3);
        if (tail != strAbbreviation)
            continue;
        nFound = i;
        if (des.Find("Alp") >= 0)
            break;
    }
    return nFound;
}

} // namespace

void CMainFrame::FindObservingTime(double raHours, double decDeg, COleDateTime& dtFound, int& nSlot)
{
    CAstroEngine engine;
    engine.FindObservingTime(raHours, decDeg, dtFound, nSlot);
}

void CMainFrame::MoveSkyTo(const COleDateTime& dtFound, int nSlot)
{
    CSkyState& sky = g_SkyState;
    sky.m_nCitySel = nSlot;
    sky.m_nYear = dtFound.GetYear();
    sky.m_nMonth = dtFound.GetMonth();
    sky.m_nDay = dtFound.GetDay();
    sky.m_nHour = dtFound.GetHour();
    sky.m_nMinute = dtFound.GetMinute();
    sky.m_dSecond = dtFound.GetSecond();
    // Still at the previous place: the horizontal pane applies the new slot when it takes over.
    m_Engine.ComputeAll(sky);
    g_ProgramState.m_dtCurrent = dtFound;
}

void CMainFrame::OnPreferences()
{
    StopAllAnimations();
    CPreferencesDlg dlg;
    dlg.DoModal();
    // Confirmed or not, the program state follows the stored preferences again.
    CPreferences prefs;
    prefs.Load();
    RefreshNavigationPanes();
}

void CMainFrame::OnSearchConstellation()
{
    StopAllAnimations();
    CConstellationDlg dlg;
    // Cancelling leaves the current selection as it was.
    if (dlg.DoModal() != IDOK)
        return;
    CProgramState& ps = g_ProgramState;
    const CStarCatalogue& cat = ps.m_Catalogue;
    ps.m_nSelMessier = -1;
    ps.m_nSelStar = 0;
    if (dlg.m_nSelection < 0 || dlg.m_nSelection >= kConstellations)
        return;
    ps.m_nSelStar = RepresentativeStar(cat, cat.m_strConstellation[dlg.m_nSelection].Left(3));
    if (ps.m_nSelStar == 0)
        return;
    if (ps.m_nViewMode != kHorizontalMode) {
        SendToDescendants(WM_KP_GEO_REFRESH);
        return;
    }
    COleDateTime dtFound;
    int nSlot = -1;
    FindObservingTime(cat.m_dRA[ps.m_nSelStar], cat.m_dDec[ps.m_nSelStar], dtFound, nSlot);
    if (nSlot >= 0)
        MoveSkyTo(dtFound, nSlot);
    SendToDescendants(WM_KP_HORI_REFRESH);
}

void CMainFrame::OnSearchStar()
{
    CProgramState& ps = g_ProgramState;
    if (ps.m_nViewMode != kHorizontalMode)
        return;
    ps.m_strSelectedName = "";
    CStarSearchDlg dlg;
    if (dlg.DoModal() != IDOK)
        return;
    const int nId = dlg.m_nResultId;
    const CStarCatalogue& cat = ps.m_Catalogue;
    const bool bMessier = nId >= CStarSearchDlg::kMessierIdBase;
    if (bMessier ? nId - CStarSearchDlg::kMessierIdBase >= cat.m_nMessier : nId >= cat.m_nStars)
        return; // no line of the dialog carries such an id
    ps.m_nSelStar = nId;
    if (nId < 0)
        return;
    double ra = 0.0;
    double dec = 0.0;
    if (bMessier) {
        const int m = nId - CStarSearchDlg::kMessierIdBase;
        ps.m_nSelMessier = m;
        ps.m_nSelStar = -1;
        ra = cat.m_dMessierRA[m];
        dec = cat.m_dMessierDec[m];
    } else {
        ps.m_nSelMessier = -1;
        ra = cat.m_dRA[nId];
        dec = cat.m_dDec[nId];
    }
    COleDateTime dtFound;
    int nSlot = -1;
    FindObservingTime(ra, dec, dtFound, nSlot);
    if (nSlot < 0)
        return;
    MoveSkyTo(dtFound, nSlot);
    // Sent, not posted: the pane has applied the new place and time before the position is taken.
    SendToDescendants(WM_KP_HORI_REFRESH);
    double az = 0.0;
    double alt = 0.0;
    if (ps.m_nSelStar >= 0) {
        m_Engine.GetHorizontalPosition(ra, dec, az, alt, g_SkyState);
        ps.m_dSelStarAz = ShownAzimuth(az);
        ps.m_dSelStarAlt = alt;
    }
    if (ps.m_nSelMessier >= 0) {
        m_Engine.GetHorizontalPosition(ra, dec, az, alt, g_SkyState);
        ps.m_dSelMessierAz = ShownAzimuth(az);
        ps.m_dSelMessierAlt = alt;
    }
    CObjectDetailDlg detail;
    detail.DoModal();
}

void CMainFrame::OnUpdateSearchStar(CCmdUI* pCmdUI) { pCmdUI->Enable(g_ProgramState.m_nViewMode == kHorizontalMode); }
