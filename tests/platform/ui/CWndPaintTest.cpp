#include "platform/gdi/CClientDC.h"
#include "platform/gdi/CPaintDC.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/impl/CWndImpl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace {

// Erases in blue, paints a red square, and logs the order of the two.
class CPaintWnd : public CWnd {
public:
    std::vector<std::string> log;
    CRect lastPaint;
    QElapsedTimer sincePaint; // since the last paint

    afx_msg BOOL OnEraseBkgnd(CDC* pDC)
    {
        log.push_back("erase");
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, RGB(0, 0, 255));
        return TRUE;
    }
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        log.push_back("paint");
        lastPaint = dc.m_ps.rcPaint;
        sincePaint.start();
        CRect square(10, 10, 20, 20);
        dc.FillSolidRect(&square, RGB(255, 0, 0));
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintWnd, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

// Counts ticks per timer id; timer 2 stops itself after its first tick.
class CTimerWnd : public CWnd {
public:
    int ticks1 = 0;
    int ticks2 = 0;
    afx_msg void OnTimer(UINT_PTR nIDEvent)
    {
        if (nIDEvent == 1)
            ++ticks1;
        if (nIDEvent == 2) {
            ++ticks2;
            KillTimer(2);
        }
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTimerWnd, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

QRgb At(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

TEST(CWndPaintTest, EraseComesBeforePaintAndTheImageReachesTheScreen)
{
    CPaintWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "paint", WS_POPUP, CRect(0, 0, 100, 80), nullptr, 0));
    wnd.ShowWindow(SW_SHOW);
    wnd.UpdateWindow();
    ASSERT_GE(wnd.log.size(), 2u);
    EXPECT_EQ(wnd.log[0], "erase");
    EXPECT_EQ(wnd.log[1], "paint");
    const QImage shown = AfxGetWidget(&wnd)->grab().toImage();
    EXPECT_EQ(At(shown, 15, 15), 0xFF0000u);
    EXPECT_EQ(At(shown, 50, 50), 0x0000FFu);
    wnd.DestroyWindow();
}

TEST(CWndPaintTest, InvalidateWithoutEraseRepaintsOnlyThatArea)
{
    CPaintWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "paint", WS_POPUP, CRect(0, 0, 100, 80), nullptr, 0));
    wnd.ShowWindow(SW_SHOW);
    wnd.UpdateWindow();
    wnd.log.clear();
    CRect area(5, 5, 30, 25);
    wnd.InvalidateRect(&area, FALSE);
    wnd.UpdateWindow();
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"paint"}));
    EXPECT_EQ(wnd.lastPaint, area);
    wnd.DestroyWindow();
}

TEST(CWndPaintTest, ClientContextDrawsOutsideAPaint)
{
    CPaintWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "paint", WS_POPUP, CRect(0, 0, 100, 80), nullptr, 0));
    wnd.ShowWindow(SW_SHOW);
    wnd.UpdateWindow();
    {
        CClientDC dc(&wnd);
        CRect r(40, 40, 50, 50);
        dc.FillSolidRect(&r, RGB(0, 255, 0));
        EXPECT_EQ(dc.GetPixel(45, 45), RGB(0, 255, 0));
    }
    const QImage shown = AfxGetWidget(&wnd)->grab().toImage();
    EXPECT_EQ(At(shown, 45, 45), 0x00FF00u);
    wnd.DestroyWindow();
}

