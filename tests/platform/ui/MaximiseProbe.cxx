// A frame shown maximised on an X display without a window manager (see maximise-test.sh): it
// must fill the screen's work area itself. The .cxx name keeps it out of test_platform_ui.

#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinApp.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

class CProbeApp : public CWinApp {
public:
    CProbeApp() : CWinApp("Probe") {}
    BOOL InitInstance() override
    {
        auto* pFrame = new CFrameWnd;
        if (!pFrame->Create(nullptr, "Maximise probe"))
            return FALSE;
        pFrame->ShowWindow(SW_SHOWMAXIMIZED);
        // Long enough for the test to look at the window from outside.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 4000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        pFrame->DestroyWindow();
        return FALSE;
    }
};

CProbeApp theApp;

} // namespace

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
