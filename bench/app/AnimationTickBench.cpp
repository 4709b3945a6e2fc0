// One tick of the horizontal mode's fastest animation in the program's own 1280 x 1024 frame,
// through the window's paint path: the timer message to the navigation pane, the recompute, the
// splitters and panes painting their windows' surfaces, and the toolkit drawing those into the
// frame's backing store. CPU time is the whole process's, the toolkit's helper threads included.
#include "app/CKovraPlanetariumApp.h"
#include "app/CKovraPlanetariumView.h"
#include "app/CMainFrame.h"
#include "astro/CProgramState.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/sys/DataPaths.h"
#include "platform/ui/CCreateContext.h"
#include "res/ProgramResources.h"
#include "res/ResourceIds.h"
#include "views/horizontal/CHoriNavigation.h"
#include "views/horizontal/CHorizontalView.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The frame's own timers (start-up chain, music, usage) stay unarmed: only the animation runs.
class CBenchFrame : public CMainFrame {
protected:
    void ArmTimer(UINT_PTR, UINT) override {}
};

// The program in its horizontal mode, on the toolkit's offscreen platform, with settings of its
// own: the online services on a closed loopback port, no sound.
class Program {
public:
    Program()
    {
        char folder[] = "/tmp/kp_bench_app_XXXXXX";
        if (mkdtemp(folder) == nullptr)
            std::abort();
        m_folder = folder;
        setenv("KP_CONFIG_HOME", folder, 1);
        setenv("KP_DATA_HOME", folder, 1);
        setenv("KP_PROGRAM_DATA", KP_BENCH_PROGRAM_DATA, 0);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        std::ofstream(m_folder + "/KovraPlanetarium.ini")
            << "[Setup]\nServerHost=127.0.0.1\nServerPort=9\nAudioDevice=null\n";
        static int argc = 1;
        static char name[] = "bench_app";
        static char* argv[] = {name, nullptr};
        // Never destroyed: tearing the toolkit down after its thread storage is gone crashes at exit.
        new QApplication(argc, argv);
        KpRegisterProgramResources();
        LaInit(GetProgramDataPath("kovraplanetarium.la"), "KOVRAP", 0x0409);

        m_pFrame = new CBenchFrame;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CKovraPlanetariumView);
        if (!m_pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW, nullptr, &context))
            std::abort();
        m_app.m_pMainWnd = m_pFrame;
        m_pFrame->SendMessage(WM_TIMER, CMainFrame::kStartTimer, 0);
        m_pFrame->SendMessage(WM_TIMER, CMainFrame::kLoaderTimer, 0);
        m_pFrame->SwitchMode(3);
        m_pFrame->MoveWindow(0, 0, 1280, 1024);
        m_pFrame->ShowWindow(SW_SHOW);
        QCoreApplication::processEvents();
        auto* pMode = dynamic_cast<CHorizontalView*>(m_pFrame->m_pModeView);
        m_pNav = pMode != nullptr ? dynamic_cast<CHoriNavigation*>(pMode->m_wndPaneSplitter.GetPane(0, 0)) : nullptr;
        if (m_pNav == nullptr)
            std::abort();
        // A fixed evening, then ">": the animation's timer is armed, but only the benchmark ticks.
        m_pNav->m_dtDate.SetDateTime(2024, 1, 15, 23, 0, 0);
        m_pNav->m_dtTime = m_pNav->m_dtDate;
        m_pNav->UpdateData(FALSE);
        m_pNav->OnPlayForward();
        QCoreApplication::processEvents();
    }

    // One timer tick as the event loop delivers it, then the paints it asked for. The program
    // paints at most once a screen refresh, so several ticks may share one paint; here every tick
    // is painted at once, the most a tick can cost.
    void Tick()
    {
        m_pNav->SendMessage(WM_TIMER, CHoriNavigation::kAnimationTimer, 0);
        m_pFrame->UpdateWindow();
        QCoreApplication::sendPostedEvents();
    }

private:
    CKovraPlanetariumApp m_app;
    std::string m_folder;
    CBenchFrame* m_pFrame = nullptr;
    CHoriNavigation* m_pNav = nullptr;
};

void BM_HorizontalAnimationTickInFrame(benchmark::State& state)
{
    static Program program;
    for (auto _ : state)
        program.Tick();
    state.counters["stars"] = g_ProgramState.m_nStarsShown;
}
BENCHMARK(BM_HorizontalAnimationTickInFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

} // namespace
