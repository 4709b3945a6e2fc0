// The off-screen bitmap a pane keeps between paints: nothing of one paint may show in the next.
#include "horizontal/HoriTestSupport.h"

#include "res/ViewsResources.h"
#include "views/common/CMoonView.h"
#include "views/common/COffscreenBuffer.h"
#include "views/common/COffscreenDC.h"
#include "views/horizontal/CHoriDaten.h"
#include "views/horizontal/CHoriView.h"
#include "platform/gdi/CClientDC.h"
#include "platform/ui/QtBridge.h"

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <fstream>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);

class COffscreenBufferTest : public HoriStateFixture {
protected:
    static void SetUpTestSuite() { KpRegisterViewsResources(); } // the moon pictures
    ScratchCatalogue m_Cat;
};

TEST_F(COffscreenBufferTest, EveryPaintStartsInTheTargetsBackground)
{
    // Each paint sets one pixel of its own; the one before must not show through, whatever the
    // background colour, the mapping mode or the size of the last paint.
    struct Paint {
        const char* name;
        COLORREF back;
        int mapMode;
        int width;
    };
    const Paint paints[] = {
        {"first", kBlack, MM_TEXT, 60},
        {"same background", kBlack, MM_TEXT, 60},
        {"background changes", RGB(0, 0, 255), MM_TEXT, 60},
        {"scaling mapping mode", RGB(0, 0, 255), MM_ANISOTROPIC, 60},
        {"one to one again", RGB(0, 0, 255), MM_TEXT, 60},
        {"narrower", kBlack, MM_TEXT, 45},
    };
    COffscreenBuffer kept;
    int x = 2;
    for (const Paint& p : paints) {
        SCOPED_TRACE(p.name);
        CCanvas canvas(p.width, 21);
        canvas.dc.FillSolidRect(0, 0, p.width, 21, RGB(0, 255, 0));
        canvas.dc.SetBkColor(p.back);
        canvas.dc.SetMapMode(p.mapMode);
        {
            COffscreenDC surface(&canvas.dc, nullptr, &kept);
            EXPECT_TRUE(surface.IsOffscreen());
            surface.SetPixel(x, 10, RGB(255, 0, 0));
            surface.SetPixel(x, 11, RGB(255, 0, 0));
        }
        canvas.dc.SetMapMode(MM_TEXT);
        int marked = 0;
        for (int py = 0; py < 21; ++py)
            for (int px = 0; px < p.width; ++px) {
                const COLORREF c = canvas.At(px, py);
                if (c == RGB(255, 0, 0))
                    ++marked;
                else
                    EXPECT_EQ(c, p.back) << px << ", " << py;
            }
        EXPECT_EQ(marked, 2);
        EXPECT_EQ(canvas.At(x, 10), RGB(255, 0, 0));
        x += 7;
    }
}

// Paints a pane of type TView that has painted before, and a fresh one, into two black canvases of
// its size; ADD_FAILURE at the first pixel where they differ.
template <typename TView>
void ExpectRepaintEqualsFresh(CViewHost<TView>& kept, int w, int h)
{
    kept.view->MoveWindow(0, 0, w, h);
    CCanvas repainted(w, h);
    kept.Paint(repainted);
    CViewHost<TView> fresh(w, h);
    CCanvas expected(w, h);
    fresh.Paint(expected);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (repainted.At(x, y) != expected.At(x, y)) {
                ADD_FAILURE() << "first difference at " << x << ", " << y;
                return;
            }
}

