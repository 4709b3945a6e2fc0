// A program of the window layer with nothing to show: started without a usable display it must
// say so in one line and exit non-zero (see no-display-test.sh). The .cxx name keeps it out of
// test_platform_ui, whose sources are the .cpp files of this folder.

#include "platform/ui/CWinApp.h"
#include "platform/ui/CWnd.h"

namespace {

class CProbeApp : public CWinApp {
public:
    CProbeApp() : CWinApp("Probe") {}
    BOOL InitInstance() override { return FALSE; } // reached only with a display: nothing to do
};

CProbeApp theApp;

} // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
