/*
 * Checks the intro screen: which picture it picks for a window size and where it puts it, when it
 * starts to accept input, and what it paints before and after being dismissed. The view talks to
 * its frame through the CIntroHost interface, so a recording fake takes the frame's place. Input
 * counts only after the ready timer has fired; the tests send that timer message themselves
 * instead of waiting.
 */
#include "HoriTestSupport.h"

#include "res/HorizontalResources.h"
#include "views/intro/CIntroHost.h"
#include "views/intro/CIntroView.h"

#include <gtest/gtest.h>

namespace {

// The frame side of the intro: records the mode switches.
class CFakeIntroHost : public CIntroHost {
public:
    void SwitchMode(int nMode) override { modes.push_back(nMode); }
    std::vector<int> modes;
};

// The right and bottom edges are excluded, as usual for a CRect, and the search stops at the first
// match.
bool AnyPixelOf(const CCanvas& canvas, const CRect& box, COLORREF colour)
{
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            if (canvas.At(x, y) == colour)
                return true;
    return false;
}

class CIntroViewTest : public HoriStateFixture {
protected:
    static void SetUpTestSuite() { KpRegisterHorizontalResources(); }
};

TEST_F(CIntroViewTest, PictureChoiceByClientSize)
{
    struct Row {
        const char* name;
        int w, h;
        UINT picture;
        CPoint topLeft;
    };
    // The corners for picture 175 fit its 790 x 503 size: x is (w - 790) / 2 and y is (h - 503) /
    // 2 + 5, in integers. Width 701 gives -89 / 2 = -44, and height 600 gives 48 + 5 = 53. A
    // negative x means that the sides are cut off.
    const Row rows[] = {
        {"large", 1151, 751, 174, CPoint(25, 30)},
        {"tall but not wide enough", 1150, 800, 175, CPoint(180, 153)},
        {"701 wide", 701, 600, 175, CPoint(-44, 53)},
        {"700 wide", 700, 600, 175, CPoint(-45, 53)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CPoint p;
        EXPECT_EQ(CIntroView::PictureFor(r.w, r.h, p), r.picture);
        EXPECT_EQ(p.x, r.topLeft.x);
        EXPECT_EQ(p.y, r.topLeft.y);
    }
}

TEST_F(CIntroViewTest, ReadyAfterItsTimerThenAKeyOrClickShowsTheHorizontalMode)
{
    CFakeIntroHost frame;
    CViewHost<CIntroView> host(900, 650);
    host.view->m_pMainFrame = &frame;
    host.view->SendMessage(WM_KEYDOWN, 'A', 0);
    host.Click(10, 10);
    // Neither the key nor the click may get through before the timer.
    EXPECT_TRUE(frame.modes.empty());
    EXPECT_EQ(frame.m_bIntroDismissed, 0);

    // Empties the update region, so what is found below was invalidated by the timer alone.
    host.view->ValidateRect(nullptr);
    host.view->SendMessage(WM_TIMER, CIntroView::kReadyTimer, 0);
    EXPECT_EQ(host.view->m_bReady, 1);
    // Only the text's corner is repainted, not the picture.
    CRect update;
    ASSERT_TRUE(host.view->GetUpdateRect(&update));
    EXPECT_TRUE(update.PtInRect(CPoint(600, 30)));
    EXPECT_FALSE(update.PtInRect(CPoint(450, 300)));
    host.Click(10, 10);
    // One entry proves that the earlier key and click were dropped and not kept for later.
    EXPECT_EQ(frame.modes, std::vector<int>{3});
    EXPECT_EQ(frame.m_bIntroDismissed, 1);
}

TEST_F(CIntroViewTest, PictureAndTextByState)
{
    CFakeIntroHost frame;
    CViewHost<CIntroView> host(900, 650);
    host.view->m_pMainFrame = &frame;
    CCanvas canvas(900, 650);
    host.Paint(canvas);
    // The picture (175 at (55, 78)) fills its box with more than black; the text stands top right.
    EXPECT_TRUE(AnyPixelOf(canvas, CRect(300, 150, 600, 250), RGB(0, 0, 0)));
    // Samples a grid of 7 pixel steps, 72 rows by 113 columns or 8136 points, of which more than
    // 500 must not be black.
    int lit = 0;
    for (int y = 78; y < 78 + 503; y += 7)
        for (int x = 55; x < 55 + 790; x += 7)
            lit += canvas.At(x, y) != RGB(0, 0, 0);
    EXPECT_GT(lit, 500);
    EXPECT_TRUE(AnyPixelOf(canvas, CRect(550, 20, 700, 40), RGB(255, 255, 255)));

    frame.m_bIntroDismissed = 1;
    // A new canvas, so text left from the first paint cannot be mistaken for text drawn now.
    CCanvas again(900, 650);
    host.Paint(again);
    EXPECT_FALSE(AnyPixelOf(again, CRect(550, 20, 700, 40), RGB(255, 255, 255)));
    // The picture decoded for the first paint shows again on the next.
    for (int y = 78; y < 78 + 503; y += 7)
        for (int x = 55; x < 55 + 790; x += 7)
            lit -= again.At(x, y) != RGB(0, 0, 0);
    // Zero means that both paints lit the same number of grid points.
    EXPECT_EQ(lit, 0);
}

} // namespace
