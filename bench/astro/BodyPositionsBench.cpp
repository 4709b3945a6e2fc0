/*
 * Times the theory classes' static functions for the Sun, the Moon, the Earth and the planets,
 * first as one full recomputation and then for the Sun, the Moon and Saturn alone, so that a slow
 * total can be traced to a part. Each benchmark keeps its own Julian day, asks for the coordinates
 * at that one moment and moves the day on after the pass. The results go through DoNotOptimize
 * because the compiler could otherwise drop calls whose values nobody reads.
 */
#include <benchmark/benchmark.h>

#include "astro/CEarthTheory.h"
#include "astro/CJupiterTheory.h"
#include "astro/CMarsTheory.h"
#include "astro/CMercuryTheory.h"
#include "astro/CMoonTheory.h"
#include "astro/CNeptuneTheory.h"
#include "astro/CSaturnTheory.h"
#include "astro/CSunTheory.h"
#include "astro/CUranusTheory.h"
#include "astro/CVenusTheory.h"

namespace {

// One moment of the sky: the Sun, the Moon, the Earth and the seven planets, as one recomputation
// needs them. The target is under 50 microseconds in all.
void BM_SunMoonAndPlanets(benchmark::State& state)
{
    // 0h on 13 October 1992. Each pass makes 29 calls for one moment: 2 for the Sun, 3 for the
    // Moon, 3 for the Earth and 21 for the planets.
    double JD = 2448908.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CSunTheory::ApparentEclipticLongitude(JD));
        benchmark::DoNotOptimize(CSunTheory::ApparentEclipticLatitude(JD));
        benchmark::DoNotOptimize(CMoonTheory::EclipticLongitude(JD));
        benchmark::DoNotOptimize(CMoonTheory::EclipticLatitude(JD));
        benchmark::DoNotOptimize(CMoonTheory::RadiusVector(JD));
        benchmark::DoNotOptimize(CEarthTheory::EclipticLongitude(JD));
        benchmark::DoNotOptimize(CEarthTheory::EclipticLatitude(JD));
        benchmark::DoNotOptimize(CEarthTheory::RadiusVector(JD));
        // The braced list deduces to one function pointer type, so every entry must have the same
        // signature. All longitudes come first, then the latitudes, then the radius vectors, which
        // puts one planet's three calls seven entries apart instead of back to back as in
        // BM_Saturn.
        for (auto* theory :
             {&CMercuryTheory::EclipticLongitude, &CVenusTheory::EclipticLongitude,  &CMarsTheory::EclipticLongitude,
              &CJupiterTheory::EclipticLongitude, &CSaturnTheory::EclipticLongitude, &CUranusTheory::EclipticLongitude,
              &CNeptuneTheory::EclipticLongitude, &CMercuryTheory::EclipticLatitude, &CVenusTheory::EclipticLatitude,
              &CMarsTheory::EclipticLatitude,     &CJupiterTheory::EclipticLatitude, &CSaturnTheory::EclipticLatitude,
              &CUranusTheory::EclipticLatitude,   &CNeptuneTheory::EclipticLatitude, &CMercuryTheory::RadiusVector,
              &CVenusTheory::RadiusVector,        &CMarsTheory::RadiusVector,        &CJupiterTheory::RadiusVector,
              &CSaturnTheory::RadiusVector,       &CUranusTheory::RadiusVector,      &CNeptuneTheory::RadiusVector}) {
            benchmark::DoNotOptimize(theory(JD));
        }
        // 0.0035 day is 302.4 seconds, about five minutes a pass.
        JD += 0.0035; // a new moment each time, as in an animation
    }
}
BENCHMARK(BM_SunMoonAndPlanets)->Unit(benchmark::kMicrosecond);

void BM_Sun(benchmark::State& state)
{
    double JD = 2448908.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CSunTheory::ApparentEclipticLongitude(JD));
        benchmark::DoNotOptimize(CSunTheory::ApparentEclipticLatitude(JD));
        JD += 0.0035;
    }
}
BENCHMARK(BM_Sun)->Unit(benchmark::kMicrosecond);

void BM_Moon(benchmark::State& state)
{
    double JD = 2448908.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CMoonTheory::EclipticLongitude(JD));
        benchmark::DoNotOptimize(CMoonTheory::EclipticLatitude(JD));
        benchmark::DoNotOptimize(CMoonTheory::RadiusVector(JD));
        JD += 0.0035;
    }
}
BENCHMARK(BM_Moon)->Unit(benchmark::kMicrosecond);

void BM_Saturn(benchmark::State& state)
{
    double JD = 2448908.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CSaturnTheory::EclipticLongitude(JD));
        benchmark::DoNotOptimize(CSaturnTheory::EclipticLatitude(JD));
        benchmark::DoNotOptimize(CSaturnTheory::RadiusVector(JD));
        JD += 0.0035;
    }
}
BENCHMARK(BM_Saturn)->Unit(benchmark::kMicrosecond);

} // namespace
