/*
 * Keeps the geocentric panes repainted and prints their page. Painting this pane measures where
 * its neighbours lie inside the two splitters, and the repaint path later invalidates those stored
 * rectangles, so they are empty until a first paint has run. Both steps skip a splitter pointer
 * that is still null. Printing draws its page from a sky state object made for that call and then
 * hands over to the base class.
 */
#include "views/geocentric/CGeoNavigation.h"

#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "views/common/ViewMessages.h"
#include "views/printing/CSkyPrinter.h"
#include "views/printing/PanePrintJob.h"

IMPLEMENT_DYNCREATE(CGeoNavigation, CNavigationPane)

BEGIN_MESSAGE_MAP(CGeoNavigation, CNavigationPane)
    ON_MESSAGE(WM_KP_GEO_REFRESH, OnRedrawPanes)
    ON_MESSAGE(WM_KP_GEO_STOP, OnStopAnimation)
END_MESSAGE_MAP()

namespace {

constexpr NavigationTraits kGeoTraits = {9, 1.5, 20000.0, 4, 240};
constexpr UINT kGeoButtons[] = {IDC_NAV_STOP,          IDC_NAV_STEP_BACK,     IDC_NAV_STEP_FORWARD, IDC_NAV_NOW,
                                IDC_NAV_NOW_ANIMATION, IDC_NAV_PLAY_BACKWARD, IDC_NAV_PLAY_FORWARD, IDC_NAV_SLOWER,
                                IDC_NAV_FASTER,        IDC_NAV_PRINT};
constexpr short kLandscape = 2;

} // namespace

// The form id is read during construction, so CGeocentricView::OnCreate must store it before it
// creates this pane.
CGeoNavigation::CGeoNavigation()
    : CNavigationPane(static_cast<UINT>(g_ProgramState.m_nGeoNavDialog), kGeoTraits, kGeoButtons)
{}

void CGeoNavigation::OnDraw(CDC*)
{
    // Only the areas the neighbours occupy are worked out here; the pane draws its background alone.
    if (m_pOuterSplitter == nullptr || m_pInnerSplitter == nullptr)
        return;
    CRect inner;
    m_pInnerSplitter->GetClientRect(&inner);
    m_pOuterSplitter->GetClientRect(&m_rcChart);
    // With an outer height of 768 and an inner one of 247, the chart area ends at 768 - 255 = 513.
    m_rcChart.bottom -= inner.bottom + 8;
    m_rcData = CRect(0, 0, g_ProgramState.m_nGeoDataWidth, inner.bottom);
    m_rcMoon = CRect(g_ProgramState.m_nGeoDataWidth + g_ProgramState.m_nGeoNavWidth + 16, 0, inner.right, inner.bottom);
}

void CGeoNavigation::InvalidatePanes()
{
    // Copied before the areas are marked, so it is up to date by the time the repaints run.
    g_ProgramState.m_bSouthern = g_ProgramState.m_nGeoSouth;
    if (m_pOuterSplitter != nullptr)
        m_pOuterSplitter->InvalidateRect(&m_rcChart, TRUE);
    if (m_pInnerSplitter != nullptr) {
        m_pInnerSplitter->InvalidateRect(&m_rcData, TRUE);
        m_pInnerSplitter->InvalidateRect(&m_rcMoon, TRUE);
    }
}

LRESULT CGeoNavigation::OnRedrawPanes(WPARAM, LPARAM)
{
    InvalidatePanes();
    return 0;
}

void CGeoNavigation::PrintPage() { RunPanePrintJob(*this, kLandscape); }

BOOL CGeoNavigation::OnPreparePrinting(CPrintInfo* pInfo) { return CNavigationPane::OnPreparePrinting(pInfo); }

void CGeoNavigation::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) { CNavigationPane::OnBeginPrinting(pDC, pInfo); }

void CGeoNavigation::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    CSkyPrinter printer;
    printer.PrintGeocentric(pDC, pInfo, CSkyState(PrintSky()));
    CNavigationPane::OnPrint(pDC, pInfo);
}
