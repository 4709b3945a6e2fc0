/*
 * Drives a credits control bound to a real child window and checks its star field, scrolling text,
 * painting and click. The fixture makes a popup host and seeds the random generator; Bind creates
 * a static child and passes its handle to the control. Tests then call RenderFrame and read pixels
 * from the frame DC. The order counts: the seed and star speed come before Bind, while stars and
 * scroll position are placed after it.
 */
#include "controls/CCreditsStatic.h"

#include "platform/core/KpRand.h"
#include "platform/gdi/GdiApi.h"
#include "platform/sys/CProfileStore.h"
#include "platform/sys/ServerHost.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/QtBridge.h"
#include "tests/common/UserFolderFixture.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Lets a test place stars and the scroll position.
class CTestCredits : public CCreditsStatic {
public:
    Star& StarAt(int i) { return m_stars[i]; }
    void SetScrollPos(int y) { m_nScrollPos = y; }
    // Call this after Bind, because binding fills the array with random stars.
    void HideStars()
    {
        for (Star& s : m_stars)
            s = Star{-512, 0, -200}; // projects far left of the window
    }
};

class CCreditsStaticTest : public UserFolderFixture {
protected:
    void SetUp() override
    {
        UserFolderFixture::SetUp();
        // A failed ASSERT in the base class just returns from that function, so the failure has to
        // be looked up here before windows are made.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
        host.ShowWindow(SW_SHOW);
        KpSRand(99);
    }
    void TearDown() override
    {
        // Hooks set by a test capture a local vector by reference, which is gone by now.
        SetShellOpenHook({});
        host.DestroyWindow();
        UserFolderFixture::TearDown();
    }

    void Bind(CTestCredits& c)
    {
        // Detach takes the handle away from raw, whose destructor would otherwise destroy the
        // window that c is about to own.
        CWnd raw;
        ASSERT_TRUE(
            raw.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, CRect(10, 10, 210, 130), &host, 1015));
        ASSERT_TRUE(c.SubclassWindow(raw.Detach()));
    }

    // The brightest grey of the frame.
    static int Brightest(CDC* pDC)
    {
        // Reading the red channel is enough because the frame is grey; a black frame gives 0.
        int best = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 200; ++x)
                best = std::max(best, static_cast<int>(GetRValue(pDC->GetPixel(x, y))));
        return best;
    }

    CWnd host;
};

} // namespace

TEST_F(CCreditsStaticTest, CalibrationRaisesTheStepForASlowFirstFrameUpToAFactorOfFour)
{
    struct Row {
        DWORD ms;
        int step;
    };
    // The rows fit 4 * ms / 50, never below 4: 80 ms gives 6.4 and so 6, 200 ms gives 16, and 5000
    // ms stays at that limit.
    for (const Row& r : {Row{10, 4}, Row{50, 4}, Row{80, 6}, Row{100, 8}, Row{200, 16}, Row{5000, 16}}) {
        SCOPED_TRACE(r.ms);
        EXPECT_EQ(CCreditsStatic::CalibratedStep(4, r.ms), r.step);
    }
}

TEST_F(CCreditsStaticTest, BindingSeedsTheStarsAndStartsBelowTheBottomEdge)
{
    CTestCredits credits;
    credits.SetScrollStep(4);
    credits.SetStarSpeed(25);
    credits.AddLine("Kovra Planetarium");
    Bind(credits);
    ASSERT_NE(credits.GetFrameDC(), nullptr);
    EXPECT_EQ(credits.GetScrollPos(), 120 - 4);
    for (int i = 0; i < CCreditsStatic::kStarCount; ++i) {
        const auto& s = credits.GetStar(i);
        // The lower bound -281 is -256 less the star speed 25, which leaves room for one step past
        // -256.
        ASSERT_TRUE(s.x >= -512 && s.x <= 512 && s.y >= -512 && s.y <= 512 && s.z >= -281 && s.z <= 256);
    }
    // The same seed gives the same field.
    KpSRand(99);
    CTestCredits again;
    again.SetStarSpeed(25);
    CRect rc(10, 10, 210, 130);
    CWnd raw;
    ASSERT_TRUE(raw.CreateEx(0, "STATIC", "", WS_CHILD | SS_BLACKFRAME, rc, &host, 1016));
    ASSERT_TRUE(again.SubclassWindow(raw.Detach()));
    EXPECT_EQ(again.GetStar(42).x, credits.GetStar(42).x);
    EXPECT_EQ(again.GetStar(42).z, credits.GetStar(42).z);
}

TEST_F(CCreditsStaticTest, StarsWrapInDepthAndAreSkippedOutsideTheWindow)
{
    CTestCredits credits;
    credits.SetStarSpeed(25);
    Bind(credits);
    credits.HideStars();
    credits.StarAt(0) = {0, 0, 255};
    // Twenty steps of 25 bring the star from 255 to -245; the next would reach -270, so it must
    // wrap to 255.
    for (int i = 0; i < 21; ++i)
        credits.RenderFrame();
    EXPECT_EQ(credits.GetStar(0).z, 255);
    // Only star 0 is in view now: nothing else lights the left edge column.
    credits.RenderFrame();
    // A hidden star that was clamped to the edge instead of skipped would light this column.
    for (int y = 0; y < 120; ++y)
        ASSERT_EQ(credits.GetFrameDC()->GetPixel(0, y), RGB(0, 0, 0)) << y;
}

TEST_F(CCreditsStaticTest, LinesFadeTowardTheTopAndRestartFromTheBottom)
{
    CTestCredits credits;
    credits.AddLine("MMMMMMMM");
    Bind(credits);
    credits.HideStars();
    credits.SetScrollPos(60);
    credits.RenderFrame();
    const int dim = Brightest(credits.GetFrameDC());
    EXPECT_GT(dim, 0);
    EXPECT_LE(dim, 60 + 40); // drawn in grey 60, lit only by the perspective's OR of rows
    credits.SetScrollPos(0);
    credits.RenderFrame(); // the last line at the top: back to the bottom edge
    EXPECT_EQ(credits.GetScrollPos(), 120 - credits.GetScrollStep());
    credits.SetScrollPos(-5);
    credits.RenderFrame();
    EXPECT_EQ(Brightest(credits.GetFrameDC()), 0);
}

TEST_F(CCreditsStaticTest, ClickOpensTheConfiguredServerOverHttpOnly)
{
    CTestCredits credits;
    Bind(credits);
    std::vector<std::string> opened;
    SetShellOpenHook([&opened](const std::string& a) { opened.push_back(a); });
    AfxGetProfileStore().WriteProfileString(kSetupSection, kServerHostEntry, "stars.example.org");
    credits.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    // The entry changes without a new Bind, so the click has to read it afresh. This host holds a
    // slash, a question mark and an at sign, and the click must open nothing.
    AfxGetProfileStore().WriteProfileString(kSetupSection, kServerHostEntry, "evil.example/x?@y");
    credits.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_EQ(opened, (std::vector<std::string>{"http://stars.example.org"}));
}

TEST_F(CCreditsStaticTest, PaintShowsTheCurrentFrame)
{
    CTestCredits credits;
    Bind(credits);
    credits.HideStars();
    credits.RenderFrame();
    const QImage shown = AfxGetWidget(&credits)->grab().toImage();
    // The mask drops the alpha byte that QImage::pixel returns above the colour.
    EXPECT_EQ(shown.pixel(100, 60) & 0xFFFFFF, 0u); // black sky
}
