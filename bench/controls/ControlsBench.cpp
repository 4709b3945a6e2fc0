// The shaded button's face building and repaint, and the toolbar strip's processing.

#include "controls/CProcessedBitmap.h"
#include "controls/CShadedButton.h"
#include "platform/gdi/CDC.h"
#include "res/ControlsResources.h"
#include "res/ResourceIds.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

namespace {

// A 120 x 30 shaded button on a hidden host, as the panes use it.
struct ButtonRig {
    CWnd host;
    CShadedButton button;
    ButtonRig()
    {
        host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0);
        CWnd raw;
        raw.CreateEx(0, "BUTTON", "Faster", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 120, 30), &host, 10);
        button.SubclassWindow(raw.Detach());
    }
    ~ButtonRig() { host.DestroyWindow(); }
};

void BM_ShadedButtonBuildFaces(benchmark::State& state)
{
    ButtonRig rig;
    const int style = static_cast<int>(state.range(0));
    for (auto _ : state)
        rig.button.SetShadeStyle(style, 8, 16, 32, RGB(255, 255, 0));
}
BENCHMARK(BM_ShadedButtonBuildFaces)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);

// One repaint of the face (normal, or hot while pressed): the target stays under 0.2 ms.
void BM_ShadedButtonFaceRepaint(benchmark::State& state)
{
    ButtonRig rig;
    rig.button.SetShadeStyle(static_cast<int>(state.range(0)), 8, 16, 32, RGB(255, 255, 0));
    CDC dc;
    CBitmap bmp;
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateBitmap(120, 30, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bmp);
    const UINT itemState = state.range(1) != 0 ? ODS_SELECTED : 0;
    DRAWITEMSTRUCT dis{ODT_BUTTON,          10, 0, ODA_DRAWENTIRE, itemState, rig.button.m_hWnd, dc.GetSafeHdc(),
                       RECT{0, 0, 120, 30}, 0};
    for (auto _ : state)
        rig.button.DrawItem(&dis);
    dc.SelectObject(old);
}
BENCHMARK(BM_ShadedButtonFaceRepaint)->ArgsProduct({{1, 2, 3, 4, 5, 6, 7, 8}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_ToolbarStripProcessing(benchmark::State& state)
{
    KpRegisterControlsResources();
    for (auto _ : state) {
        CProcessedBitmap disabled(0xFFFFFF), normal(0xFFFFFF);
        disabled.LoadBitmap(IDB_TOOLBAR_TRUECOLOR);
        normal.LoadBitmap(IDB_TOOLBAR_TRUECOLOR);
        benchmark::DoNotOptimize(disabled.MakeDisabledImage(RGB(255, 0, 255)));
        benchmark::DoNotOptimize(normal.MakeNormalImage(RGB(255, 0, 255)));
    }
}
BENCHMARK(BM_ToolbarStripProcessing)->Unit(benchmark::kMillisecond);

} // namespace

// Windows need the toolkit's application object, made here and not in a function-local static:
// it must go before the toolkit's own thread storage does, which a static's destructor at exit
// would find gone. The benchmarks run headless unless the caller chose a platform.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
