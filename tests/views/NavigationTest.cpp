/*
 * Drives the geocentric and heliocentric navigation panes through their handlers and window
 * messages, and checks the date, step, tick and zoom that result. A pane and the rest of the
 * program share g_ProgramState and g_SkyState: the fixture fills them before a test hosts a pane,
 * and the pane writes the moved date and zoom back there. Animation runs on a timer, so it
 * advances only while a test lets the Qt event loop run.
 */
#include "ViewTestSupport.h"

#include "res/ViewsResources.h"
#include "views/common/ViewMessages.h"
#include "views/geocentric/CGeoNavigation.h"
#include "views/heliocentric/CHelioNavigation.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// A pane whose clock stands still at a fixed moment.
template <typename TPane>
class CFixedClockPane : public TPane {
public:
    // Has to differ from the 2024 date in SetUp, or the check that now mode moves the pane to the
    // clock would pass without any move.
    COleDateTime clock{2030, 7, 4, 22, 15, 30};

protected:
    COleDateTime Now() const override { return clock; }
};

class NavigationTest : public GlobalStateFixture {
protected:
    static void SetUpTestSuite() { KpRegisterViewsResources(); }

    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        g_ProgramState.m_nGeoNavDialog = 133;
        g_ProgramState.m_nHelioNavDialog = 140;
        g_ProgramState.m_dtCurrent = COleDateTime(2024, 3, 20, 21, 0, 0);
        g_ProgramState.m_nOldKeyNav = 0;
        g_ProgramState.m_nHelioZoom = 50;
        g_SkyState.m_dLongitude = -13.4;
        g_SkyState.m_dLatitude = 52.5;
        g_SkyState.m_dTimeZone = 1.0;
        g_SkyState.m_bNowMode = 0;
    }
};

using GeoPane = CFixedClockPane<CGeoNavigation>;
using HelioPane = CFixedClockPane<CHelioNavigation>;

TEST_F(NavigationTest, StepListAndTickAgreeFromTheStart)
{
    CViewHost<GeoPane> geo(420, 250);
    // List position 4 is six hours in the geocentric pane; the heliocentric pane below starts at
    // position 3, one hour.
    EXPECT_EQ(geo.view->m_comboStep.GetCurSel(), 4);
    EXPECT_EQ(geo.view->m_dStepSeconds, 21600.0);
    EXPECT_EQ(geo.view->m_dTickSeconds, 21600.0);
    EXPECT_EQ(geo.view->m_dtTime, COleDateTime(2024, 3, 20, 21, 0, 0));
    EXPECT_EQ(geo.view->GetDlgItem(IDC_NAV_NOW)->GetStyle() & WS_VISIBLE, 0u);
    CViewHost<HelioPane> helio(420, 300);
    EXPECT_EQ(helio.view->m_comboStep.GetCurSel(), 3);
    EXPECT_EQ(helio.view->m_dTickSeconds, 3600.0);
}

