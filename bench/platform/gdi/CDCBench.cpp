// One frame of a sky drawing in a memory context: fill 1280 x 1024, 11,000 one-pixel stars,
// 2,000 small ellipses and 800 line segments, then one copy to another context; text labels; and
// one printed page.

#include "platform/gdi/CClientDC.h"
#include "platform/gdi/CDC.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Star {
    int x, y;
    COLORREF c;
};

// Fixed pseudo-random positions, the same every run.
std::vector<Star> MakeStars(int n, unsigned seed)
{
    std::vector<Star> stars;
    unsigned s = seed;
    auto next = [&] {
        s = s * 1103515245u + 12345u;
        return (s >> 8) & 0xFFFF;
    };
    for (int i = 0; i < n; ++i)
        stars.push_back(Star{static_cast<int>(next() % 1280), static_cast<int>(next() % 1024),
                             RGB(next() & 0xFF, next() & 0xFF, 255)});
    return stars;
}

void EnsureApplication()
{
    if (!QGuiApplication::instance()) {
        static int argc = 1;
        static char arg0[] = "bench";
        static char* argv[] = {arg0, nullptr};
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Never destroyed: the benchmark library ends the process after the fonts are gone.
        new QGuiApplication(argc, argv);
    }
}

void BM_SkyFrame(benchmark::State& state)
{
    EnsureApplication();
    CClientDC screen(nullptr);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&screen, 1280, 1024);
    CBitmap* pOld = mem.SelectObject(&bmp);
    CDC out;
    out.CreateCompatibleDC(&screen);
    CBitmap outBmp;
    outBmp.CreateCompatibleBitmap(&screen, 1280, 1024);
    CBitmap* pOutOld = out.SelectObject(&outBmp);

    const auto stars = MakeStars(11000, 1);
    const auto discs = MakeStars(2000, 2);
    const auto lines = MakeStars(1600, 3);
    CPen pen(PS_SOLID, 1, RGB(255, 255, 0));
    CBrush brush(RGB(255, 255, 0));
    CPen linePen(PS_SOLID, 1, RGB(0, 128, 255));

    for (auto _ : state) {
        mem.FillSolidRect(0, 0, 1280, 1024, RGB(0, 0, 0));
        for (const Star& s : stars)
            mem.SetPixel(s.x, s.y, s.c);
        CPen* pPen = mem.SelectObject(&pen);
        CBrush* pBrush = mem.SelectObject(&brush);
        for (const Star& d : discs)
            mem.Ellipse(d.x - 3, d.y - 3, d.x + 3, d.y + 3);
        mem.SelectObject(&linePen);
        for (size_t i = 0; i + 1 < lines.size(); i += 2) {
            mem.MoveTo(lines[i].x, lines[i].y);
            mem.LineTo(lines[i].x + (lines[i + 1].x % 200) - 100, lines[i].y + (lines[i + 1].y % 200) - 100);
        }
        mem.SelectObject(pPen);
        mem.SelectObject(pBrush);
        out.BitBlt(0, 0, 1280, 1024, &mem, 0, 0, SRCCOPY);
        benchmark::DoNotOptimize(out.GetPixel(0, 0));
    }
    mem.SelectObject(pOld);
    out.SelectObject(pOutOld);
}
BENCHMARK(BM_SkyFrame)->Unit(benchmark::kMillisecond);

// A data pane's worth of labels: 200 opaque texts in a 16-pixel font.
void BM_TextLabels(benchmark::State& state)
{
    EnsureApplication();
    CClientDC screen(nullptr);
    RegisterProgramFonts();
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&screen, 530, 247);
    CBitmap* pOld = mem.SelectObject(&bmp);
    LOGFONT lf{};
    lf.lfHeight = 16;
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOldFont = mem.SelectObject(&font);
    mem.SetTextColor(RGB(240, 240, 240));
    mem.SetBkColor(RGB(0, 0, 0));
    for (auto _ : state)
        for (int i = 0; i < 200; ++i)
            mem.TextOut((i % 5) * 100, (i / 5) * 6, CString("12h 34m 56s"));
    mem.SelectObject(pOldFont);
    mem.SelectObject(pOld);
}
BENCHMARK(BM_TextLabels)->Unit(benchmark::kMillisecond);

// One A4 page at 600 dpi printed to a PDF file: the time of the whole job and the process's peak
// resident memory (the page image alone is about 140 MB).
void BM_PrintA4Page600Dpi(benchmark::State& state)
{
    EnsureApplication();
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("page.pdf")).toStdString();
    DEVMODE dm{};
    dm.dmFields = DM_PAPERSIZE | DM_PRINTQUALITY;
    dm.dmPaperSize = DMPAPER_A4;
    dm.dmPrintQuality = 600;
    for (auto _ : state) {
        CDC dc;
        if (!dc.CreateDC(nullptr, nullptr, path.c_str(), &dm) || dc.StartDoc("bench") <= 0 || dc.StartPage() <= 0) {
            state.SkipWithError("the print job could not start");
            break;
        }
        const int w = dc.GetDeviceCaps(HORZRES), h = dc.GetDeviceCaps(VERTRES);
        dc.Ellipse(w / 10, h / 10, w * 9 / 10, h * 9 / 10);
        dc.TextOut(w / 2, h / 2, "Kovra Planetarium");
        if (dc.EndPage() <= 0 || dc.EndDoc() <= 0) {
            state.SkipWithError("the print job failed");
            break;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_PrintA4Page600Dpi)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
