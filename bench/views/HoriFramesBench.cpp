// One frame of the all-sky chart with every catalogue record and every layer, and one tick of the
// horizontal animation (recompute, then chart, data and moon panes).
#include "ViewBenchSupport.h"

#include "views/common/CMoonView.h"
#include "views/common/COffscreenBuffer.h"
#include "views/common/COffscreenDC.h"
#include "views/horizontal/CHoriDaten.h"
#include "views/horizontal/CHoriView.h"

#include <benchmark/benchmark.h>

namespace {

using viewbench::Pane;

// Arguments: the pane's width and height: the whole 1280 x 1024 screen, the chart's pane in a
// 1280 x 1024 frame, and the whole of a 2560 x 1600 screen.
void BM_HorizontalFrame(benchmark::State& state)
{
    viewbench::PrepareScene(viewbench::kWinterNight);
    Pane<CHoriView> pane(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        pane.Paint();
    state.counters["stars"] = g_ProgramState.m_Catalogue.m_nStars;
}
BENCHMARK(BM_HorizontalFrame)->Args({1280, 1024})->Args({947, 960})->Args({2560, 1600})->Unit(benchmark::kMillisecond);

// One tick of the fastest animation: one minute on, recomputed, the three panes repainted.
void BM_HorizontalAnimationTick(benchmark::State& state)
{
    viewbench::PrepareScene(viewbench::kWinterNight);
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
    viewbench::PrepareScene(viewbench::kWinterNight);
    Pane<CHoriView> pane(1280, 1024);
    COffscreenBuffer kept;
    for (auto _ : state) {
        COffscreenDC surface(&pane.dc, nullptr, &kept);
    }
}
BENCHMARK(BM_HorizontalKeptSurface)->Unit(benchmark::kMillisecond);

} // namespace
