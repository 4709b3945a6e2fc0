/*
 * Drives the heliocentric display: buttons, keys and messages change the zoom in g_ProgramState or
 * the date, step and playback inherited from CNavigationPane. A zoom change through OnCloser or
 * OnFarther ends in InvalidatePanes, after which CHelioView reads the new zoom at its next paint.
 * The rectangles it invalidates are worked out in OnDraw, so they hold good values only once this
 * pane has been painted. CHeliocentricView hands over the two splitter pointers after creating the
 * pane, and until then they are tested for null.
 */
#include "views/heliocentric/CHelioNavigation.h"

#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "views/common/ViewMessages.h"
#include "views/printing/CSkyPrinter.h"
#include "views/printing/PanePrintJob.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CHelioNavigation, CNavigationPane)

BEGIN_MESSAGE_MAP(CHelioNavigation, CNavigationPane)
    ON_BN_CLICKED(IDC_NAV_CLOSER, OnCloser)
    ON_BN_CLICKED(IDC_NAV_FARTHER, OnFarther)
    ON_MESSAGE(WM_KP_HELIO_DEMO, OnDemo)
    ON_MESSAGE(WM_KP_HELIO_PLAY_STEP, OnPlayWithStep)
    ON_MESSAGE(WM_KP_HELIO_STOP, OnStopAnimation)
END_MESSAGE_MAP()

namespace {

constexpr NavigationTraits kHelioTraits = {8, 2.0, 2000000.0, 3, 574};
constexpr UINT kHelioButtons[] = {IDC_NAV_STOP,          IDC_NAV_STEP_BACK,     IDC_NAV_STEP_FORWARD, IDC_NAV_NOW,
                                  IDC_NAV_NOW_ANIMATION, IDC_NAV_PLAY_BACKWARD, IDC_NAV_PLAY_FORWARD, IDC_NAV_SLOWER,
                                  IDC_NAV_FASTER,        IDC_NAV_CLOSER,        IDC_NAV_FARTHER,      IDC_NAV_PRINT};
constexpr short kPortrait = 1;
constexpr double kZoomFactor = 1.13;
constexpr int kMinZoom = 12;
constexpr int kMaxZoom = 250;

// The two ready-made animations: start hour, zoom and list entry.
struct Demo {
    int hour;
    int zoom;
    int step;
};
// OnDemo stores these zooms without NextZoom's limits. From the 11 of the outer planets, "Closer"
// and "Farther" both lead to 12. That zoom of 11 also hides Mercury to Mars in CHelioView.
constexpr Demo kInnerPlanets = {1, 240, 4};
constexpr Demo kOuterPlanets = {2, 11, 6};

} // namespace

CHelioNavigation::CHelioNavigation()
    : CNavigationPane(static_cast<UINT>(g_ProgramState.m_nHelioNavDialog), kHelioTraits, kHelioButtons)
{}

// The result is cut to a whole number, so the two directions do not undo each other: 20 goes up to
// 22, and 22 comes down to 19. The lower limit must stay at 8 or more, since 7 * 1.13 = 7.91 would
// be cut back to 7 and "Closer" would stick.
int CHelioNavigation::NextZoom(int zoom, bool bCloser)
{
    const int next = static_cast<int>(bCloser ? zoom * kZoomFactor : zoom / kZoomFactor);
    return std::max(std::min(next, kMaxZoom), kMinZoom);
}

void CHelioNavigation::OnDraw(CDC*)
{
    // Draws nothing and only records where the other panes lie. In the normal layout the orrery
    // starts at x = 313 + 4 = 317, the moon pane at y = 218 + 8 = 226 and the table at y = 218 +
    // 140 + 16 = 374.
    const CProgramState& s = g_ProgramState;
    if (m_pOuterSplitter != nullptr) {
        m_pOuterSplitter->GetClientRect(&m_rcOrrery);
        m_rcOrrery.left = s.m_nHelioColumnWidth + 4;
    }
    const int moonTop = s.m_nHelioNavHeight + 8;
    const int dataTop = s.m_nHelioNavHeight + s.m_nHelioMoonHeight + 16;
    m_rcMoon = CRect(0, moonTop, s.m_nHelioColumnWidth + 2, moonTop + s.m_nHelioMoonHeight);
    m_rcData = CRect(0, dataTop, s.m_nHelioColumnWidth + 2, dataTop + s.m_nHelioDataHeight);
}

void CHelioNavigation::InvalidatePanes()
{
    if (m_pOuterSplitter != nullptr)
        m_pOuterSplitter->InvalidateRect(&m_rcOrrery, TRUE);
    if (m_pInnerSplitter != nullptr) {
        m_pInnerSplitter->InvalidateRect(&m_rcMoon, TRUE);
        m_pInnerSplitter->InvalidateRect(&m_rcData, TRUE);
    }
}

void CHelioNavigation::OnCloser()
{
    g_ProgramState.m_nHelioZoom = NextZoom(g_ProgramState.m_nHelioZoom, true);
    InvalidatePanes();
}

void CHelioNavigation::OnFarther()
{
    g_ProgramState.m_nHelioZoom = NextZoom(g_ProgramState.m_nHelioZoom, false);
    InvalidatePanes();
}

LRESULT CHelioNavigation::OnDemo(WPARAM wParam, LPARAM)
{
    // Only the two demos exist; anything else is no request.
    if (wParam != 1 && wParam != 2)
        return 0;
    const Demo& demo = wParam == 1 ? kInnerPlanets : kOuterPlanets;
    // Fetches the controls' contents first, so the demo keeps the date shown there and replaces
    // only the time of day.
    UpdateData(TRUE);
    m_dtDate.SetDateTime(m_dtDate.GetYear(), m_dtDate.GetMonth(), m_dtDate.GetDay(), demo.hour, 0, 0);
    m_dtTime = m_dtDate;
    m_bSync = 1;
    g_ProgramState.m_nHelioZoom = demo.zoom;
    SelectStep(demo.step);
    OnPlayForward();
    return 0;
}

LRESULT CHelioNavigation::OnPlayWithStep(WPARAM, LPARAM lParam)
{
    // The parameter is an index into the step list; one outside it leaves the running state
    // untouched.
    if (lParam < 0 || lParam >= m_nStepCount)
        return 0;
    UpdateData(TRUE);
    m_bSync = 1;
    SelectStep(static_cast<int>(lParam));
    OnPlayForward();
    return 0;
}

bool CHelioNavigation::OnNavigationKey(UINT nKey)
{
    // VK_ADD and VK_SUBTRACT are the keys of the numeric keypad; other keys go to the base class.
    if (nKey == VK_ADD) {
        OnCloser();
        return true;
    }
    if (nKey == VK_SUBTRACT) {
        OnFarther();
        return true;
    }
    return CNavigationPane::OnNavigationKey(nKey);
}

void CHelioNavigation::PrintPage() { RunPanePrintJob(*this, kPortrait); }

void CHelioNavigation::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    CSkyPrinter printer;
    // The page shows the sky that PrintSky supplies, not g_SkyState, but at the zoom of the
    // screen.
    printer.PrintHeliocentric(pDC, pInfo, CSkyState(PrintSky()), g_ProgramState.m_nHelioZoom);
    CNavigationPane::OnPrint(pDC, pInfo);
}
