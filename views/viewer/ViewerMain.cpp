// A small frame that shows one sky mode the way the shell would: selections cleared, zoom 50, the
// east-west sign of the preferences, the compact flag from the frame's size, a computed sky.
// Usage: kp_views_viewer geo|helio [width height]
#include "astro/CAstroEngine.h"
#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/l10n/LaRuntime.h"
#include "res/ViewsResources.h"
#include "views/geocentric/CGeocentricView.h"
#include "views/heliocentric/CHeliocentricView.h"
#include "views/viewer/ViewerSupport.h"

#include <cstring>

namespace {

bool g_bHelio = false;
ViewerSize g_Size;

class CViewerFrame : public CViewerFrameBase {
public:
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext*) override
    {
        return Show(g_bHelio ? RUNTIME_CLASS(CHeliocentricView) : RUNTIME_CLASS(CGeocentricView), false);
    }
};

void PrepareState()
{
    PrepareViewerState(g_Size, COleDateTime(2024, 3, 20, 21, 0, 0));
    g_ProgramState.m_nHelioZoom = 50;
    g_ProgramState.m_bEcliptic = 1;
    CAstroEngine().ComputeAll(g_SkyState);
}

class CViewerApp : public CWinApp {
public:
    BOOL InitInstance() override
    {
        LaInit(KP_VIEWER_LANGUAGE_FILE, "KOVRAP", 0x0409);
        KpRegisterViewsResources();
        PrepareState();
        return OpenViewerFrame(*this, new CViewerFrame, g_bHelio ? "Heliocentric" : "Geocentric", g_Size);
    }
};

CViewerApp theApp;

} // namespace

int main(int argc, char** argv)
{
    g_bHelio = argc > 1 && std::strcmp(argv[1], "helio") == 0;
    g_Size = ReadViewerSize(argc, argv);
    return AfxWinMain(argc, argv);
}
