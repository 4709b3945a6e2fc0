// Work on a worker thread while the window goes on dispatching: timers tick, paints happen, input
// is held off, and the result or the error comes back to the caller.

#include "platform/gdi/CPaintDC.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/WorkerWait.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

namespace {

// Ticks a timer and asks for a repaint on every tick; records whether it could take input. Or
// destroys itself on its first tick.
class CBusyWnd : public CWnd {
public:
    // Read by the work on its own thread too.
    std::atomic<int> ticks{0};
    std::atomic<int> paints{0};
    std::atomic<int> disabledTicks{0};
    std::atomic<bool> bDestroyed{false};
    bool bDestroyOnTick = false;
    afx_msg void OnTimer(UINT_PTR)
    {
        if (bDestroyOnTick) {
            DestroyWindow();
            bDestroyed = true;
            return;
        }
        ++ticks;
        if (!IsWindowEnabled())
            ++disabledTicks;
        Invalidate(FALSE);
    }
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        ++paints;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBusyWnd, CWnd)
    ON_WM_TIMER()
    ON_WM_PAINT()
END_MESSAGE_MAP()

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The work's hold: it goes on once the window's thread has done what the test looks for, or after a
// minute, which only a window that stopped dispatching makes it wait.
void WaitUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        Sleep(1);
}

class WorkerWaitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, "busy", WS_POPUP, CRect(0, 0, 60, 40), nullptr, 0));
        wnd.ShowWindow(SW_SHOW);
        wnd.UpdateWindow();
    }
    void TearDown() override
    {
        if (::IsWindow(wnd.m_hWnd))
            wnd.DestroyWindow();
    }
    CBusyWnd wnd;
};

} // namespace

TEST_F(WorkerWaitTest, TimersAndPaintsGoOnWhileTheWorkRunsAndItsResultComesBack)
{
    wnd.SetTimer(1, 10, nullptr);
    const int paintsBefore = wnd.paints;
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> bOnCaller{true};
    const int result = AfxRunWorkWhileDispatching(&wnd, [&] {
        bOnCaller = std::this_thread::get_id() == caller;
        WaitUntil([&] { return wnd.ticks >= 5 && wnd.paints > paintsBefore; });
        return 42;
    });
    wnd.KillTimer(1);
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(bOnCaller);
    EXPECT_GE(wnd.ticks.load(), 5);
    EXPECT_EQ(wnd.disabledTicks.load(), wnd.ticks.load());
    EXPECT_GT(wnd.paints.load(), paintsBefore);
    EXPECT_TRUE(wnd.IsWindowEnabled());
}

TEST_F(WorkerWaitTest, AWindowDisabledBeforeStaysDisabledAndErrorsReachTheCaller)
{
    struct Case {
        const char* name;
        BOOL bEnabledBefore;
    };
    for (const Case& c : {Case{"enabled", TRUE}, Case{"disabled", FALSE}}) {
        SCOPED_TRACE(c.name);
        wnd.EnableWindow(c.bEnabledBefore);
        EXPECT_THROW(AfxRunWorkWhileDispatching(&wnd,
                                                [] {
                                                    Sleep(20);
                                                    throw std::runtime_error("lost");
                                                }),
                     std::runtime_error);
        EXPECT_EQ(wnd.IsWindowEnabled(), c.bEnabledBefore);
    }
}

TEST_F(WorkerWaitTest, TheWindowMayGoWhileTheWorkRuns)
{
    wnd.bDestroyOnTick = true;
    wnd.SetTimer(1, 10, nullptr);
    const HWND h = wnd.m_hWnd;
    bool bDone = false;
    AfxRunWorkWhileDispatching(&wnd, std::function<void()>([&] {
        WaitUntil([&] { return wnd.bDestroyed.load(); });
        bDone = true;
    }));
    EXPECT_TRUE(bDone);
    EXPECT_FALSE(::IsWindow(h));
}

TEST_F(WorkerWaitTest, TheOwnerIsHeldOffUnlessTheWindowIsModal)
{
    struct Case {
        const char* name;
        bool bModal;
        bool bOwnerEnabledMeanwhile;
    };
    for (const Case& c : {Case{"modeless", false, false}, Case{"modal", true, true}}) {
        SCOPED_TRACE(c.name);
        CWnd waiting;
        ASSERT_TRUE(waiting.CreateEx(0, nullptr, "waiting", WS_POPUP, CRect(0, 0, 30, 20), &wnd, 0));
        if (c.bModal)
            AfxGetTopWidget(&waiting)->setWindowModality(Qt::WindowModal);
        waiting.ShowWindow(SW_SHOW);
        std::atomic<int> nSeen{-1}; // bit 0: the waiting window enabled, bit 1: its owner enabled
        QTimer::singleShot(20, [&] { nSeen = (waiting.IsWindowEnabled() ? 1 : 0) | (wnd.IsWindowEnabled() ? 2 : 0); });
        AfxRunWorkWhileDispatching(&waiting, std::function<void()>([&] { WaitUntil([&] { return nSeen >= 0; }); }));
        EXPECT_EQ(nSeen.load(), c.bOwnerEnabledMeanwhile ? 2 : 0);
        EXPECT_TRUE(waiting.IsWindowEnabled());
        EXPECT_TRUE(wnd.IsWindowEnabled());
        waiting.DestroyWindow();
    }
}

TEST_F(WorkerWaitTest, WorkOnAThreadOfTheCallersKindIsAskedToStopOnceTheWaitingWindowCloses)
{
    // The work would wait a minute unless asked to stop; the wait asks once the window is hidden
    // (as a dialog that ends) or destroyed, and still waits for the work's end.
    struct Case {
        const char* name;
        std::function<void(CBusyWnd&)> close;
    };
    const Case cases[] = {{"hidden", [](CBusyWnd& w) { w.ShowWindow(SW_HIDE); }},
                          {"destroyed", [](CBusyWnd& w) { w.DestroyWindow(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBusyWnd waiting;
        ASSERT_TRUE(waiting.CreateEx(0, nullptr, "waiting", WS_POPUP, CRect(0, 0, 30, 20), nullptr, 0));
        waiting.ShowWindow(SW_SHOW);
        std::atomic<bool> bStop{false};
        std::atomic<int> nStops{0};
        std::thread thread;
        const AfxWorkThread kind{[&](std::function<void()> fnBody) {
                                     thread = std::thread(std::move(fnBody));
                                     return true;
                                 },
                                 [&] {
                                     ++nStops;
                                     bStop = true;
                                 },
                                 [&] { thread.join(); }};
        bool bStopped = false;
        QTimer::singleShot(50, [&] { c.close(waiting); });
        const auto t0 = std::chrono::steady_clock::now();
        const std::function<void()> work = [&] {
            for (int i = 0; i < 6000 && !bStop; ++i)
                Sleep(10);
            bStopped = bStop;
        };
        AfxRunWorkWhileDispatching(&waiting, work, kind);
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(20));
        EXPECT_TRUE(bStopped);
        EXPECT_EQ(nStops, 1);
        EXPECT_FALSE(thread.joinable());
        if (::IsWindow(waiting.m_hWnd))
            waiting.DestroyWindow();
    }
}
