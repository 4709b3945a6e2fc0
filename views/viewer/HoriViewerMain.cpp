// A small frame that shows the horizontal mode or the intro the way the shell would.
// Usage: kp_views_hori_viewer hori|intro [width height [hour [grids [figures]]]]
// hour: local hour of 15 January 2024 over Berlin; grids and figures: 0 or 1.
#include "astro/CAstroEngine.h"
#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/ui/CView.h"
#include "res/HorizontalResources.h"
#include "res/ViewsResources.h"
#include "views/horizontal/CHorizontalView.h"
#include "views/intro/CIntroHost.h"
#include "views/intro/CIntroView.h"
#include "views/viewer/ViewerSupport.h"

#include <cstdlib>
#include <cstring>

namespace {

struct ViewerOptions {
    bool intro = false;
    ViewerSize size;
    int hour = 22;
    int grids = 1;
    int figures = 1;
};
// Filled by main before AfxWinMain runs, because InitInstance and OnCreateClient take no arguments
// of their own.
ViewerOptions g_Options;

class CViewerFrame : public CViewerFrameBase, public CIntroHost {
public:
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext*) override
    {
        return Show(g_Options.intro ? RUNTIME_CLASS(CIntroView) : RUNTIME_CLASS(CHorizontalView), true);
    }
    void SwitchMode(int nMode) override
    {
        // Posted rather than done here: the handler destroys the active view, which may be the one
        // still inside this call. Other modes are ignored.
        if (nMode == 3)
            PostMessage(WM_USER + 1);
    }
    afx_msg LRESULT OnShowHorizontal(WPARAM, LPARAM)
    {
        // Taken before Show, after which the active view may already be the new one. The old view
        // goes only once its successor has been asked for, and the layout is then redone without
        // it.
        CView* pOld = GetActiveView();
        Show(RUNTIME_CLASS(CHorizontalView), true);
        if (pOld != nullptr)
            pOld->DestroyWindow();
        RecalcLayout();
        return 0;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CViewerFrame, CViewerFrameBase)
    ON_MESSAGE(WM_USER + 1, OnShowHorizontal)
END_MESSAGE_MAP()

void PrepareState()
{
    PrepareViewerState(g_Options.size, COleDateTime(2024, 1, 15, g_Options.hour, 0, 0));
    CProgramState& s = g_ProgramState;
    s.m_bEcliptic = static_cast<BYTE>(g_Options.grids);
    s.m_bAziGrid = static_cast<BYTE>(g_Options.grids);
    s.m_bEquGrid = static_cast<BYTE>(g_Options.grids);
    s.m_nShowConst = g_Options.figures;
    CSkyState& sky = g_SkyState;
    sky.m_nLastLocation = 23;
    // Names every slot first; the loop further down overwrites slots 0 to 2 with real places.
    for (int i = 0; i < kLocationSlots; ++i)
        sky.m_strLocName[i] = "Empty";
    // Longitude counts positive to the west, so Berlin at 13.4 degrees east is -13.4 and New York
    // is 74.0. The zone has the opposite sense: hours ahead of UTC are positive, 1 for Berlin and
    // -5 for New York.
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
    // Comes last, so that it works on a sky whose time and places are already set.
    CAstroEngine().ComputeAll(sky);
}

class CViewerApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        LaInit(KP_VIEWER_LANGUAGE_FILE, "KOVRAP", 0x0409);
        KpRegisterViewsResources();
        KpRegisterHorizontalResources();
        // The state must be ready before the frame opens, since the frame's view shows it.
        PrepareState();
        return OpenViewerFrame(*this, new CViewerFrame, g_Options.intro ? "Intro" : "Horizontal", g_Options.size);
    }
};

// Constructed before main starts, which is how AfxWinMain finds the application to run.
CViewerApp theApp;

} // namespace

int main(int argc, char** argv)
{
    // Any other word, or none, selects the horizontal view.
    g_Options.intro = argc > 1 && std::strcmp(argv[1], "intro") == 0;
    g_Options.size = ReadViewerSize(argc, argv);
    // Arguments go by position, so an hour needs width and height before it. Text that is no
    // number becomes 0, which here means midnight.
    if (argc > 4)
        g_Options.hour = std::atoi(argv[4]);
    if (argc > 5)
        g_Options.grids = std::atoi(argv[5]);
    if (argc > 6)
        g_Options.figures = std::atoi(argv[6]);
    return AfxWinMain(argc, argv);
}
