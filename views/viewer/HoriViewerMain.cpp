// A small frame that shows the horizontal mode or the intro the way the shell would.
// Usage: kp_views_hori_viewer hori|intro [width height [hour [grids [figures]]]]
// hour: local hour of 15 January 2024 over Berlin; grids and figures: 0 or 1.
#include "astro/CAstroEngine.h"
#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinApp.h"
#include "res/HorizontalResources.h"
#include "res/ViewsResources.h"
#include "views/horizontal/CHorizontalView.h"
#include "views/intro/CIntroHost.h"
#include "views/intro/CIntroView.h"

#include <cstdlib>
#include <cstring>

namespace {

struct ViewerOptions {
    bool intro = false;
    int width = 1280;
    int height = 1024;
    int hour = 22;
    int grids = 1;
    int figures = 1;
};
ViewerOptions g_Options;

class CViewerFrame : public CFrameWnd, public CIntroHost {
public:
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext*) override
    {
        return Show(g_Options.intro ? RUNTIME_CLASS(CIntroView) : RUNTIME_CLASS(CHorizontalView));
    }
    void SwitchMode(int nMode) override
    {
        if (nMode == 3)
            PostMessage(WM_USER + 1);
    }
    afx_msg LRESULT OnShowHorizontal(WPARAM, LPARAM)
    {
        CView* pOld = GetActiveView();
        Show(RUNTIME_CLASS(CHorizontalView));
        if (pOld != nullptr)
            pOld->DestroyWindow();
        RecalcLayout();
        return 0;
    }
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        g_ProgramState.m_bCompact = cx < 900 || cy < 610 ? 1 : 0;
        CFrameWnd::OnSize(nType, cx, cy);
    }

protected:
    BOOL Show(CRuntimeClass* pClass)
    {
        CCreateContext context;
        context.m_pNewViewClass = pClass;
        CView* pView = dynamic_cast<CView*>(CreateView(&context, AFX_IDW_PANE_FIRST));
        if (pView == nullptr)
            return FALSE;
        pView->OnInitialUpdate();
        SetActiveView(pView);
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CViewerFrame, CFrameWnd)
    ON_WM_SIZE()
    ON_MESSAGE(WM_USER + 1, OnShowHorizontal)
END_MESSAGE_MAP()

void PrepareState()
{
    CProgramState& s = g_ProgramState;
    s.m_Catalogue.InitCatalogue();
    s.m_Catalogue.ApplyMagLimit(6.7);
    s.m_nSelPlanet = -1;
    s.m_nSelStar = -1;
    s.m_nSelMessier = -1;
    s.m_nEastWestSign = 1;
    s.m_nStarColor = 1;
    s.m_bEcliptic = static_cast<BYTE>(g_Options.grids);
    s.m_bAziGrid = static_cast<BYTE>(g_Options.grids);
    s.m_bEquGrid = static_cast<BYTE>(g_Options.grids);
    s.m_nShowConst = g_Options.figures;
    s.m_nPlanetMode = 0;
    s.m_bCompact = g_Options.width < 900 || g_Options.height < 610 ? 1 : 0;
    s.m_dtCurrent = COleDateTime(2024, 1, 15, g_Options.hour, 0, 0);
    CSkyState& sky = g_SkyState;
    sky.m_nLastLocation = 23;
    for (int i = 0; i < kLocationSlots; ++i)
        sky.m_strLocName[i] = "Empty";
    const struct {
        const char* name;
        double lon, lat, zone;
    } places[] = {{"Berlin", -13.4, 52.5, 1.0}, {"New York", 74.0, 40.7, -5.0}, {"Sydney", -151.2, -33.9, 10.0}};
    for (int i = 0; i < 3; ++i) {
        sky.m_strLocName[i] = places[i].name;
        sky.m_dLocLongitude[i] = places[i].lon;
        sky.m_dLocLatitude[i] = places[i].lat;
        sky.m_dLocTimeZone[i] = places[i].zone;
    }
    sky.m_nCitySel = 0;
    sky.m_strLocationName = "Berlin";
    sky.m_nYear = 2024;
    sky.m_nMonth = 1;
    sky.m_nDay = 15;
    sky.m_nHour = g_Options.hour;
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
        KpRegisterHorizontalResources();
        PrepareState();
        auto* pFrame = new CViewerFrame;
        m_pMainWnd = pFrame;
        if (!pFrame->Create(nullptr, g_Options.intro ? "Intro" : "Horizontal", WS_OVERLAPPEDWINDOW,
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
    g_Options.intro = argc > 1 && std::strcmp(argv[1], "intro") == 0;
    if (argc > 3) {
        g_Options.width = std::atoi(argv[2]);
        g_Options.height = std::atoi(argv[3]);
    }
    if (argc > 4)
        g_Options.hour = std::atoi(argv[4]);
    if (argc > 5)
        g_Options.grids = std::atoi(argv[5]);
    if (argc > 6)
        g_Options.figures = std::atoi(argv[6]);
    return AfxWinMain(argc, argv);
}
