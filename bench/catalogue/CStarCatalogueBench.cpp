// Targets: InitCatalogue (all phases, with the translations) under 5 ms; ApplyMagLimit over all
// records under 50 us; a dedication reload without a file for scale.

#include "catalogue/CStarCatalogue.h"

#include <benchmark/benchmark.h>

#include <memory>

// Each pass needs a catalogue that was never initialised, so one is built and destroyed per
// iteration with the clock stopped; only InitCatalogue is timed.
static void BM_InitCatalogue(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto pCat = std::make_unique<CStarCatalogue>();
        state.ResumeTiming();
        pCat->InitCatalogue();
        benchmark::DoNotOptimize(pCat->m_nFigureRows);
        state.PauseTiming();
        pCat.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InitCatalogue)->Unit(benchmark::kMillisecond);

static void BM_ApplyMagLimit(benchmark::State& state)
{
    auto pCat = std::make_unique<CStarCatalogue>();
    pCat->InitCatalogue();
    double dLimit = 5.2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pCat->ApplyMagLimit(dLimit));
        // The limit climbs by 0.2 from 5.2 and returns there once it is past 6.6, so consecutive
        // calls get different limits and none repeats the one before.
        dLimit = dLimit > 6.6 ? 5.2 : dLimit + 0.2;
    }
}
BENCHMARK(BM_ApplyMagLimit)->Unit(benchmark::kMicrosecond);

static void BM_LoadDedicationsWithoutFile(benchmark::State& state)
{
    // One initialised catalogue serves all passes; its set-up stays outside the timed loop.
    auto pCat = std::make_unique<CStarCatalogue>();
    pCat->InitCatalogue();
    for (auto _ : state)
        pCat->LoadDedicationsFrom("/nonexistent/staded.dat");
}
BENCHMARK(BM_LoadDedicationsWithoutFile)->Unit(benchmark::kMillisecond);
