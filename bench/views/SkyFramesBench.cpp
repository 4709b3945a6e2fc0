// One frame of each chart at 1280 x 1024 with every star of the widest magnitude limit, and one
// animation step of the geocentric mode (recompute, then chart, data and moon panes).
#include "astro/CAstroEngine.h"
#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CWnd.h"
#include "res/ViewsResources.h"
#include "views/common/CMoonView.h"
#include "views/common/COffscreenDC.h"
#include "views/geocentric/CGeoDaten.h"
#include "views/geocentric/CGeoView.h"
#include "views/heliocentric/CHelioDaten.h"
#include "views/heliocentric/CHelioView.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_views";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication app(argc, argv);
    return app;
}

// The state a running program has: the whole catalogue within magnitude 6.7 and a computed sky.
void PrepareSky()
{
    App();
    static bool done = false;
    if (done)
        return;
    done = true;
    KpRegisterViewsResources();
    g_ProgramState.m_Catalogue.InitCatalogue();
    g_ProgramState.m_Catalogue.ApplyMagLimit(6.7);
    g_ProgramState.m_nSelStar = -1;
    g_ProgramState.m_nSelMessier = -1;
    g_ProgramState.m_nSelPlanet = -1;
    g_ProgramState.m_nStarColor = 1;
    g_ProgramState.m_bEcliptic = 1;
    g_ProgramState.m_nHelioZoom = 50;
    g_SkyState.m_nYear = 2024;
    g_SkyState.m_nMonth = 3;
    g_SkyState.m_nDay = 20;
    g_SkyState.m_nHour = 21;
    g_SkyState.m_dLongitude = -13.4;
    g_SkyState.m_dLatitude = 52.5;
    g_SkyState.m_dTimeZone = 1.0;
    CAstroEngine().ComputeAll(g_SkyState);
}

// A window holding one view, and a 32-bit memory context to paint it into.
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

// Arguments: the pane's width and height: the whole 1280 x 1024 screen, and the pane the mode
// gives the chart in a 1280 x 1024 frame.
void BM_GeocentricFrame(benchmark::State& state)
{
    PrepareSky();
    Pane<CGeoView> pane(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    pane.Paint(); // projects the stars once, as the first paint does
    for (auto _ : state)
        pane.Paint();
}
BENCHMARK(BM_GeocentricFrame)->Args({1280, 1024})->Args({1272, 680})->Unit(benchmark::kMillisecond);

void BM_HeliocentricFrame(benchmark::State& state)
{
    PrepareSky();
    Pane<CHelioView> pane(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        pane.Paint();
}
BENCHMARK(BM_HeliocentricFrame)->Args({1280, 1024})->Args({1000, 900})->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// One tick of the geocentric animation in a 1280 x 1024 frame: the sky one minute on, recomputed,
// then the chart, the data table and the moon pane repainted.
void BM_GeocentricAnimationStep(benchmark::State& state)
{
    PrepareSky();
    Pane<CGeoView> chart(1272, 680);
    Pane<CGeoDaten> data(530, 247);
    Pane<CMoonView> moon(420, 247);
    chart.Paint();
    CAstroEngine engine;
    for (auto _ : state) {
        g_SkyState.m_nMinute = (g_SkyState.m_nMinute + 1) % 60;
        engine.ComputeAll(g_SkyState);
        chart.Paint();
        data.Paint();
        moon.Paint();
    }
}
BENCHMARK(BM_GeocentricAnimationStep)->Unit(benchmark::kMillisecond);

// The same for the heliocentric mode: orrery beside the column, data table and moon pane.
void BM_HeliocentricAnimationStep(benchmark::State& state)
{
    PrepareSky();
    Pane<CHelioView> orrery(960, 930);
    Pane<CHelioDaten> data(313, 163);
    Pane<CMoonView> moon(313, 140);
    CAstroEngine engine;
    for (auto _ : state) {
        g_SkyState.m_nHour = (g_SkyState.m_nHour + 1) % 24;
        engine.ComputeAll(g_SkyState);
        orrery.Paint();
        data.Paint();
        moon.Paint();
    }
}
BENCHMARK(BM_HeliocentricAnimationStep)->Unit(benchmark::kMillisecond);

// The surface alone: buffer, fill and copy of a whole 1280 x 1024 pane.
void BM_OffscreenSurface(benchmark::State& state)
{
    PrepareSky();
    Pane<CHelioView> pane(1280, 1024);
    for (auto _ : state) {
        COffscreenDC surface(&pane.dc);
    }
}
BENCHMARK(BM_OffscreenSurface)->Unit(benchmark::kMillisecond);

} // namespace
