/*
 * Drives a splitter with two live panes through window messages and checks locking, view
 * replacement and painting. SetUp nests the windows: a 400 x 200 host around a splitter of one row
 * and two columns, the moon view left and the time view right. The tests reach the panes through
 * the splitter and read widths, pointers or pixels back.
 */
#include "ViewTestSupport.h"

#include "platform/ui/CWnd.h"
#include "platform/ui/QtBridge.h"
#include "res/ViewsResources.h"
#include "views/common/CFixedSplitterWnd.h"
#include "views/common/CMoonView.h"
#include "views/common/CTimeView.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class SharedPanesTest : public GlobalStateFixture {
protected:
    static void SetUpTestSuite() { KpRegisterViewsResources(); }

    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on
        // half-built windows.
        ASSERT_TRUE(m_Host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 400, 200), nullptr, 0));
        ASSERT_TRUE(m_Splitter.CreateStatic(&m_Host, 1, 2));
        ASSERT_TRUE(m_Splitter.CreateView(0, 0, RUNTIME_CLASS(CMoonView), CSize(300, 200), nullptr));
        ASSERT_TRUE(m_Splitter.CreateView(0, 1, RUNTIME_CLASS(CTimeView), CSize(50, 200), nullptr));
        m_Splitter.MoveWindow(0, 0, 400, 200);
        m_Splitter.RecalcLayout();
        m_Host.ShowWindow(SW_SHOW);
        m_Host.UpdateWindow();
    }
    void TearDown() override
    {
        // The windows go before the base class destroys and rebuilds g_SkyState in place, so no
        // view is left to paint from it.
        m_Host.DestroyWindow();
        GlobalStateFixture::TearDown();
    }

    int FirstColumnWidth() const
    {
        int cur = 0;
        int min = 0;
        m_Splitter.GetColumnInfo(0, cur, min);
        return cur;
    }
    // Presses on the split bar and drags it 40 pixels to the left.
    void DragBar()
    {
        CRect pane;
        m_Splitter.GetPane(0, 0)->GetWindowRect(&pane);
        m_Splitter.ScreenToClient(&pane);
        // The pane's edge is now in the splitter's own coordinates, and 3 pixels past it lies the
        // bar. It is read afresh, so a second drag starts where the bar then stands.
        const int x = pane.right + 3;
        m_Splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, static_cast<LPARAM>(MAKELONG(x, 50)));
        m_Splitter.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, static_cast<LPARAM>(MAKELONG(x - 40, 50)));
        m_Splitter.SendMessage(WM_LBUTTONUP, 0, static_cast<LPARAM>(MAKELONG(x - 40, 50)));
    }

    CWnd m_Host;
    CFixedSplitterWnd m_Splitter;
};

TEST_F(SharedPanesTest, LockedBarsDoNotMoveUnlockedOnesDo)
{
    const int before = FirstColumnWidth();
    m_Splitter.SetLocked(TRUE);
    DragBar();
    EXPECT_EQ(FirstColumnWidth(), before);
    m_Splitter.SetLocked(FALSE);
    DragBar();
    EXPECT_LT(FirstColumnWidth(), before);
}

TEST_F(SharedPanesTest, ReplaceViewRefusesTheClassThePaneShows)
{
    CWnd* pTime = m_Splitter.GetPane(0, 1);
    EXPECT_FALSE(m_Splitter.ReplaceView(0, 1, RUNTIME_CLASS(CTimeView), CSize(50, 200)));
    // An unchanged pointer shows that the refused call kept the old view.
    EXPECT_EQ(m_Splitter.GetPane(0, 1), pTime);
    EXPECT_TRUE(m_Splitter.ReplaceView(0, 1, RUNTIME_CLASS(CMoonView), CSize(50, 200)));
    EXPECT_TRUE(m_Splitter.GetPane(0, 1)->IsKindOf(RUNTIME_CLASS(CMoonView)));
}

TEST_F(SharedPanesTest, MoonPaneShowsTheMoonAndLeavesTheSkyStateAlone)
{
    g_SkyState.m_dRA[BODY_SUN] = 3.0;
    // 15 h less the Sun's 3 h is 12 h: the two stand opposite each other.
    g_SkyState.m_dRA[BODY_MOON] = 15.0; // full
    CWnd* pMoon = m_Splitter.GetPane(0, 0);
    pMoon->Invalidate(FALSE);
    pMoon->UpdateWindow();
    const QImage shown = AfxGetWidget(pMoon)->grab().toImage();
    // The mask drops the alpha byte, so opaque black compares equal to 0.
    EXPECT_NE(shown.pixel(70, 70) & 0xFFFFFF, 0u); // the lit disc
    EXPECT_EQ(shown.pixel(5, 5) & 0xFFFFFF, 0u);   // black around it
    EXPECT_DOUBLE_EQ(g_SkyState.m_dRA[BODY_MOON], 15.0);
}

} // namespace
