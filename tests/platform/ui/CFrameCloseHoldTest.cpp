// A frame's close request under a close hold: kept, and carried out from the event loop once the
// last hold ends.

#include "platform/ui/CFrameCloseHold.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/QtBridge.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWidget>

#include <optional>

namespace {

class CFrameCloseHoldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
        m_hFrame = m_pFrame->m_hWnd;
        ASSERT_TRUE(m_child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), m_pFrame, 1));
        m_pFrame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        if (::IsWindow(m_hFrame))
            m_pFrame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // What the window manager's close box asks of the toolkit.
    void CloseBox() { AfxGetTopWidget(m_pFrame)->close(); }

    CFrameWnd* m_pFrame = nullptr;
    HWND m_hFrame = nullptr;
    CWnd m_child;
};

} // namespace

TEST_F(CFrameCloseHoldTest, ACloseUnderHoldsWaitsForTheLastOneAndTheEventLoop)
{
    // A hold that saw no close leaves nothing behind.
    { const CFrameCloseHold hold(m_child); }
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(::IsWindow(m_hFrame));

    std::optional<CFrameCloseHold> outer(std::in_place, m_child); // held through a child window
    {
        const CFrameCloseHold inner(*m_pFrame);
        CloseBox();
        CloseBox();
        EXPECT_TRUE(::IsWindow(m_hFrame));
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(::IsWindow(m_hFrame));
    outer.reset();
    EXPECT_TRUE(::IsWindow(m_hFrame)); // posted: the holder's caller returns first
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(::IsWindow(m_hFrame));
}

TEST_F(CFrameCloseHoldTest, AFrameDestroyedUnderTheHoldIsLeftAlone)
{
    {
        const CFrameCloseHold hold(m_child);
        CloseBox();
        m_pFrame->DestroyWindow(); // by other means than its close request
        ASSERT_FALSE(::IsWindow(m_hFrame));
    }
    QCoreApplication::sendPostedEvents();
    // A window in no frame holds nothing and keeps nothing.
    CWnd lone;
    ASSERT_TRUE(lone.CreateEx(0, nullptr, "lone", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    { const CFrameCloseHold hold(lone); }
    EXPECT_TRUE(::IsWindow(lone.m_hWnd));
    lone.DestroyWindow();
}