TEST_F(NavigationTest, StepsApplyTheDateAndClampBeforeSeventeenSixty)
{
    struct Case {
        const char* name;
        COleDateTime start;
        bool forward;
        COleDateTime expected;
    };
    // Each step is the default six hours. Going back from 1760-01-01 03:00 gives 1759-12-31 21:00,
    // which is raised to the start of 1760; going on from 9998-12-31 21:00 gives 03:00 on the next
    // day, which is lowered to midnight.
    const Case cases[] = {
        {"one step on", COleDateTime(2024, 3, 20, 21, 0, 0), true, COleDateTime(2024, 3, 21, 3, 0, 0)},
        {"1760 is left behind", COleDateTime(1760, 1, 1, 0, 0, 0), true, COleDateTime(1760, 1, 1, 6, 0, 0)},
        {"inside 1760 stays", COleDateTime(1760, 5, 1, 12, 0, 0), false, COleDateTime(1760, 5, 1, 6, 0, 0)},
        {"before 1760 is raised", COleDateTime(1760, 1, 1, 3, 0, 0), false, COleDateTime(1760, 1, 1, 0, 0, 0)},
        {"after 9998 is lowered", COleDateTime(9998, 12, 31, 21, 0, 0), true, COleDateTime(9999, 1, 1, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The date must be in place before the pane is created, because the pane takes its
        // starting date from it.
        g_ProgramState.m_dtCurrent = c.start;
        CViewHost<GeoPane> host(420, 250);
        if (c.forward)
            host.view->OnStepForward();
        else
            host.view->OnStepBack();
        EXPECT_EQ(g_ProgramState.m_dtCurrent, c.expected);
        EXPECT_EQ(g_SkyState.m_nYear, c.expected.GetYear());
        EXPECT_EQ(g_SkyState.m_nHour, c.expected.GetHour());
        EXPECT_EQ(host.view->m_dtDate, c.expected);
    }
}

TEST_F(NavigationTest, TypedStepTextKeepsStepAndTick)
{
    CViewHost<GeoPane> host(420, 250);
    // With -1 no list entry is selected, as when the text was typed. The handler then has no step
    // to look up and must keep the old one, which the step forward below confirms by moving six
    // hours.
    host.view->m_comboStep.SetCurSel(-1);
    host.view->OnSelchangeStep();
    EXPECT_EQ(host.view->m_dStepSeconds, 21600.0);
    EXPECT_EQ(host.view->m_dTickSeconds, 21600.0);
    host.view->OnStepForward();
    EXPECT_EQ(g_ProgramState.m_dtCurrent, COleDateTime(2024, 3, 21, 3, 0, 0));
}

TEST_F(NavigationTest, FasterAndSlowerStepTheTick)
{
    struct Case {
        const char* name;
        bool helio;
        int step;
        std::vector<int> presses; // +1 faster, -1 slower
        double tick;
        int sync;
    };
    // The upper limit is tested before the tick is raised, so the result may pass it. The
    // heliocentric pane goes from 604800 to 1209600, still under 2000000, and then to 2419200; the
    // third press finds the limit passed and changes nothing. A press that changes the tick clears
    // m_bSync, while the ignored press at 21600 leaves it at 1.
    const Case cases[] = {
        {"geo faster from 15 s", false, 0, {1, 1}, 15 * 1.5 * 1.5, 0},
        {"geo faster does nothing from 20000 s", false, 4, {1}, 21600, 1},
        {"geo slower never below 1 s", false, 0, {-1, -1, -1, -1, -1, -1, -1, -1}, 1.0, 0},
        {"helio faster doubles", true, 6, {1, 1}, 604800 * 4.0, 0},
        {"helio faster stops at 2000000 s", true, 6, {1, 1, 1}, 604800 * 4.0, 0},
        {"helio slower halves", true, 3, {-1}, 1800, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Just one of the two hosts is filled per case. Both are declared out here because pane
        // points at a view that must outlive the if block.
        std::unique_ptr<CViewHost<GeoPane>> geo;
        std::unique_ptr<CViewHost<HelioPane>> helio;
        CNavigationPane* pane = nullptr;
        if (c.helio) {
            helio = std::make_unique<CViewHost<HelioPane>>(420, 300);
            pane = helio->view;
        } else {
            geo = std::make_unique<CViewHost<GeoPane>>(420, 250);
            pane = geo->view;
        }
        // Selecting an entry from code sends no change notification, so the handler is called by
        // hand.
        pane->m_comboStep.SetCurSel(c.step);
        pane->OnSelchangeStep();
        for (const int p : c.presses)
            p > 0 ? pane->OnFaster() : pane->OnSlower();
        EXPECT_DOUBLE_EQ(pane->m_dTickSeconds, c.tick);
        EXPECT_EQ(pane->m_bSync, c.sync);
    }
}

TEST_F(NavigationTest, MessagesAnimateStopAndFollowTheClock)
{
    CViewHost<GeoPane> host(420, 250);
    GeoPane& pane = *host.view;
    pane.m_comboStep.SetCurSel(1); // one minute a tick
    const COleDateTime started = g_ProgramState.m_dtCurrent;
    pane.OnPlayForward();
    // The first tick comes once the loop gets to the timer, which a slow machine or a sanitizer
    // delays well past the timer's 5 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return g_ProgramState.m_dtCurrent > started; }, 10000));
    pane.SendMessage(WM_KP_GEO_STOP);
    const COleDateTime stopped = g_ProgramState.m_dtCurrent;
    // The wait runs the event loop for several timer periods, so a timer that was still alive
    // would move the date.
    QTest::qWait(30);
    EXPECT_EQ(g_ProgramState.m_dtCurrent, stopped);

    pane.OnNowAnimation();
    EXPECT_EQ(g_SkyState.m_bNowMode, 1);
    EXPECT_EQ(pane.m_dtDate, pane.clock);
    pane.SendMessage(WM_KP_GEO_STOP);
    EXPECT_EQ(g_SkyState.m_bNowMode, 0);

    // Old navigation keys act only while switched on.
    const COleDateTime before = g_ProgramState.m_dtCurrent;
    pane.SendMessage(WM_KP_OLD_KEY_NAV, VK_RIGHT, 2);
    EXPECT_EQ(g_ProgramState.m_dtCurrent, before);
    g_ProgramState.m_nOldKeyNav = 1;
    pane.SendMessage(WM_KP_OLD_KEY_NAV, VK_RIGHT, 2);
    EXPECT_EQ(g_ProgramState.m_dtCurrent, pane.m_dtDate);
    EXPECT_GT(g_ProgramState.m_dtCurrent, before);
}

TEST_F(NavigationTest, ZoomStepsBothWays)
{
    struct Case {
        int from;
        bool closer;
        int to;
    };
    // Results stay within 12 to 250: from 232 a closer step ends at 250, and from 11 even a
    // farther step gives 12. The step grows with the zoom, from 6 at 50 to 29 at 250.
    const Case cases[] = {{50, true, 56},  {232, true, 250}, {240, true, 250}, {11, true, 12},
                          {50, false, 44}, {13, false, 12},  {11, false, 12},  {250, false, 221}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.closer ? " closer" : " farther"));
        EXPECT_EQ(CHelioNavigation::NextZoom(c.from, c.closer), c.to);
    }
}

TEST_F(NavigationTest, DemosStartOnlyForTheirTwoNumbers)
{
    CViewHost<HelioPane> host(420, 300);
    HelioPane& pane = *host.view;
    // A number that is neither 1 nor 2 must leave the zoom and the step as the pane started with
    // them.
    pane.SendMessage(WM_KP_HELIO_DEMO, 7, 0);
    EXPECT_EQ(g_ProgramState.m_nHelioZoom, 50);
    EXPECT_EQ(pane.m_comboStep.GetCurSel(), 3);

    pane.SendMessage(WM_KP_HELIO_DEMO, 2, 0);
    EXPECT_EQ(g_ProgramState.m_nHelioZoom, 11);
    EXPECT_EQ(pane.m_comboStep.GetCurSel(), 6);
    // The demo keeps the day and sets the hour. An exact comparison works because no event loop
    // has run since the message, so no tick has moved the date yet.
    EXPECT_EQ(pane.m_dtDate, COleDateTime(2024, 3, 20, 2, 0, 0));
    pane.SendMessage(WM_KP_HELIO_STOP);

    pane.SendMessage(WM_KP_HELIO_DEMO, 1, 0);
    EXPECT_EQ(g_ProgramState.m_nHelioZoom, 240);
    EXPECT_EQ(pane.m_comboStep.GetCurSel(), 4);
    EXPECT_EQ(pane.m_dtTime.GetHour(), 1);
    QTest::qWait(40);
    pane.SendMessage(WM_KP_HELIO_STOP);
    EXPECT_GT(g_ProgramState.m_dtCurrent, COleDateTime(2024, 3, 20, 1, 0, 0)); // the first ticks went by
}

} // namespace