TEST(CWndPaintTest, AWindowKeepsPixelsOnlyWhereItsChildrenLeaveItOpen)
{
    CPaintWnd parent, child;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, CRect(0, 0, 100, 80), nullptr, 0));
    ASSERT_TRUE(child.CreateEx(0, nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &parent, 1));
    parent.ShowWindow(SW_SHOW);
    parent.UpdateWindow();
    QTest::qWait(20);
    const auto imageSize = [](CWnd& wnd) { return CWndImpl::FromHandle(wnd.m_hWnd)->m_image.size(); };
    EXPECT_EQ(imageSize(parent), QSize(1, 1));
    EXPECT_EQ(imageSize(child), QSize(100, 80));

    // Uncovered, the parent is painted whole again: its erase and its square show.
    child.ShowWindow(SW_HIDE);
    parent.log.clear();
    QTest::qWait(20);
    EXPECT_EQ(parent.log, (std::vector<std::string>{"erase", "paint"}));
    EXPECT_EQ(imageSize(parent), QSize(100, 80));
    QImage shown = AfxGetWidget(&parent)->grab().toImage();
    EXPECT_EQ(At(shown, 15, 15), 0xFF0000u);
    EXPECT_EQ(At(shown, 50, 50), 0x0000FFu);

    // A child that leaves only a strip open: the parent keeps the strip's pixels, paints only
    // there, and its paint shows there.
    child.MoveWindow(0, 0, 100, 70);
    child.ShowWindow(SW_SHOW);
    QTest::qWait(20);
    CWndImpl* pImpl = CWndImpl::FromHandle(parent.m_hWnd);
    ASSERT_EQ(pImpl->m_parts.size(), 1u);
    EXPECT_EQ(pImpl->m_parts[0].rect, QRect(0, 70, 100, 10));
    EXPECT_TRUE(pImpl->m_image.isNull());
    parent.log.clear();
    parent.Invalidate(TRUE);
    parent.UpdateWindow();
    EXPECT_EQ(parent.log, (std::vector<std::string>{"erase", "paint"}));
    EXPECT_EQ(parent.lastPaint, CRect(0, 70, 100, 80));
    QTest::qWait(20);
    shown = AfxGetWidget(&parent)->grab().toImage();
    EXPECT_EQ(At(shown, 50, 75), 0x0000FFu);

    // Moved away, the child uncovers what the parent kept nothing of: the parent is painted whole.
    child.MoveWindow(0, 40, 100, 40);
    parent.log.clear();
    QTest::qWait(20);
    EXPECT_TRUE(pImpl->m_parts.empty());
    EXPECT_EQ(imageSize(parent), QSize(100, 80));
    EXPECT_EQ(parent.log, (std::vector<std::string>{"erase", "paint"}));
    shown = AfxGetWidget(&parent)->grab().toImage();
    EXPECT_EQ(At(shown, 15, 15), 0xFF0000u);

    child.MoveWindow(0, 0, 100, 80);
    QTest::qWait(20);
    EXPECT_EQ(imageSize(parent), QSize(1, 1));
    parent.DestroyWindow();
}

// A view that fills itself red with a blue square, and counts its paints.
class CSquareView : public CView {
public:
    int draws = 0;
    void OnDraw(CDC* pDC) override
    {
        ++draws;
        pDC->FillSolidRect(0, 0, 100, 70, RGB(255, 0, 0));
        pDC->FillSolidRect(10, 10, 20, 20, RGB(0, 0, 255));
    }
};

TEST(CWndPaintTest, AViewPaintsStraightIntoWhatShowsUntilSomethingDrawsOnItOutsideAPaint)
{
    CPaintWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 120, 90), nullptr, 0));
    auto* view = new CSquareView; // a view deletes itself with its window
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 80), &host, 1, nullptr));
    host.ShowWindow(SW_SHOW);
    QTest::qWait(20);
    QWidget* widget = AfxGetWidget(view);
    const auto shownPixel = [&](int x, int y) {
        const auto* store = static_cast<const QImage*>(widget->backingStore()->paintDevice());
        return store->pixel(widget->mapTo(widget->window(), QPoint(x, y))) & 0xFFFFFFu;
    };
    CWndImpl* pImpl = CWndImpl::FromHandle(view->m_hWnd);
    EXPECT_TRUE(pImpl->m_image.isNull()); // it keeps nothing of its own
    EXPECT_GE(view->draws, 1);
    EXPECT_EQ(shownPixel(15, 15), 0x0000FFu);
    EXPECT_EQ(shownPixel(50, 50), 0xFF0000u);

    // A grab paints for the picture.
    QImage grabbed = widget->grab().toImage();
    EXPECT_EQ(At(grabbed, 15, 15), 0x0000FFu);
    EXPECT_EQ(At(grabbed, 50, 50), 0xFF0000u);

    // Drawn on with a client context, it keeps an image again, made from what shows.
    QTest::qWait(20);
    const int draws = view->draws;
    {
        CClientDC dc(view);
        dc.FillSolidRect(60, 30, 10, 10, RGB(0, 255, 0));
    }
    QTest::qWait(20);
    EXPECT_FALSE(pImpl->m_image.isNull());
    EXPECT_EQ(view->draws, draws); // not painted again: the drawing stays
    EXPECT_EQ(shownPixel(65, 35), 0x00FF00u);
    EXPECT_EQ(shownPixel(15, 15), 0x0000FFu);
    EXPECT_EQ(shownPixel(50, 50), 0xFF0000u);
    host.DestroyWindow();
}

