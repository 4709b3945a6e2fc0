#pragma once

// What the view benchmarks share: the toolkit on its offscreen platform, the sky of a scene with
// the whole catalogue computed, and a pane: a window holding one view with a 32-bit memory
// context to paint it into.

#include "astro/CAstroEngine.h"
#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CWnd.h"
#include "res/ViewsResources.h"

#include <QApplication>

#include <cstdlib>

namespace viewbench {

inline void EnsureApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "bench_views";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Never destroyed: tearing the toolkit down after its thread storage is gone crashes at exit.
    new QApplication(argc, argv);
}

/// A local evening over Berlin, every layer of the charts on, the stars to a magnitude limit.
struct Scene {
    int month;
    int day;
    int hour;
    double magLimit;
};
/// A clear winter night with every catalogue record shown.
inline constexpr Scene kWinterNight{1, 15, 23, 20.0};
/// The equinox evening with the catalogue within magnitude 6.7, as a running program has it.
inline constexpr Scene kEquinoxEvening{3, 20, 21, 6.7};

inline void PrepareScene(const Scene& scene)
{
    EnsureApplication();
    static bool registered = false;
    if (!registered) {
        registered = true;
        KpRegisterViewsResources();
        g_ProgramState.m_Catalogue.InitCatalogue();
    }
    CProgramState& ps = g_ProgramState;
    ps.m_Catalogue.ApplyMagLimit(scene.magLimit);
    ps.m_nSelStar = ps.m_nSelMessier = ps.m_nSelPlanet = -1;
    ps.m_nStarColor = 1;
    ps.m_bEcliptic = ps.m_bAziGrid = ps.m_bEquGrid = 1;
    ps.m_nShowConst = 1;
    ps.m_nStarsAlways = 0;
    ps.m_nNoStars = 0;
    ps.m_nEastWestSign = 1;
    ps.m_nPlanetMode = 0;
    ps.m_nHelioZoom = 50;
    ps.m_bHoriAnimating = 0;
    CSkyState& sky = g_SkyState;
    sky.m_nYear = 2024;
    sky.m_nMonth = scene.month;
    sky.m_nDay = scene.day;
    sky.m_nHour = scene.hour;
    sky.m_nMinute = 0;
    sky.m_dSecond = 0.0;
    sky.m_dLongitude = -13.4;
    sky.m_dLatitude = 52.5;
    sky.m_dTimeZone = 1.0;
    CAstroEngine().ComputeAll(g_SkyState);
}

/// A window holding one view of the given size, and a 32-bit memory context of that size.
template <typename TView>
struct Pane {
    Pane(int width, int height)
    {
        host.CreateEx(0, nullptr, "bench", WS_POPUP, CRect(0, 0, width, height), nullptr, 0);
        view = new TView;
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &host, AFX_IDW_PANE_FIRST,
                     nullptr);
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(width, height, 1, 32, nullptr);
        previous = dc.SelectObject(&bitmap);
    }
    ~Pane()
    {
        dc.SelectObject(previous);
        host.DestroyWindow();
    }
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;
    void Paint()
    {
        view->OnPrepareDC(&dc);
        view->OnDraw(&dc);
    }
    CWnd host;
    TView* view = nullptr;
    CDC dc;
    CBitmap bitmap;
    CBitmap* previous = nullptr;
};

} // namespace viewbench
