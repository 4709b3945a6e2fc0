// A small frame that shows one sky mode the way the shell would: selections cleared, zoom 50, the
// east-west sign of the preferences, the compact flag from the frame's size, a computed sky.
// Usage: kp_views_viewer geo|helio [width height]
#include "astro/CAstroEngine.h"
#include "astro/CPreferences.h"
#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinApp.h"
#include "res/ViewsResources.h"
#include "views/geocentric/CGeocentricView.h"
#include "views/heliocentric/CHeliocentricView.h"

#include <cstdlib>
#include <cstring>

namespace {

struct ViewerOptions {
    bool helio = false;
    int width = 1280;
    int height = 1024;
};
ViewerOptions g_Options;

class CViewerFrame : public CFrameWnd {
public:
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext*) override
    {
        CCreateContext context;
        context.m_pNewViewClass = g_Options.helio ? RUNTIME_CLASS(CHeliocentricView) : RUNTIME_CLASS(CGeocentricView);
        CView* pView = dynamic_cast<CView*>(CreateView(&context, AFX_IDW_PANE_FIRST));
        if (pView == nullptr)
            return FALSE;
        SetActiveView(pView);
        return TRUE;
    }
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        g_ProgramState.m_bCompact = cx < 900 || cy < 610 ? 1 : 0;
        CFrameWnd::OnSize(nType, cx, cy);
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CViewerFrame, CFrameWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

void PrepareState()
{
    CProgramState& s = g_ProgramState;
    s.m_Catalogue.InitCatalogue();
    s.m_Catalogue.ApplyMagLimit(6.7);
    s.m_nSelPlanet = -1;
    s.m_nSelStar = -1;
    s.m_nSelMessier = -1;
    s.m_nHelioZoom = 50;
    s.m_nEastWestSign = 1;
    s.m_nStarColor = 1;
    s.m_bEcliptic = 1;
    s.m_nPlanetMode = 0;
    s.m_bCompact = g_Options.width < 900 || g_Options.height < 610 ? 1 : 0;
    s.m_dtCurrent = COleDateTime(2024, 3, 20, 21, 0, 0);
    CSkyState& sky = g_SkyState;
    sky.m_nYear = 2024;
    sky.m_nMonth = 3;
    sky.m_nDay = 20;
    sky.m_nHour = 21;
    sky.m_dLongitude = -13.4;
    sky.m_dLatitude = 52.5;
    sky.m_dTimeZone = 1.0;
    sky.m_nDateFormat = 1;
    CAstroEngine().ComputeAll(sky);
}

class CViewerApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        LaInit(KP_VIEWER_LANGUAGE_FILE, "KOVRAP", 0x0409);
        KpRegisterViewsResources();
        PrepareState();
        auto* pFrame = new CViewerFrame;
        m_pMainWnd = pFrame; // the mode containers ask the main window for its size while they build
        if (!pFrame->Create(nullptr, g_Options.helio ? "Heliocentric" : "Geocentric", WS_OVERLAPPEDWINDOW,
                            CRect(0, 0, g_Options.width, g_Options.height)))
            return FALSE;
        pFrame->ShowWindow(SW_SHOW);
        pFrame->UpdateWindow();
        return TRUE;
    }
};

CViewerApp theApp;

} // namespace

int main(int argc, char** argv)
{
    g_Options.helio = argc > 1 && std::strcmp(argv[1], "helio") == 0;
    if (argc > 3) {
        g_Options.width = std::atoi(argv[2]);
        g_Options.height = std::atoi(argv[3]);
    }
    return AfxWinMain(argc, argv);
}