namespace {

TEST_F(NavigationTest, SyncTakesTheListStepAgainAndZoomKeysNeedTheOldKeys)
{
    CViewHost<HelioPane> host(420, 300);
    HelioPane& pane = *host.view;
    pane.OnFaster();
    EXPECT_EQ(pane.m_dTickSeconds, 7200.0);
    pane.m_bSync = 1;
    // Copies m_bSync into the check box, so that the box and the member agree when the handler
    // runs, even if it reads the controls back.
    pane.UpdateData(FALSE); // the user ticks the box
    pane.OnSync();
    EXPECT_EQ(pane.m_dTickSeconds, 3600.0);

    pane.SendMessage(WM_KP_OLD_KEY_NAV, VK_ADD, 1);
    EXPECT_EQ(g_ProgramState.m_nHelioZoom, 50);
    g_ProgramState.m_nOldKeyNav = 1;
    pane.SendMessage(WM_KP_OLD_KEY_NAV, VK_ADD, 1);
    EXPECT_EQ(g_ProgramState.m_nHelioZoom, 56);
    pane.SendMessage(WM_KP_OLD_KEY_NAV, VK_SUBTRACT, 1);
    // Zooming in and out again doesn't return to the start: 50 goes to 56, and a farther step from
    // 56 gives 49, since each step is sized from the current zoom.
    EXPECT_EQ(g_ProgramState.m_nHelioZoom, 49);
}

} // namespace
