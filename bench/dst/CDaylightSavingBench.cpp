/*
 * Times IsDaylightSaving for one fixed moment, noon on 1 July 2024, with a single const object
 * reused by all passes and only the country code differing between the runs.
 */
#include "dst/CDaylightSaving.h"

#include <benchmark/benchmark.h>

// Target: under one microsecond per call for a country code with a table of its own.
static void BM_IsDaylightSaving_TableCode(benchmark::State& state)
{
    const CDaylightSaving dst;
    COleDateTime t(2024, 7, 1, 12, 0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(dst.IsDaylightSaving(int(state.range(0)), t));
}
// Each Arg registers a separate run, and state.range(0) hands its country code to the call.
BENCHMARK(BM_IsDaylightSaving_TableCode)->Arg(40)->Arg(116)->Arg(45);

static void BM_IsDaylightSaving_European(benchmark::State& state)
{
    const CDaylightSaving dst;
    COleDateTime t(2024, 7, 1, 12, 0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(dst.IsDaylightSaving(86, t));
}
BENCHMARK(BM_IsDaylightSaving_European);

static void BM_IsDaylightSaving_UnitedStates(benchmark::State& state)
{
    const CDaylightSaving dst;
    COleDateTime t(2024, 7, 1, 12, 0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(dst.IsDaylightSaving(500, t));
}
BENCHMARK(BM_IsDaylightSaving_UnitedStates);