TEST_F(COffscreenBufferTest, HorizontalPanesRepaintAfterAChangeOrAResizeAsAFreshPane)
{
    // Every layer on, stars of each size class and colour, a figure and a Messier object: whatever
    // one paint leaves in a pane's kept surface must not show in the next.
    CProgramState& ps = g_ProgramState;
    ps.m_bEquGrid = ps.m_bAziGrid = ps.m_bEcliptic = 1;
    ps.m_nStarColor = 1;
    for (int i = 1; i <= 24; ++i)
        m_Cat.Star(i, i * 0.97, -30.0 + i * 4.5, -1.0 + (i % 8) * 1.1, i % 3 == 0 ? "K0" : "B5", "  x Ori");
    m_Cat.Figure(0, {2, 3, 4, 5});
    m_Cat.Messier(0, 5.6, 22.0);
    m_Cat.Messier(1, 11.0, 55.0);
    for (int b = 0; b < kBodyCount; ++b)
        g_SkyState.m_strBodyName[b] = "Body";

    struct Stage {
        const char* name;
        double sidereal;
        double sunAlt;
        int starsAlways;
        int selStar;
        int dst;
        int width;
        int height;
    };
    const Stage stages[] = {
        {"night", 6.0, -30.0, 0, -1, 0, 800, 600},
        {"sky turned, star selected", 9.5, -30.0, 0, 4, 1, 800, 600},
        {"day disc with stars", 9.5, 10.0, 1, -1, 0, 800, 600},
        {"night again, smaller", 13.0, -30.0, 0, -1, 0, 640, 480},
        {"larger", 2.0, -30.0, 0, 7, 1, 1000, 900},
    };
    CViewHost<CHoriView> chart(800, 600);
    CViewHost<CHoriDaten> data(313, 163);
    CViewHost<CMoonView> moon(313, 140);
    for (const Stage& s : stages) {
        SCOPED_TRACE(s.name);
        g_SkyState.m_dSiderealTime = s.sidereal;
        g_SkyState.m_dAltitude[BODY_SUN] = s.sunAlt;
        g_SkyState.m_nDst = s.dst;
        for (int b = BODY_MERCURY; b < kBodyCount; ++b) {
            g_SkyState.m_dAltitude[b] = s.sidereal * 7.0 - 40.0 + b;
            g_SkyState.m_dAzimuth[b] = s.sidereal * 30.0 + b * 20.0;
        }
        g_SkyState.m_dRA[BODY_MOON] = s.sidereal;
        ps.m_nStarsAlways = s.starsAlways;
        ps.m_nSelStar = s.selStar;
        ExpectRepaintEqualsFresh(chart, s.width, s.height);
        // A narrow data pane picks smaller fonts; the pane keeps every font it made.
        ExpectRepaintEqualsFresh(data, s.height > 500 ? 313 : 200, s.height > 500 ? 163 : 150);
        ExpectRepaintEqualsFresh(moon, 313, 140);
    }
}

// Every layer on, stars of each size class and colour, a figure, Messier objects and bodies.
void FillBusySky(ScratchCatalogue& cat)
{
    CProgramState& ps = g_ProgramState;
    ps.m_bEquGrid = ps.m_bAziGrid = ps.m_bEcliptic = 1;
    ps.m_nStarColor = 1;
    ps.m_nSelStar = 4;
    for (int i = 1; i <= 24; ++i)
        cat.Star(i, i * 0.97, -30.0 + i * 4.5, -1.0 + (i % 8) * 1.1, i % 3 == 0 ? "K0" : "B5", "  x Ori");
    cat.Figure(0, {2, 3, 4, 5});
    cat.Messier(0, 5.6, 22.0);
    for (int b = BODY_MERCURY; b < kBodyCount; ++b) {
        g_SkyState.m_strBodyName[b] = "Body";
        g_SkyState.m_dAltitude[b] = 10.0 + 5.0 * b;
        g_SkyState.m_dAzimuth[b] = 25.0 * b;
    }
    g_SkyState.m_nDst = 1;
}

