// One frame of each chart with every star of the widest magnitude limit a running program has, and
// one animation step of the geocentric and heliocentric modes (recompute, then chart, data and
// moon panes).
#include "ViewBenchSupport.h"

#include "views/common/CMoonView.h"
#include "views/common/COffscreenDC.h"
#include "views/geocentric/CGeoDaten.h"
#include "views/geocentric/CGeoView.h"
#include "views/heliocentric/CHelioDaten.h"
#include "views/heliocentric/CHelioView.h"

#include <benchmark/benchmark.h>

namespace {

using viewbench::Pane;

// Arguments: the pane's width and height: the whole 1280 x 1024 screen, the pane the mode gives
// the chart in a 1280 x 1024 frame, and the whole of a 2560 x 1600 screen.
void BM_GeocentricFrame(benchmark::State& state)
{
    viewbench::PrepareScene(viewbench::kEquinoxEvening);
    Pane<CGeoView> pane(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    pane.Paint(); // projects the stars once, as the first paint does
    for (auto _ : state)
        pane.Paint();
}
BENCHMARK(BM_GeocentricFrame)->Args({1280, 1024})->Args({1272, 680})->Args({2560, 1600})->Unit(benchmark::kMillisecond);

void BM_HeliocentricFrame(benchmark::State& state)
{
    viewbench::PrepareScene(viewbench::kEquinoxEvening);
    Pane<CHelioView> pane(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        pane.Paint();
}
BENCHMARK(BM_HeliocentricFrame)
    ->Args({1280, 1024})
    ->Args({1000, 900})
    ->Args({2560, 1600})
    ->Unit(benchmark::kMillisecond);

// One tick of the geocentric animation in a 1280 x 1024 frame: the sky one minute on, recomputed,
// then the chart, the data table and the moon pane repainted.
void BM_GeocentricAnimationStep(benchmark::State& state)
{
    viewbench::PrepareScene(viewbench::kEquinoxEvening);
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
    viewbench::PrepareScene(viewbench::kEquinoxEvening);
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
    viewbench::PrepareScene(viewbench::kEquinoxEvening);
    Pane<CHelioView> pane(1280, 1024);
    for (auto _ : state) {
        COffscreenDC surface(&pane.dc);
    }
}
BENCHMARK(BM_OffscreenSurface)->Unit(benchmark::kMillisecond);

} // namespace
