/*
 * Fills the global program and sky state, then opens a frame around a single view.
 * PrepareViewerState comes first, because creating the frame already builds the view, through the
 * derived frame's OnCreateClient and Show. The compact flag starts from the requested size and is
 * recomputed at each size message.
 */
#include "views/viewer/ViewerSupport.h"

#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CView.h"

#include <cstdlib>

namespace {

// The shell's threshold of the compact layout.
BYTE CompactFor(int cx, int cy) { return cx < 900 || cy < 610 ? 1 : 0; }

} // namespace

BEGIN_MESSAGE_MAP(CViewerFrameBase, CFrameWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

void CViewerFrameBase::OnSize(UINT nType, int cx, int cy)
{
    // Set before the base class handles the message, so any layout done there reads the new flag.
    g_ProgramState.m_bCompact = CompactFor(cx, cy);
    CFrameWnd::OnSize(nType, cx, cy);
}

BOOL CViewerFrameBase::Show(CRuntimeClass* pClass, bool bInitialUpdate)
{
    CCreateContext context;
    context.m_pNewViewClass = pClass;
    // Null covers both a failed creation and a window that is not a CView.
    CView* pView = dynamic_cast<CView*>(CreateView(&context, AFX_IDW_PANE_FIRST));
    if (pView == nullptr)
        return FALSE;
    if (bInitialUpdate)
        pView->OnInitialUpdate();
    SetActiveView(pView);
    return TRUE;
}

ViewerSize ReadViewerSize(int argc, char** argv)
{
    ViewerSize size;
    // Both numbers are needed: "geo 800" has argc 3 and keeps 1280 x 1024. Text that is not a
    // number becomes 0.
    if (argc > 3) {
        size.width = std::atoi(argv[2]);
        size.height = std::atoi(argv[3]);
    }
    return size;
}

void PrepareViewerState(const ViewerSize& size, const COleDateTime& when)
{
    CProgramState& s = g_ProgramState;
    s.m_Catalogue.InitCatalogue();
    s.m_Catalogue.ApplyMagLimit(6.7);
    s.m_nSelPlanet = -1;
    s.m_nSelStar = -1;
    s.m_nSelMessier = -1;
    s.m_nEastWestSign = 1;
    s.m_nStarColor = 1;
    s.m_nPlanetMode = 0;
    s.m_bCompact = CompactFor(size.width, size.height);
    s.m_dtCurrent = when;
    CSkyState& sky = g_SkyState;
    sky.m_nYear = when.GetYear();
    sky.m_nMonth = when.GetMonth();
    sky.m_nDay = when.GetDay();
    sky.m_nHour = when.GetHour();
    // East is negative here, while the time zone counts east as positive.
    sky.m_dLongitude = -13.4;
    sky.m_dLatitude = 52.5;
    sky.m_dTimeZone = 1.0;
    sky.m_nDateFormat = 1;
}

BOOL OpenViewerFrame(CWinApp& app, CFrameWnd* pFrame, const char* pszTitle, const ViewerSize& size)
{
    app.m_pMainWnd = pFrame; // the mode containers ask the main window for its size while they build
    if (!pFrame->Create(nullptr, pszTitle, WS_OVERLAPPEDWINDOW, CRect(0, 0, size.width, size.height)))
        return FALSE;
    pFrame->ShowWindow(SW_SHOW);
    pFrame->UpdateWindow();
    return TRUE;
}
