// The engine on the hot paths of the views: one ComputeAll per animation tick, one projection per
// star or Messier object per paint (the sky state by reference, never copied).

#include "astro/CAstroEngine.h"

#include <benchmark/benchmark.h>

namespace {

CSkyState& Sky()
{
    static CSkyState sky = [] {
        CSkyState s;
        s.m_nYear = 2024;
        s.m_nMonth = 6;
        s.m_nDay = 15;
        s.m_nHour = 22;
        s.m_nMinute = 30;
        s.m_dTimeZone = 1.0;
        s.m_nDlsId = 600;
        s.m_dLongitude = -8.5;
        s.m_dLatitude = 47.4;
        return s;
    }();
    return sky;
}

void BM_ComputeAll(benchmark::State& state)
{
    CAstroEngine engine;
    CSkyState& sky = Sky();
    engine.ComputeAll(sky); // the first call fills the body names
    for (auto _ : state) {
        engine.ComputeAll(sky);
        benchmark::DoNotOptimize(sky.m_dAltitude[BODY_MOON]);
    }
}
BENCHMARK(BM_ComputeAll)->Unit(benchmark::kMicrosecond);

void BM_ComputeSun(benchmark::State& state)
{
    CAstroEngine engine;
    CSkyState& sky = Sky();
    for (auto _ : state) {
        engine.ComputeSun(sky);
        benchmark::DoNotOptimize(sky.m_dAltitude[BODY_SUN]);
    }
}
BENCHMARK(BM_ComputeSun)->Unit(benchmark::kMicrosecond);

// The all-sky view's Messier loop: 110 objects per paint.
void BM_ProjectMessierObjects(benchmark::State& state)
{
    CAstroEngine engine;
    CSkyState& sky = Sky();
    engine.ComputeAll(sky);
    for (auto _ : state) {
        int nVisible = 0;
        for (int i = 0; i < 110; ++i) {
            int visible = 0;
            int x = 0;
            int y = 0;
            engine.ProjectDeepSkyObject(sky, i * 0.218, -30.0 + i * 0.8, 300, 300, 280, &visible, &x, &y);
            nVisible += visible;
        }
        benchmark::DoNotOptimize(nVisible);
    }
}
BENCHMARK(BM_ProjectMessierObjects)->Unit(benchmark::kMicrosecond);

} // namespace