// Paints a pane of type TView through its window, as the screen shows it and as a grab takes it,
// and into a bitmap; ADD_FAILURE at the first pixel where they differ.
template <typename TView>
void ExpectWindowShowsTheBitmapPaint(int w, int h)
{
    CViewHost<TView> shown(w, h);
    shown.host.ShowWindow(SW_SHOW);
    QTest::qWait(20); // the window is on the screen
    shown.view->Invalidate(FALSE);
    shown.view->UpdateWindow();
    QWidget* widget = AfxGetWidget(shown.view);
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    const QImage screen =
        static_cast<const QImage*>(widget->backingStore()->paintDevice())->copy(QRect(at, QSize(w, h)));
    const QImage grabbed = widget->grab().toImage();
    CViewHost<TView> painted(w, h);
    CCanvas expected(w, h);
    painted.Paint(expected);
    const auto expectSame = [&](const QImage& image) {
        ASSERT_EQ(image.width(), w);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (const QRgb p = image.pixel(x, y); RGB(qRed(p), qGreen(p), qBlue(p)) != expected.At(x, y)) {
                    ADD_FAILURE() << "first difference at " << x << ", " << y;
                    return;
                }
    };
    {
        SCOPED_TRACE("shown");
        expectSame(screen);
    }
    SCOPED_TRACE("grabbed");
    expectSame(grabbed);
}

TEST_F(COffscreenBufferTest, PanesShowOnTheirWindowsExactlyWhatTheyPaintIntoABitmap)
{
    FillBusySky(m_Cat);
    {
        SCOPED_TRACE("chart");
        ExpectWindowShowsTheBitmapPaint<CHoriView>(800, 600);
    }
    {
        SCOPED_TRACE("data");
        ExpectWindowShowsTheBitmapPaint<CHoriDaten>(313, 163);
    }
    {
        SCOPED_TRACE("moon");
        ExpectWindowShowsTheBitmapPaint<CMoonView>(313, 140);
    }
}

TEST_F(COffscreenBufferTest, SurfaceOnAWindowStartsFromANewContextsStateAndGivesTheTargetsBack)
{
    CViewHost<CHoriView> host(60, 40);
    host.host.ShowWindow(SW_SHOW);
    CClientDC dc(host.view);
    dc.SetBkColor(RGB(0, 0, 255));
    dc.SetTextColor(RGB(255, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    dc.SetROP2(R2_XORPEN);
    CPen green;
    green.CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    CPen* pOld = dc.SelectObject(&green);
    {
        COffscreenDC surface(&dc);
        EXPECT_EQ(surface.GetTextColor(), RGB(0, 0, 0));
        EXPECT_EQ(surface.GetBkMode(), OPAQUE);
        EXPECT_EQ(surface.GetROP2(), R2_COPYPEN);
        EXPECT_EQ(surface.GetBkColor(), RGB(0, 0, 255));
        surface.MoveTo(5, 5);
        surface.LineTo(20, 5); // the default black pen, copied
    }
    EXPECT_EQ(dc.GetPixel(10, 5), RGB(0, 0, 0));
    EXPECT_EQ(dc.GetPixel(30, 30), RGB(0, 0, 255)); // the area starts in the background colour
    EXPECT_EQ(dc.GetTextColor(), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    EXPECT_EQ(dc.GetROP2(), R2_XORPEN);
    EXPECT_EQ(dc.SelectObject(pOld), &green);
}

// The process's resident memory, KiB.
long ResidentKb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

TEST_F(COffscreenBufferTest, PanesThatShrinkGiveTheirSurfacesBackBeforeTheirNextPaint)
{
    // A chart of 4000 x 4000 pixels holds 61 MiB in a kept bitmap when it paints into one (its
    // window keeps no image: it paints into what shows); shrunk to 300 x 300, the bitmap may not stay.
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in its quarantine, so resident memory does not fall";
#endif
    CViewHost<CHoriView> host(4000, 4000);
    host.host.ShowWindow(SW_SHOW);
    host.view->UpdateWindow();
    CCanvas canvas(4000, 4000);
    host.Paint(canvas);
    const long big = ResidentKb();
    host.view->MoveWindow(0, 0, 300, 300);
    host.host.MoveWindow(0, 0, 300, 300);
    EXPECT_LT(ResidentKb(), big - 50 * 1024);
}
} // namespace
