// Statics paint through messages: a subclassed static of any style gets WM_PAINT and what it draws
// with the drawing layer is what shows; an unsubclassed one keeps the style's own look.

#include "platform/gdi/CPaintDC.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/QtBridge.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// The credits control's colour box: a black frame that paints a colour swatch of its own.
class CSwatch : public CStatic {
public:
    std::vector<std::string> log;
    COLORREF colour = RGB(30, 144, 255);

    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        log.push_back("paint");
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, colour);
        dc.SetPixel(0, 0, RGB(255, 0, 0));
    }
    afx_msg BOOL OnEraseBkgnd(CDC*)
    {
        log.push_back("erase");
        return TRUE;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSwatch, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

class StaticPaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
        host.ShowWindow(SW_SHOW);
    }
    void TearDown() override { host.DestroyWindow(); }
    CWnd host;
};

QImage Shown(CWnd& w) { return AfxGetWidget(&w)->grab().toImage(); }
QRgb At(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

TEST_F(StaticPaintTest, ASubclassedStaticOfEveryStyleDrawsItsOwnPaint)
{
    for (DWORD style : {SS_BLACKFRAME, SS_GRAYRECT, SS_ETCHEDHORZ, SS_LEFT, SS_CENTER, SS_SUNKEN | SS_LEFT}) {
        CSwatch s;
        ASSERT_TRUE(s.Create("text", WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 70, 40), &host, 1015));
        const QImage img = Shown(s);
        EXPECT_EQ(s.log, (std::vector<std::string>{"erase", "paint"})) << "style " << style;
        EXPECT_EQ(At(img, 30, 15), 0x1E90FFu) << "style " << style;
        EXPECT_EQ(At(img, 0, 0), 0xFF0000u) << "style " << style;
        s.DestroyWindow();
    }
}

TEST_F(StaticPaintTest, ARepaintAfterAChangeShowsTheNewDrawing)
{
    CSwatch s;
    ASSERT_TRUE(s.Create("", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, CRect(10, 10, 70, 40), &host, 1015));
    Shown(s);
    s.colour = RGB(0, 128, 0);
    s.Invalidate();
    s.UpdateWindow();
    EXPECT_EQ(At(Shown(s), 30, 15), 0x008000u);
}

TEST_F(StaticPaintTest, WithoutItsOwnPaintAFrameKeepsTheStylesLook)
{
    CStatic black, white;
    ASSERT_TRUE(black.Create("", WS_CHILD | WS_VISIBLE | SS_BLACKFRAME, CRect(10, 10, 70, 40), &host, 1));
    ASSERT_TRUE(white.Create("", WS_CHILD | WS_VISIBLE | SS_WHITERECT, CRect(80, 10, 140, 40), &host, 2));
    const QImage b = Shown(black);
    EXPECT_EQ(At(b, 0, 0), 0x000000u); // the frame line
    EXPECT_EQ(At(b, 59, 29), 0x000000u);
    EXPECT_NE(At(b, 30, 15), 0x000000u); // inside is not filled
    EXPECT_EQ(At(Shown(white), 30, 15), 0xFFFFFFu);
}

} // namespace
