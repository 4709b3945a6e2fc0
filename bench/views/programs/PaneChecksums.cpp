// Prints a checksum of every pane's pixels over a table of scenes with the whole catalogue, one
// line per scene, pane, size and way of painting (into a bitmap once and twice, through the window). Two builds paint
// alike when their outputs are equal:
//   pane_checksums > a.txt; (other build) pane_checksums > b.txt; diff a.txt b.txt
#include "../ViewBenchSupport.h"

#include "views/common/CMoonView.h"
#include "views/geocentric/CGeoDaten.h"
#include "views/geocentric/CGeoView.h"
#include "views/heliocentric/CHelioDaten.h"
#include "views/heliocentric/CHelioView.h"
#include "views/horizontal/CHoriDaten.h"
#include "views/horizontal/CHoriView.h"
#include "platform/ui/QtBridge.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <functional>

namespace {

using viewbench::Pane;

// FNV-1a over the pixels, row by row: paints 1 and 2 into a bitmap, paint 3 through the view's
// window as the screen shows it.
template <typename TView>
std::uint64_t Checksum(int width, int height, int paints)
{
    // Each call builds its own pane, so no bitmap content from an earlier size or paint count can
    // leak into this checksum.
    Pane<TView> pane(width, height);
    QImage shown;
    if (paints < 3) {
        // With paints at 2 the second pass draws over the first in the same bitmap, which shows up
        // drawing that depends on what was already there.
        for (int i = 0; i < paints; ++i)
            pane.Paint();
    } else {
        pane.host.ShowWindow(SW_SHOW);
        // Marks the whole client area, so that UpdateWindow paints it at once instead of leaving
        // it to a message loop, which this program never runs.
        pane.view->Invalidate(FALSE);
        pane.view->UpdateWindow();
        shown = AfxGetWidget(pane.view)->grab().toImage();
    }
    std::uint64_t h = 1469598103934665603ULL;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A null image means the pixels come from the pane's own bitmap. Both sources end up
            // as a COLORREF, so the same colour hashes alike whichever way it was painted.
            const QRgb p = shown.isNull() ? 0 : shown.pixel(x, y);
            const COLORREF c = shown.isNull() ? pane.dc.GetPixel(x, y) : RGB(qRed(p), qGreen(p), qBlue(p));
            // Bytes go in from the lowest up: red, green, blue, then the top byte, which is 0 for
            // an RGB value but still costs a multiplication. Changing this order changes every
            // printed checksum.
            for (int b = 0; b < 4; ++b) {
                h ^= (c >> (8 * b)) & 0xFF;
                h *= 1099511628211ULL;
            }
        }
    return h;
}

struct Size {
    int width;
    int height;
};

// One row per view class. The std::function hides which Checksum instance it holds, so panes of
// unrelated types fit in one array.
struct PaneKind {
    const char* name;
    std::function<std::uint64_t(int, int, int)> checksum;
    // Refers to an array it does not own. The braces in main keep that array alive as long as the
    // row itself; a copy of the row must not outlive the original.
    std::initializer_list<Size> sizes;
};

// A scene plus the program settings that differ from it; tweak runs after the scene is prepared,
// so its values win.
struct SceneRow {
    const char* name;
    viewbench::Scene scene;
    std::function<void(CProgramState&)> tweak;
};

} // namespace

// Runs 7 scenes over 17 pane sizes with 3 ways of painting, which gives 357 lines in a fixed
// order, so two outputs can be compared line by line.
int main()
{
    const SceneRow scenes[] = {
        {"winter night", viewbench::kWinterNight, [](CProgramState&) {}},
        {"equinox evening", viewbench::kEquinoxEvening, [](CProgramState&) {}},
        {"afternoon, stars always", {6, 21, 15, 20.0}, [](CProgramState& ps) { ps.m_nStarsAlways = 1; }},
        {"dusk", {9, 23, 19, 20.0}, [](CProgramState&) {}},
        {"white stars, east on the right, north zero", viewbench::kWinterNight,
         [](CProgramState& ps) {
             ps.m_nStarColor = 0;
             ps.m_nEastWestSign = -1;
             ps.m_nNorthZero = 1;
         }},
        {"animating, star selected, planet symbols", viewbench::kWinterNight,
         [](CProgramState& ps) {
             ps.m_bHoriAnimating = 1;
             ps.m_nSelStar = 1000;
             ps.m_nSelMessier = 30;
             ps.m_nPlanetMode = 1;
         }},
        {"no grids, no figures", viewbench::kWinterNight,
         [](CProgramState& ps) {
             ps.m_bAziGrid = ps.m_bEquGrid = ps.m_bEcliptic = 0;
             ps.m_nShowConst = 0;
         }},
    };
    const PaneKind panes[] = {
        {"horizontal chart", Checksum<CHoriView>, {{1280, 1024}, {947, 960}, {2560, 1600}, {640, 481}, {400, 900}}},
        {"horizontal data", Checksum<CHoriDaten>, {{313, 163}, {251, 140}}},
        {"moon", Checksum<CMoonView>, {{313, 140}, {420, 247}}},
        {"geocentric chart", Checksum<CGeoView>, {{1280, 1024}, {1272, 680}, {2560, 1600}}},
        {"geocentric data", Checksum<CGeoDaten>, {{530, 247}}},
        {"heliocentric chart", Checksum<CHelioView>, {{1280, 1024}, {1000, 900}, {2560, 1600}}},
        {"heliocentric data", Checksum<CHelioDaten>, {{313, 163}}},
    };
    for (const SceneRow& s : scenes)
        for (const PaneKind& p : panes)
            for (const Size& size : p.sizes)
                for (const int paints : {1, 2, 3}) {
                    // Repeated before every single checksum, not once per scene, so that settings
                    // changed while painting are set up again for the next line.
                    viewbench::PrepareScene(s.scene);
                    // Has to stand before the tweak: one scene sets this to 1, and clearing it
                    // here keeps that value from reaching the scenes after it.
                    g_ProgramState.m_nNorthZero = 0;
                    s.tweak(g_ProgramState);
                    std::printf("%-44s %-20s %4d x %4d, paint %d: %016llx\n", s.name, p.name, size.width, size.height,
                                paints, static_cast<unsigned long long>(p.checksum(size.width, size.height, paints)));
                }
    return 0;
}
