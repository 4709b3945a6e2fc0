// Message dispatch through a message map, and the rate of a 5 ms window timer.

#include "platform/ui/CWnd.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdlib>

namespace {

// The application is made on the first call and lives until the process ends. QApplication keeps
// references to argc and argv, so these are static too.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_platform_ui";
    static char* argv[] = {name, nullptr};
    // Must precede the application's making, which reads it; the 0 keeps a value already set in
    // the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
    return app;
}

// A map of the usual size, the handler sitting last.
class CBenchWnd : public CWnd {
public:
    // Raised by the command, user message and timer handlers; only the timer benchmark resets and
    // reads it.
    long count = 0;
    afx_msg void OnSize(UINT, int, int) {}
    afx_msg void OnPaint() {}
    afx_msg void OnDestroy() {}
    afx_msg void OnLButtonDown(UINT, CPoint) {}
    afx_msg void OnMouseMove(UINT, CPoint) {}
    afx_msg void OnCommandRange(UINT) { ++count; }
    afx_msg LRESULT OnUser(WPARAM, LPARAM)
    {
        ++count;
        return 0;
    }
    afx_msg void OnTimer(UINT_PTR) { ++count; }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBenchWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_COMMAND_RANGE(32771, 32811, OnCommandRange)
    ON_MESSAGE(WM_USER + 104, OnUser)
END_MESSAGE_MAP()

void BM_SendMessageThroughMap(benchmark::State& state)
{
    App();
    CBenchWnd wnd;
    wnd.CreateEx(0, nullptr, "bench", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(wnd.SendMessage(WM_USER + 104, 1, 2));
    wnd.DestroyWindow();
}
BENCHMARK(BM_SendMessageThroughMap);

void BM_SendCommandThroughMap(benchmark::State& state)
{
    App();
    CBenchWnd wnd;
    wnd.CreateEx(0, nullptr, "bench", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    // MAKELONG puts the command id 32800 in the low word; it lies within 32771 to 32811, so
    // OnCommandRange takes it.
    for (auto _ : state)
        benchmark::DoNotOptimize(wnd.SendMessage(WM_COMMAND, MAKELONG(32800, 0), 0));
    wnd.DestroyWindow();
}
BENCHMARK(BM_SendCommandThroughMap);

// Runs a 5 ms timer with an empty handler for one second; ticks_per_second should be 200 (within 10%).
void BM_Timer5msRate(benchmark::State& state)
{
    App();
    CBenchWnd wnd;
    wnd.CreateEx(0, nullptr, "bench", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    double rate = 0;
    for (auto _ : state) {
        wnd.count = 0;
        wnd.SetTimer(1, 5, nullptr);
        QElapsedTimer clock;
        clock.start();
        // Timer messages need a running event loop, so this one runs until the single shot ends it
        // after about 1000 ms.
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        wnd.KillTimer(1);
        // Divides by the time really elapsed, as the loop may end late: 199 ticks in 1005 ms give
        // about 198 per second. The last iteration's rate is the one reported.
        rate = static_cast<double>(wnd.count) * 1000.0 / static_cast<double>(clock.elapsed());
    }
    state.counters["ticks_per_second"] = rate;
    // Signed deviation from 200 in percent: a rate of 190 gives -5.
    state.counters["rate_error_percent"] = (rate - 200.0) / 2.0;
    wnd.DestroyWindow();
}
BENCHMARK(BM_Timer5msRate)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