// Runs the event loop until cond holds, five seconds at most; FALSE when it never did.
bool RunUntil(const std::function<bool()>& cond)
{
    QElapsedTimer clock;
    clock.start();
    while (!cond() && clock.elapsed() < 5000)
        QCoreApplication::processEvents();
    return cond();
}

TEST(CWndPaintTest, ChangesWithinOneScreenRefreshArePaintedTogetherAtTheNext)
{
    CPaintWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "paint", WS_POPUP, CRect(0, 0, 100, 80), nullptr, 0));
    wnd.ShowWindow(SW_SHOW);
    ASSERT_TRUE(RunUntil([&] { return !wnd.log.empty(); })); // shown and painted
    QTest::qWait(50); // a refresh has gone by since
    wnd.log.clear();
    CRect first(5, 5, 15, 15);
    wnd.InvalidateRect(&first, FALSE);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"paint"})); // at once: nothing was painted lately
    EXPECT_EQ(wnd.lastPaint, first);

    wnd.log.clear();
    CRect second(20, 20, 30, 30), third(40, 10, 50, 20);
    wnd.InvalidateRect(&second, FALSE);
    wnd.InvalidateRect(&third, FALSE);
    QCoreApplication::sendPostedEvents();
    if (wnd.sincePaint.elapsed() < 8) { // else a loaded machine let a refresh go by already
        EXPECT_TRUE(wnd.log.empty());   // painted a moment ago: waits for the next refresh
    }
    ASSERT_TRUE(RunUntil([&] { return !wnd.log.empty(); }));
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"paint"}));
    EXPECT_EQ(wnd.lastPaint, CRect(20, 10, 50, 30));

    // UpdateWindow paints at once all the same.
    wnd.log.clear();
    wnd.InvalidateRect(&first, FALSE);
    wnd.UpdateWindow();
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"paint"}));
    wnd.DestroyWindow();
}

TEST(CWndPaintTest, TimersTickWithTheirIdsAndStopWhenKilled)
{
    CTimerWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "timer", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_EQ(wnd.SetTimer(1, 10, nullptr), 1u);
    EXPECT_EQ(wnd.SetTimer(2, 10, nullptr), 2u);
    QElapsedTimer clock;
    clock.start();
    while (wnd.ticks1 < 3 && clock.elapsed() < 5000)
        QTest::qWait(5);
    EXPECT_GE(wnd.ticks1, 3);
    EXPECT_EQ(wnd.ticks2, 1); // killed in its own handler: a one-shot
    EXPECT_TRUE(wnd.KillTimer(1));
    EXPECT_FALSE(wnd.KillTimer(1));
    const int after = wnd.ticks1;
    QTest::qWait(40);
    EXPECT_EQ(wnd.ticks1, after);
    EXPECT_EQ(wnd.SetTimer(0, 10, nullptr), 0u); // id 0 is not a timer
    wnd.DestroyWindow();
}

