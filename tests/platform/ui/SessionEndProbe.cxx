// A program of the window layer for session-end-test.sh: its frame's destruction writes a setting,
// and every step of its end is a line on stdout. The .cxx name keeps it out of test_platform_ui.
// Modes (the first argument): "idle" runs the message loop; "box" shows a real message box once the
// loop runs and, when that box has ended, asks for another one, which must not show.
// Lines: "pid <n>", "running", "box ended", "box shown: <text>" (a box that was asked for and
// shown), "destroyed", "exit", "exit done" (the exit's last try at the kept settings is over), and
// "status <n>" when the program returns rather than ending by a signal.

#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/MessageBox.h"

#include <QTimer>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

void Say(const char* pszLine)
{
    std::printf("%s\n", pszLine);
    std::fflush(stdout);
}

// Boxes from here on are only told, not shown.
void TellBoxes()
{
    AfxSetMessageBoxHook([](CWnd*, const CString& strText, const CString&, UINT) {
        std::printf("box shown: %s\n", static_cast<LPCTSTR>(strText));
        std::fflush(stdout);
        return IDOK;
    });
}

class CProbeFrame : public CFrameWnd {
public:
    ~CProbeFrame() override
    {
        AfxGetApp()->WriteProfileInt("Probe", "Destroyed", 1);
        Say("destroyed");
    }
};

class CProbeApp : public CWinApp {
public:
    CProbeApp() : CWinApp("Probe") {}
    BOOL InitInstance() override
    {
        auto* pFrame = new CProbeFrame;
        if (!pFrame->Create(nullptr, "Session end probe"))
            return FALSE;
        m_pMainWnd = pFrame;
        pFrame->ShowWindow(SW_SHOW);
        const bool bBox = m_arguments.size() == 1 && m_arguments[0] == "box";
        if (!bBox)
            TellBoxes();
        QTimer::singleShot(0, [bBox] {
            Say("running");
            if (!bBox)
                return;
            AfxShowMessageBox(nullptr, "The first box", "Probe", MB_OKCANCEL);
            Say("box ended");
            TellBoxes();
            AfxShowMessageBox(nullptr, "A box after the end", "Probe", MB_OK);
        });
        return TRUE;
    }
    int ExitInstance() override
    {
        Say("exit");
        const int nStatus = CWinApp::ExitInstance();
        Say("exit done");
        return nStatus;
    }
    void OnSettingsNotSaved(BOOL bAtExit) override
    {
        AfxShowMessageBox(nullptr, bAtExit ? "settings lost" : "settings wait", "Probe", MB_OK);
    }
};

CProbeApp theApp;

} // namespace

int main(int argc, char** argv)
{
    std::printf("pid %d\n", static_cast<int>(::getpid()));
    std::fflush(stdout);
    const int nStatus = AfxWinMain(argc, argv);
    std::printf("status %d\n", nStatus);
    return nStatus;
}
