// A program of the window layer for session-end-test.sh: its frame's destruction writes a setting,
// and every step of its end is a line on stdout. The .cxx name keeps it out of test_platform_ui.
// Modes (the first argument): "idle" runs the message loop; "box" shows a real message box once the
// loop runs and, when that box has ended, asks for another one, which must not show; "work", once
// the loop runs, waits (without dispatching) until the file display-gone appears in the settings
// folder, then starts a work behind the window that ends only when stopped; "held-exit" runs the
// message loop as "idle" does, and once the exit's wait for the settings file's lock has found it
// still held by another program, says "exit waits" and goes on waiting, without dispatching,
// until the file exit-go appears in the settings folder: the test's signals then come during that
// wait however slow the machine is; "stuck-wait", once the loop runs, waits while dispatching for a
// work that its stop does not end (a thread held in a request to a share that stopped answering),
// saying "stuck" before it waits and "wait returned" should the wait ever return.
// Lines: "pid <n>", "running", "box ended", "box shown: <text>" (a box that was asked for and
// shown), "work stopped" (the work's stop ran), "destroyed", "exit", "exit waits", "exit done"
// (the exit's last try at the kept settings is over), and "status <n>" when the program returns
// rather than ending by a signal.

#include "platform/sys/CProfileStoreTestSeam.h"
#include "platform/ui/BackgroundWork.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WorkerWait.h"

#include <QTimer>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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

// Waits, without dispatching, for the file named in the settings folder: the test's sign that the
// display has gone.
void WaitForFile(const char* pszName)
{
    const char* pszFolder = std::getenv("KP_CONFIG_HOME");
    const std::string path = std::string(pszFolder != nullptr ? pszFolder : ".") + "/" + pszName;
    while (::access(path.c_str(), F_OK) != 0)
        ::usleep(10000);
}

// A work behind the window that runs until its stop.
void StartWorkThatEndsWhenStopped()
{
    struct Stop {
        std::mutex mutex;
        std::condition_variable asked;
        bool bAsked = false;
    };
    auto pStop = std::make_shared<Stop>();
    AfxBackgroundWork work;
    work.fnWork = [pStop] {
        std::unique_lock lock(pStop->mutex);
        pStop->asked.wait(lock, [&] { return pStop->bAsked; });
    };
    work.fnStop = [pStop] {
        Say("work stopped");
        const std::lock_guard lock(pStop->mutex);
        pStop->bAsked = true;
        pStop->asked.notify_all();
    };
    if (!AfxStartBackgroundWork(std::move(work)))
        Say("no work");
}

// Waits, dispatching, for a work that no stop ends: its thread is left blocked for good.
void WaitForStuckWork()
{
    auto pThread = std::make_shared<std::thread>();
    const AfxWorkThread thread{[pThread](std::function<void()> fnBody) {
                                   *pThread = std::thread(std::move(fnBody));
                                   return true;
                               },
                               [] { Say("work stopped"); }, [pThread] { pThread->join(); }};
    AfxRunWorkWhileDispatching(
        nullptr,
        [] {
            Say("stuck");
            std::mutex mutex;
            std::condition_variable never;
            std::unique_lock lock(mutex);
            never.wait(lock, [] { return false; });
        },
        thread);
    Say("wait returned");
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
        if (m_arguments.size() == 1 && m_arguments[0] == "held-exit") {
            CProfileStoreTestSeam::SetLockTryNotice(AfxGetProfileStore(), [this](const auto& lockTry) {
                if (!m_bExiting || !lockTry.m_bHeldByAnother)
                    return;
                Say("exit waits");
                WaitForFile("exit-go");
            });
        }
        auto* pFrame = new CProbeFrame;
        if (!pFrame->Create(nullptr, "Session end probe"))
            return FALSE;
        m_pMainWnd = pFrame;
        pFrame->ShowWindow(SW_SHOW);
        const bool bBox = m_arguments.size() == 1 && m_arguments[0] == "box";
        const bool bWork = m_arguments.size() == 1 && m_arguments[0] == "work";
        const bool bStuck = m_arguments.size() == 1 && m_arguments[0] == "stuck-wait";
        if (!bBox)
            TellBoxes();
        QTimer::singleShot(0, [bBox, bWork, bStuck] {
            Say("running");
            if (bStuck)
                WaitForStuckWork();
            if (bWork) {
                WaitForFile("display-gone");
                StartWorkThatEndsWhenStopped();
            }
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
        m_bExiting = true;
        const int nStatus = CWinApp::ExitInstance();
        Say("exit done");
        return nStatus;
    }
    void OnSettingsNotSaved(BOOL bAtExit) override
    {
        AfxShowMessageBox(nullptr, bAtExit ? "settings lost" : "settings wait", "Probe", MB_OK);
    }

private:
    bool m_bExiting = false;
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