TEST(CWndPaintTest, TimersOfADestroyedWindowStop)
{
    auto* wnd = new CTimerWnd;
    ASSERT_TRUE(wnd->CreateEx(0, nullptr, "timer", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    wnd->SetTimer(1, 5, nullptr);
    wnd->DestroyWindow();
    delete wnd;
    QTest::qWait(30); // a tick for a gone window would crash here
    SUCCEED();
}

// A child that fills the area it is asked to repaint with its current colour and logs the area.
class CPatchWnd : public CWnd {
public:
    std::vector<CRect> paints;
    COLORREF colour = RGB(0, 0, 255);

    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        paints.push_back(CRect(dc.m_ps.rcPaint));
        dc.FillSolidRect(&dc.m_ps.rcPaint, colour);
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPatchWnd, CWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

// Parent (10, 10)-(200, 120) pixels; child A at (20, 20) 60 x 40, child B at (120, 20) 60 x 40.
struct PatchFamily {
    CPatchWnd parent, a, b;
    explicit PatchFamily(DWORD parentStyle)
    {
        EXPECT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | parentStyle, CRect(0, 0, 200, 100), nullptr, 0));
        EXPECT_TRUE(a.CreateEx(0, nullptr, "a", WS_CHILD | WS_VISIBLE, CRect(20, 20, 80, 60), &parent, 1));
        EXPECT_TRUE(b.CreateEx(0, nullptr, "b", WS_CHILD | WS_VISIBLE, CRect(120, 20, 180, 60), &parent, 2));
        parent.ShowWindow(SW_SHOW);
        parent.UpdateWindow();
        QTest::qWait(20);
        parent.paints.clear();
        a.paints.clear();
        b.paints.clear();
        a.colour = RGB(255, 0, 0);
        b.colour = RGB(255, 0, 0);
    }
    ~PatchFamily() { parent.DestroyWindow(); }
};

TEST(CWndPaintTest, InvalidationReachesTheOverlappedPartOfEachChild)
{
    PatchFamily f(0);
    CRect area(0, 30, 50, 50); // crosses child A only: its (0, 10)-(30, 30)
    f.parent.InvalidateRect(&area, FALSE);
    CRect upd;
    EXPECT_TRUE(f.a.GetUpdateRect(&upd));
    EXPECT_EQ(upd, CRect(0, 10, 30, 30));
    EXPECT_FALSE(f.b.GetUpdateRect(&upd));
    f.parent.UpdateWindow(); // paints the children too, as RDW_ALLCHILDREN does
    ASSERT_EQ(f.parent.paints.size(), 1u);
    EXPECT_EQ(f.parent.paints[0], area);
    ASSERT_EQ(f.a.paints.size(), 1u);
    EXPECT_EQ(f.a.paints[0], CRect(0, 10, 30, 30));
    EXPECT_TRUE(f.b.paints.empty());
    // Pixels: only the overlapped part of A turned red.
    QTest::qWait(20);
    const QImage shown = AfxGetWidget(&f.parent)->grab().toImage();
    EXPECT_EQ(At(shown, 20 + 5, 20 + 15), 0xFF0000u);  // inside the part
    EXPECT_EQ(At(shown, 20 + 29, 20 + 29), 0xFF0000u); // its last pixel
    EXPECT_EQ(At(shown, 20 + 31, 20 + 15), 0x0000FFu); // right of it
    EXPECT_EQ(At(shown, 20 + 5, 20 + 5), 0x0000FFu);   // above it
    EXPECT_EQ(At(shown, 20 + 5, 20 + 35), 0x0000FFu);  // below it
    EXPECT_EQ(At(shown, 130, 30), 0x0000FFu);          // child B untouched
}

TEST(CWndPaintTest, InvalidationReachesTheChildrenThroughTheToolkitToo)
{
    PatchFamily f(0);
    f.parent.Invalidate(FALSE); // the whole parent: both children whole
    QTest::qWait(50);
    ASSERT_EQ(f.a.paints.size(), 1u);
    EXPECT_EQ(f.a.paints[0], CRect(0, 0, 60, 40));
    ASSERT_EQ(f.b.paints.size(), 1u);
    EXPECT_EQ(f.b.paints[0], CRect(0, 0, 60, 40));
}

TEST(CWndPaintTest, ClipChildrenKeepsTheChildrenValid)
{
    PatchFamily f(WS_CLIPCHILDREN);
    CRect area(0, 30, 50, 50);
    f.parent.InvalidateRect(&area, FALSE);
    CRect upd;
    EXPECT_FALSE(f.a.GetUpdateRect(&upd));
    f.parent.UpdateWindow();
    QTest::qWait(20);
    EXPECT_EQ(f.parent.paints.size(), 1u);
    EXPECT_TRUE(f.a.paints.empty());
    EXPECT_TRUE(f.b.paints.empty());
}

} // namespace
