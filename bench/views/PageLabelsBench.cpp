// Placing and printing the body names of a printed page: n bodies crowded into one corner of an
// A4 page at 300 dpi, in the pages' text font, so that most names find no place beside their own
// bodies. Each iteration places the names afresh.
#include "ViewBenchSupport.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "views/printing/CPageLabels.h"
#include "views/printing/CPageTools.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iterator>
#include <string>

namespace {

constexpr int kDpi = 300;

// A started A4 portrait page at 300 dpi, written to a PDF file when it ends.
class CBenchPage {
public:
    CBenchPage()
    {
        viewbench::EnsureApplication();
        const char* dir = std::getenv("KP_PRINT_BENCH_DIR");
        const std::string path = std::string(dir ? dir : "/tmp") + "/kp_labels_bench.pdf";
        DEVMODE dm{};
        dm.dmFields = DM_ORIENTATION | DM_PRINTQUALITY | DM_PAPERSIZE;
        dm.dmOrientation = DMORIENT_PORTRAIT;
        dm.dmPrintQuality = kDpi;
        dm.dmPaperSize = DMPAPER_A4;
        m_bOk = dc.CreateDC(nullptr, nullptr, path.c_str(), &dm) != FALSE;
        dc.m_bPrinting = TRUE;
        DOCINFO di{};
        di.cbSize = 20;
        m_bOk = m_bOk && dc.StartDoc(&di) > 0 && dc.StartPage() > 0;
    }
    ~CBenchPage()
    {
        if (m_bOk) {
            dc.EndPage();
            dc.EndDoc();
        }
        dc.DeleteDC();
    }
    CBenchPage(const CBenchPage&) = delete;
    CBenchPage& operator=(const CBenchPage&) = delete;

    CDC dc;
    bool m_bOk = false;
};

void BM_PrintNamesCrowdedInACorner(benchmark::State& state)
{
    CBenchPage page;
    if (!page.m_bOk) {
        state.SkipWithError("no PDF page");
        return;
    }
    CPageTools tools(&page.dc);
    page.dc.SelectObject(tools.MakeFont("Arial", 16, 700));
    const int n = static_cast<int>(state.range(0));
    const double s = kDpi / 96.0;
    const int radius = static_cast<int>(4 * s);
    const int right = page.dc.GetDeviceCaps(HORZRES);
    const char* names[] = {"Sun", "Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Moon"};
    for (auto _ : state) {
        CPageLabels labels(&page.dc, tools.Px(2));
        // Discs a little more than a disc apart, four to a row, in the top right corner.
        for (int i = 0; i < n; ++i) {
            const CPoint at(right - 3 * radius - (i % 4) * 3 * radius, 3 * radius + (i / 4) * 3 * radius);
            labels.AddDisc(at, radius);
            labels.AddName(names[i % std::size(names)],
                           CPoint(static_cast<int>(at.x + 9 * s), static_cast<int>(at.y - 9 * s)), at, radius);
        }
        labels.PrintNames();
        benchmark::DoNotOptimize(labels.m_Names.data());
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_PrintNamesCrowdedInACorner)
    ->ArgName("names")
    ->Arg(11)
    ->Arg(22)
    ->Arg(44)
    ->Arg(88)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
