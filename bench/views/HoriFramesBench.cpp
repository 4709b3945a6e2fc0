// One frame of the all-sky chart at 1280 x 1024 with every catalogue record and every layer, and
// one tick of the horizontal animation (recompute, then chart, data and moon panes).
#include "astro/CAstroEngine.h"
#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CWnd.h"
#include "res/ViewsResources.h"
#include "views/common/CMoonView.h"
#include "views/common/COffscreenBuffer.h"
#include "views/common/COffscreenDC.h"
#include "views/horizontal/CHoriDaten.h"
#include "views/horizontal/CHoriView.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>

namespace {

void EnsureApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "bench_views";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Never destroyed: tearing the toolkit down after its thread storage is gone crashes at exit.
    new QApplication(argc, argv);
}

// A clear night over Berlin with the whole catalogue shown and every layer on.
void PrepareNight()
{
    EnsureApplication();
    static bool done = false;
    if (!done) {
        done = true;
        KpRegisterViewsResources();
        g_ProgramState.m_Catalogue.InitCatalogue();
    }
    g_ProgramState.m_Catalogue.ApplyMagLimit(20.0);
    CProgramState& ps = g_ProgramState;
    ps.m_nSelStar = ps.m_nSelMessier = ps.m_nSelPlanet = -1;
    ps.m_nStarColor = 1;
    ps.m_bEcliptic = ps.m_bAziGrid = ps.m_bEquGrid = 1;
    ps.m_nShowConst = 1;
    ps.m_nStarsAlways = 0;
    ps.m_nNoStars = 0;
    ps.m_nEastWestSign = 1;
    ps.m_nPlanetMode = 0;
    ps.m_bHoriAnimating = 0;
    CSkyState& sky = g_SkyState;
    sky.m_nYear = 2024;
    sky.m_nMonth = 1;
    sky.m_nDay = 15;
    sky.m_nHour = 23;
    sky.m_nMinute = 0;
    sky.m_dSecond = 0.0;
    sky.m_dLongitude = -13.4;
    sky.m_dLatitude = 52.5;
    sky.m_dTimeZone = 1.0;
    CAstroEngine().ComputeAll(g_SkyState);
}

template <typename TView>
struct Pane {
    Pane(int width, int height)
    {
        host.CreateEx(0, nullptr, "bench", WS_POPUP, CRect(0, 0, width, height), nullptr, 0);
        view = new TView;
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &host, AFX_IDW_PANE_FIRST,
                     nullptr);
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        previous = dc.SelectObject(&bitmap);
    }
    ~Pane()
    {
        dc.SelectObject(previous);
        host.DestroyWindow();
    }
    void Paint()
    {
        view->OnPrepareDC(&dc);
        view->OnDraw(&dc);
    }
    CWnd host;
    TView* view = nullptr;
    CDC dc;
    CBitmap bitmap;
    CBitmap* previous = nullptr;
};

// Arguments: the whole 1280 x 1024 screen, and the chart's pane in a 1280 x 1024 frame.
void BM_HorizontalFrame(benchmark::State& state)
{
    PrepareNight();
    Pane<CHoriView> pane(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        pane.Paint();
    state.counters["stars"] = g_ProgramState.m_Catalogue.m_nStars;
}
BENCHMARK(BM_HorizontalFrame)->Args({1280, 1024})->Args({947, 960})->Unit(benchmark::kMillisecond);

// One tick of the fastest animation: one minute on, recomputed, the three panes repainted.
void BM_HorizontalAnimationTick(benchmark::State& state)
{
    PrepareNight();
    Pane<CHoriView> chart(947, 960);
    Pane<CHoriDaten> data(313, 163);
    Pane<CMoonView> moon(313, 140);
    CAstroEngine engine;
    g_ProgramState.m_bHoriAnimating = 1;
    for (auto _ : state) {
        g_SkyState.m_nMinute = (g_SkyState.m_nMinute + 1) % 60;
        engine.ComputeAll(g_SkyState);
        chart.Paint();
        data.Paint();
        moon.Paint();
    }
    g_ProgramState.m_bHoriAnimating = 0;
}
BENCHMARK(BM_HorizontalAnimationTick)->Unit(benchmark::kMillisecond);

// The chart's surface alone, with the bitmap its pane keeps: clear and copy of a whole 1280 x 1024 pane.
void BM_HorizontalKeptSurface(benchmark::State& state)
{
    PrepareNight();
    Pane<CHoriView> pane(1280, 1024);
    COffscreenBuffer kept;
    for (auto _ : state) {
        COffscreenDC surface(&pane.dc, nullptr, &kept);
    }
}
BENCHMARK(BM_HorizontalKeptSurface)->Unit(benchmark::kMillisecond);

} // namespace
