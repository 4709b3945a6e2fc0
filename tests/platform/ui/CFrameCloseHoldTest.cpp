// A frame's close request under a close hold: kept, and carried out from the event loop once the
// last hold ends.

#include "platform/ui/CFrameCloseHold.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/QtBridge.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <string>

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
    // What File > Exit does.
    void Exit() { m_pFrame->SendMessage(WM_CLOSE); }
    // The close's box on the screen, after the event loop has run what was posted; null when none
    // shows.
    static QMessageBox* ShownNotice()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (auto* pBox = qobject_cast<QMessageBox*>(pWidget); pBox != nullptr && pBox->isVisible())
                return pBox;
        return nullptr;
    }
    static void Press(QMessageBox* pBox, const char* text)
    {
        for (QAbstractButton* pButton : pBox->buttons())
            if (pButton->text() == QString::fromUtf8(text))
                pButton->click();
    }

    CFrameWnd* m_pFrame = nullptr;
    HWND m_hFrame = nullptr;
    CWnd m_child;
};

} // namespace

TEST_F(CFrameCloseHoldTest, ACloseUnderHoldsWaitsForTheLastOneAndTheEventLoop)
{
    // A hold that saw no close leaves nothing behind.
    {
        const CFrameCloseHold hold(m_child);
    }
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
    {
        const CFrameCloseHold hold(lone);
    }
    EXPECT_TRUE(::IsWindow(lone.m_hWnd));
    lone.DestroyWindow();
}

TEST_F(CFrameCloseHoldTest, EveryCloseUnderANoticeShowsItsBoxWhichOffersTheStopAndGoesWithTheHold)
{
    std::optional<CFrameCloseHold> hold(std::in_place, m_child, true);
    int nStops = 0;
    int nProgress = 0;
    hold->SetCloseNotice({[&] { return CString("waiting, step ") + CString(std::to_string(++nProgress).c_str()); },
                          "Stop", "Wait", [&] { ++nStops; }});
    EXPECT_EQ(ShownNotice(), nullptr) << "a box before any close";

    // Each close, by the close box or by Exit, whether the box shows or was put away, shows it.
    struct Step {
        const char* name;
        bool bExit; // File > Exit, else the close box
        bool bPutAwayFirst;
    };
    const Step steps[] = {{"the close box", false, false},
                          {"the close box again, the box showing", false, false},
                          {"the close box after Wait", false, true},
                          {"Exit after Wait", true, true},
                          {"Exit, the box showing", true, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.bPutAwayFirst) {
            QMessageBox* pBox = ShownNotice();
            ASSERT_NE(pBox, nullptr);
            Press(pBox, "Wait");
            ASSERT_EQ(ShownNotice(), nullptr);
        }
        if (step.bExit)
            Exit();
        else
            CloseBox();
        QMessageBox* pBox = ShownNotice();
        ASSERT_NE(pBox, nullptr) << "the close showed nothing";
        EXPECT_TRUE(pBox->text().startsWith("waiting, step "));
        EXPECT_TRUE(::IsWindow(m_hFrame));
    }
    EXPECT_EQ(nStops, 0);
    Press(ShownNotice(), "Stop");
    EXPECT_EQ(nStops, 1);

    // The work ends: the box goes with the hold, and the close kept comes.
    hold.reset();
    EXPECT_EQ(ShownNotice(), nullptr);
    EXPECT_FALSE(::IsWindow(m_hFrame));
}

TEST_F(CFrameCloseHoldTest, TheBoxsTextIsRenewedOnlyWhileItShows)
{
    // A slow print holds the frame for minutes with a notice set; its text is asked for only while
    // the box shows, not all through the print.
    CFrameCloseHold hold(m_child, true);
    hold.SetCloseNotice({[] { return CString("waiting"); }, "Stop", "Wait", [] {}});
    const auto* pBox = AfxGetTopWidget(m_pFrame)->findChild<QMessageBox*>(QStringLiteral("closeNotice"));
    ASSERT_NE(pBox, nullptr);
    const auto* pRenew = pBox->findChild<QTimer*>();
    ASSERT_NE(pRenew, nullptr);
    struct Step {
        const char* name;
        bool bClose; // the close box, else Wait
        bool bRenewed;
    };
    const Step steps[] = {{"before any close", false, false},
                          {"shown by a close", true, true},
                          {"put away by Wait", false, false},
                          {"shown again", true, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.bClose)
            CloseBox();
        else if (QMessageBox* pShown = ShownNotice())
            Press(pShown, "Wait");
        ASSERT_EQ(ShownNotice() != nullptr, step.bRenewed);
        EXPECT_EQ(pRenew->isActive(), step.bRenewed);
    }
}
