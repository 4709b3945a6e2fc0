// One printed page of each mode to PDF at 600 dpi with the whole catalogue shown, and the peak
// memory of the process afterwards. The PDFs stay in $KP_PRINT_BENCH_DIR (default /tmp) to look at.
#include "ViewBenchSupport.h"

#include "astro/CAstroEngine.h"
#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "views/printing/CSkyPrinter.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdlib>
#include <string>

namespace {

// Does its work once per process, though the benchmark function is entered anew for each mode:
// later calls find the catalogue loaded and the sky computed.
void PrepareSky()
{
    viewbench::EnsureApplication();
    static bool done = false;
    if (done)
        return;
    done = true;
    g_ProgramState.m_Catalogue.InitCatalogue();
    g_ProgramState.m_Catalogue.ApplyMagLimit(20.0);
    g_ProgramState.m_nEastWestSign = 1;
    g_ProgramState.m_nHelioZoom = 50;
    CSkyState& sky = g_SkyState;
    sky.m_nYear = 2024;
    sky.m_nMonth = 1;
    sky.m_nDay = 15;
    sky.m_nHour = 23;
    sky.m_dLongitude = -13.4;
    sky.m_dLatitude = 52.5;
    sky.m_dTimeZone = 1.0;
    sky.m_nDateFormat = 1;
    sky.m_nCitySel = 0;
    sky.m_strLocName[0] = "Berlin";
    // Comes last, since it computes from the date, time and place set above.
    CAstroEngine().ComputeAll(sky);
}

// The values index the file names in PrintPage, so both lists must keep the same order.
enum Mode { kHorizontal, kGeocentric, kHeliocentric };

void PrintPage(Mode mode)
{
    static const char* const kNames[] = {"horizontal", "geocentric", "heliocentric"};
    const char* dir = std::getenv("KP_PRINT_BENCH_DIR");
    // kGeocentric, value 1, gives kp_print_geocentric.pdf; repeated iterations of a mode write to
    // the same path.
    const std::string path = std::string(dir ? dir : "/tmp") + "/kp_print_" + kNames[mode] + ".pdf";
    DEVMODE dm{};
    dm.dmFields = DM_ORIENTATION | DM_PRINTQUALITY | DM_PAPERSIZE;
    dm.dmOrientation = mode == kGeocentric ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    dm.dmPrintQuality = 600;
    dm.dmPaperSize = DMPAPER_A4;
    CDC dc;
    if (!dc.CreateDC(nullptr, nullptr, path.c_str(), &dm))
        return;
    dc.m_bPrinting = TRUE;
    DOCINFO di{};
    di.cbSize = 20;
    dc.StartDoc(&di);
    dc.StartPage();
    // Each print call gets a temporary copy of the global sky, so a change made to that argument
    // cannot carry over into the next page.
    CSkyPrinter printer;
    if (mode == kHorizontal)
        printer.PrintHorizontal(&dc, nullptr, CSkyState(g_SkyState));
    else if (mode == kGeocentric)
        printer.PrintGeocentric(&dc, nullptr, CSkyState(g_SkyState));
    else
        printer.PrintHeliocentric(&dc, nullptr, CSkyState(g_SkyState), g_ProgramState.m_nHelioZoom);
    // The page is ended before the document, and the document before its context is deleted.
    dc.EndPage();
    dc.EndDoc();
    dc.DeleteDC();
}

void BM_PrintPageAt600Dpi(benchmark::State& state)
{
    PrepareSky();
    for (auto _ : state)
        PrintPage(static_cast<Mode>(state.range(0)));
    // ru_maxrss is the process's high-water mark, in kilobytes on Linux, and never falls: a later
    // mode reports at least the peak of an earlier one in the same run.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_PrintPageAt600Dpi)
    ->ArgName("mode")
    ->Arg(kHorizontal)
    ->Arg(kGeocentric)
    ->Arg(kHeliocentric)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
