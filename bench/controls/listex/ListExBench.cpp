// The extended list with the star table's 11,043 rows: filling and sorting by a text column
// (target under 50 ms), and repainting one scrolled page (target under 5 ms).

#include "controls/listex/CListCtrlEx.h"

#include "platform/ui/QtBridge.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 11043;

QApplication& App()
{
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // static like the object itself.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    // Must come before the constructor, which reads the variable. The last argument 0 keeps a
    // platform the caller has already chosen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Never destroyed: Qt's own statics are gone by the time static destructors would run.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// The rows' names, a stand-in for the catalogue's: pseudo-random, so the sort has work to do.
const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        unsigned x = 12345;
        for (int i = 0; i < kRows; ++i) {
            // Unsigned arithmetic wraps, which the generator relies on. The shift drops the low
            // bits, which repeat with short periods. The row index at the end makes every name
            // unique, so the sort meets no ties: row 0 gets x = 3554416254, hence "HD 84438 0".
            x = x * 1103515245u + 12345u;
            v.push_back("HD " + std::to_string((x >> 8) % 300000) + " " + std::to_string(i));
        }
        return v;
    }();
    return names;
}

struct Fixture {
    CWnd parent;
    CListCtrlEx list;
    Fixture()
    {
        // Widgets cannot exist without the application object, so this precedes the first window.
        App();
        parent.CreateEx(0, nullptr, "bench", WS_POPUP, CRect(0, 0, 600, 400), nullptr, 0);
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 600, 400), &parent, 1);
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 160);
        list.InsertColumn(1, "Mag", LVCFMT_RIGHT, 60);
        list.InsertColumn(2, "RA", LVCFMT_RIGHT, 90);
    }
    void FillRows()
    {
        // Redrawing is off during the fill, so the inserts are not each followed by a repaint; it
        // must be turned on again below.
        list.SetRedraw(FALSE);
        const auto& names = Names();
        LVITEM it{};
        for (int i = 0; i < kRows; ++i) {
            it.mask = LVIF_TEXT | LVIF_PARAM;
            it.iItem = i;
            it.iSubItem = 0;
            it.pszText = const_cast<LPSTR>(names[static_cast<size_t>(i)].c_str());
            // The row's original index, which stays with the row when sorting moves it.
            // CompareNames receives these values and looks the names up by them.
            it.lParam = i;
            list.InsertItem(&it);
            list.SetItemText(i, 1, "4.5");
        }
        list.SetRedraw(TRUE);
    }
};

// Orders two rows by their lParam indices into Names(), not by their present positions. The
// comparison is bytewise, so "HD 10 ..." comes before "HD 9 ..."; a negative direction reverses
// the order.
int CompareNames(LPARAM a, LPARAM b, LPARAM direction)
{
    const int r = std::strcmp(Names()[static_cast<size_t>(a)].c_str(), Names()[static_cast<size_t>(b)].c_str());
    return direction < 0 ? -r : r;
}

void BM_FillAndSortByText(benchmark::State& state)
{
    for (auto _ : state) {
        // Building and destroying the windows is untimed; each pass fills an empty list.
        state.PauseTiming();
        auto f = std::make_unique<Fixture>();
        state.ResumeTiming();
        f->FillRows();
        f->list.SortItems(CompareNames, 1);
        benchmark::DoNotOptimize(f->list.GetItemCount());
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillAndSortByText)->Unit(benchmark::kMillisecond);

// The sort alone, both directions in turn.
void BM_SortByText(benchmark::State& state)
{
    Fixture f;
    f.FillRows();
    LPARAM direction = 1;
    for (auto _ : state) {
        f.list.SortItems(CompareNames, static_cast<DWORD_PTR>(direction));
        // After the first pass every sort starts from rows in exactly the opposite order.
        direction = -direction;
    }
}
BENCHMARK(BM_SortByText)->Unit(benchmark::kMillisecond);

void BM_ScrollOnePageAndRepaint(benchmark::State& state)
{
    Fixture f;
    f.FillRows();
    QWidget* w = AfxGetWidget(&f.list);
    // An untimed first grab, so that work done only for the first painting stays out of the
    // figures.
    w->grab();
    bool down = true;
    for (auto _ : state) {
        // Paging down and up in turn keeps the list near its top however many passes run, so it
        // never gets stuck at the end with nothing to scroll.
        f.list.SendMessage(WM_VSCROLL, down ? SB_PAGEDOWN : SB_PAGEUP, 0);
        down = !down;
        benchmark::DoNotOptimize(w->grab());
    }
}
BENCHMARK(BM_ScrollOnePageAndRepaint)->Unit(benchmark::kMillisecond);

} // namespace
