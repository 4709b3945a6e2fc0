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
    CRect lastClip;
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
        dc.GetClipBox(&lastClip);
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

// Runs the event loop until cond holds, a minute at most (only a hang takes that); FALSE when it
// never did.
bool RunUntil(const std::function<bool()>& cond)
{
    QElapsedTimer clock;
    clock.start();
    while (!cond() && clock.elapsed() < 60000)
        QCoreApplication::processEvents();
    return cond();
}

// The pixel of a window's client area as it shows: in its window's backing store (0 before the
// first paint).
QRgb Shown(CWnd& wnd, int x, int y)
{
    const QWidget* widget = AfxGetWidget(&wnd);
    QBackingStore* backing = widget->backingStore();
    // Not asked before the store was first sized: at a device ratio other than 1 the toolkit
    // would read through a null device.
    if (backing == nullptr || backing->size().isEmpty())
        return 0;
    const QPaintDevice* device = backing->paintDevice();
    if (device == nullptr || device->devType() != QInternal::Image)
        return 0;
    const auto* store = static_cast<const QImage*>(device);
    const QPoint at = widget->mapTo(widget->window(), QPoint(x, y)) * store->devicePixelRatio();
    return store->rect().contains(at) ? store->pixel(at) & 0xFFFFFFu : 0;
}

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

TEST(CWndPaintTest, ClientContextDrawsOutsideAPaintOnWhatShows)
{
    CPaintWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "paint", WS_POPUP, CRect(0, 0, 100, 80), nullptr, 0));
    wnd.ShowWindow(SW_SHOW);
    wnd.UpdateWindow();
    ASSERT_TRUE(RunUntil([&] { return Shown(wnd, 15, 15) == 0xFF0000u; }));
    wnd.log.clear();
    {
        CClientDC dc(&wnd);
        CRect r(40, 40, 50, 50);
        dc.FillSolidRect(&r, RGB(0, 255, 0));
        EXPECT_EQ(dc.GetPixel(45, 45), RGB(0, 255, 0));
        EXPECT_EQ(dc.GetPixel(15, 15), RGB(255, 0, 0)); // what shows, read back
    }
    EXPECT_EQ(Shown(wnd, 45, 45), 0x00FF00u);
    EXPECT_EQ(Shown(wnd, 15, 15), 0xFF0000u);
    QTest::qWait(20);
    EXPECT_TRUE(wnd.log.empty()); // no paint took it away
    EXPECT_EQ(Shown(wnd, 45, 45), 0x00FF00u);
    EXPECT_TRUE(CWndImpl::FromHandle(wnd.m_hWnd)->Kept().isNull()); // it keeps nothing of its own

    // A paint of the area paints over it, as on the screen.
    wnd.Invalidate(TRUE);
    wnd.UpdateWindow();
    EXPECT_EQ(Shown(wnd, 45, 45), 0x0000FFu);
    wnd.DestroyWindow();
}

TEST(CWndPaintTest, AWindowPaintsOnlyWhereItsChildrenLeaveItOpen)
{
    CPaintWnd parent, child;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_CLIPCHILDREN, CRect(0, 0, 100, 80), nullptr, 0));
    ASSERT_TRUE(child.CreateEx(0, nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &parent, 1));
    parent.ShowWindow(SW_SHOW);
    ASSERT_TRUE(RunUntil([&] { return !child.log.empty(); }));

    // Covered whole: the parent is never painted, and keeps nothing.
    parent.log.clear();
    child.log.clear();
    parent.Invalidate(TRUE);
    child.Invalidate(TRUE);
    parent.UpdateWindow();
    EXPECT_TRUE(parent.log.empty());
    EXPECT_EQ(child.log, (std::vector<std::string>{"erase", "paint"}));
    EXPECT_TRUE(CWndImpl::FromHandle(parent.m_hWnd)->Kept().isNull());

    // Uncovered, the parent is painted whole: its erase and its square show.
    child.ShowWindow(SW_HIDE);
    ASSERT_TRUE(RunUntil([&] { return parent.log.size() >= 2; }));
    EXPECT_EQ(parent.log, (std::vector<std::string>{"erase", "paint"}));
    EXPECT_EQ(Shown(parent, 15, 15), 0xFF0000u);
    EXPECT_EQ(Shown(parent, 50, 50), 0x0000FFu);

    // A child that leaves only a strip open: the parent paints only the strip, and its paint
    // shows there while the child's pixels stay.
    child.MoveWindow(0, 0, 100, 70);
    child.ShowWindow(SW_SHOW);
    child.UpdateWindow();
    {
        CClientDC dc(&child);
        dc.FillSolidRect(0, 0, 100, 70, RGB(0, 255, 0)); // what shows of the child, marked
    }
    parent.log.clear();
    parent.Invalidate(TRUE);
    parent.UpdateWindow();
    EXPECT_EQ(parent.log, (std::vector<std::string>{"erase", "paint"}));
    EXPECT_EQ(parent.lastClip, CRect(0, 70, 100, 80));
    EXPECT_EQ(Shown(parent, 50, 75), 0x0000FFu);
    EXPECT_EQ(Shown(parent, 15, 15), 0x00FF00u);
    EXPECT_EQ(Shown(parent, 50, 69), 0x00FF00u);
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

TEST(CWndPaintTest, AViewPaintsStraightIntoWhatShowsAndAGrabGetsAPaintOfItsOwn)
{
    CPaintWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 120, 90), nullptr, 0));
    auto* view = new CSquareView; // a view deletes itself with its window
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 80), &host, 1, nullptr));
    host.ShowWindow(SW_SHOW);
    ASSERT_TRUE(RunUntil([&] { return view->draws >= 1 && Shown(*view, 15, 15) == 0x0000FFu; }));
    EXPECT_EQ(Shown(*view, 50, 50), 0xFF0000u);
    EXPECT_TRUE(CWndImpl::FromHandle(view->m_hWnd)->Kept().isNull()); // it keeps nothing of its own

    // Drawn on with a client context, the drawing shows; a grab paints the view for its picture.
    {
        CClientDC dc(view);
        dc.FillSolidRect(60, 30, 10, 10, RGB(0, 255, 0));
    }
    const int draws = view->draws;
    const QImage grabbed = AfxGetWidget(view)->grab().toImage();
    EXPECT_EQ(view->draws, draws + 1);
    EXPECT_EQ(At(grabbed, 15, 15), 0x0000FFu);
    EXPECT_EQ(At(grabbed, 65, 35), 0xFF0000u);
    EXPECT_EQ(Shown(*view, 65, 35), 0x00FF00u);
    host.DestroyWindow();
}

TEST(CWndPaintTest, AViewPaintedOutsideTheToolkitsPaintGoesBackToPaintingStraightIntoWhatShows)
{
    // UpdateWindow sends WM_PAINT to a hidden view, which shows nowhere; shown, it paints straight
    // into what shows again and keeps nothing of its own.
    CPaintWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 120, 90), nullptr, 0));
    host.ShowWindow(SW_SHOW);
    auto* view = new CSquareView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD, CRect(10, 10, 110, 80), &host, 1, nullptr));
    view->Invalidate(TRUE);
    view->UpdateWindow();
    EXPECT_EQ(view->draws, 1);

    view->ShowWindow(SW_SHOW);
    ASSERT_TRUE(RunUntil([&] { return view->draws >= 2 && Shown(*view, 15, 15) == 0x0000FFu; }));
    EXPECT_EQ(Shown(*view, 50, 50), 0xFF0000u);
    EXPECT_TRUE(CWndImpl::FromHandle(view->m_hWnd)->Kept().isNull());
    host.DestroyWindow();
}

TEST(CWndPaintTest, AskingForTheSurfaceChangesNothingAndOpeningAContextWhereNothingShowsKeepsAnImage)
{
    CPaintWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "paint", WS_POPUP, CRect(0, 0, 100, 80), nullptr, 0));
    CWndImpl* impl = CWndImpl::FromHandle(wnd.m_hWnd);
    // Hidden: asked for its pixels, it stays as it was, direct and valid.
    wnd.ValidateRect(nullptr);
    impl->GetSurfaceImage();
    impl->GetSurfaceOrigin();
    EXPECT_TRUE(impl->Kept().isNull());
    EXPECT_TRUE(impl->InvalidRect().isEmpty());

    // A context opened on it keeps an image, all of it to be painted; a paint gives it back.
    {
        CClientDC dc(&wnd);
        dc.FillSolidRect(40, 40, 10, 10, RGB(0, 255, 0));
    }
    EXPECT_EQ(impl->Kept().size(), QSize(100, 80));
    EXPECT_EQ(impl->InvalidRect(), QRect(0, 0, 100, 80));
    wnd.ShowWindow(SW_SHOW);
    ASSERT_TRUE(RunUntil([&] { return Shown(wnd, 15, 15) == 0xFF0000u; }));
    EXPECT_TRUE(impl->Kept().isNull());
    EXPECT_EQ(Shown(wnd, 45, 45), 0x0000FFu);
    wnd.DestroyWindow();
}

// Run at a device ratio of 2 (QT_SCALE_FACTOR=2; skipped at 1): the toolkit's pixels take no
// drawing, and a window keeps an image of its client area instead.
TEST(CWndPaintKeptTest, AWindowKeepsAnImageWhereTheToolkitsPixelsTakeNoDrawing)
{
    CPaintWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "paint", WS_POPUP, CRect(0, 0, 100, 80), nullptr, 0));
    wnd.ShowWindow(SW_SHOW);
    if (AfxGetWidget(&wnd)->devicePixelRatio() == 1.0)
        GTEST_SKIP() << "needs a device ratio other than 1 (QT_SCALE_FACTOR=2)";
    const auto shown = [&](int x, int y) { return Shown(wnd, x, y); };
    ASSERT_TRUE(RunUntil([&] { return shown(15, 15) == 0xFF0000u; }));
    EXPECT_EQ(shown(50, 50), 0x0000FFu);
    const QImage& kept = CWndImpl::FromHandle(wnd.m_hWnd)->Kept();
    ASSERT_EQ(kept.size(), QSize(100, 80));
    EXPECT_EQ(At(kept, 15, 15), 0xFF0000u);

    // Drawn on outside a paint: into the image, shown without a paint.
    wnd.log.clear();
    {
        CClientDC dc(&wnd);
        dc.FillSolidRect(40, 40, 10, 10, RGB(0, 255, 0));
    }
    ASSERT_TRUE(RunUntil([&] { return shown(45, 45) == 0x00FF00u; }));
    EXPECT_TRUE(wnd.log.empty());

    // Resized, it is painted whole anew into an image of its new size.
    wnd.MoveWindow(0, 0, 60, 50);
    ASSERT_TRUE(RunUntil([&] { return wnd.log.size() >= 2 && shown(45, 45) == 0x0000FFu; }));
    EXPECT_EQ(CWndImpl::FromHandle(wnd.m_hWnd)->Kept().size(), QSize(60, 50));
    wnd.DestroyWindow();
}

// Run on an X server at device ratios 1.25, 1.5 and 2 (scaled-paint-test.sh; skipped at 1): a
// window painted, drawn on and grabbed before it is on the screen, as a program's start does,
// shows its picture enlarged once it is shown, neither cut nor offset.
TEST(CWndPaintKeptTest, AWindowPaintedBeforeItIsOnTheScreenShowsItsPictureEnlarged)
{
    CPaintWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "paint", WS_POPUP, CRect(0, 0, 100, 80), nullptr, 0));
    QWidget* widget = AfxGetWidget(&wnd);
    widget->winId(); // a window of the platform's, not on the screen yet
    if (widget->devicePixelRatio() == 1.0)
        GTEST_SKIP() << "needs a device ratio other than 1 (QT_SCALE_FACTOR=2)";
    wnd.Invalidate(TRUE);
    wnd.UpdateWindow(); // as the program's start does before its frame shows
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"erase", "paint"}));
    {
        CClientDC dc(&wnd);
        dc.FillSolidRect(60, 20, 20, 20, RGB(0, 255, 0));
    }
    const QImage grabbed = widget->grab().toImage();
    EXPECT_EQ(At(grabbed, 15 * grabbed.devicePixelRatio(), 15 * grabbed.devicePixelRatio()), 0xFF0000u);

    wnd.ShowWindow(SW_SHOW);
    ASSERT_TRUE(RunUntil([&] { return Shown(wnd, 15, 15) == 0xFF0000u && Shown(wnd, 50, 50) == 0x0000FFu; }));
    // Every device pixel shows the client pixel it stands for, wherever that pixel's neighbours
    // share its colour (an edge may round either way).
    const QImage kept = CWndImpl::FromHandle(wnd.m_hWnd)->Kept();
    ASSERT_EQ(kept.size(), QSize(100, 80));
    const auto* store = static_cast<const QImage*>(widget->backingStore()->paintDevice());
    const double ratio = store->devicePixelRatio();
    const QRect inside = kept.rect().adjusted(1, 1, -1, -1);
    int wrong = 0;
    for (int y = 0; y < store->height() && y < 80 * ratio; ++y)
        for (int x = 0; x < store->width() && x < 100 * ratio; ++x) {
            const QPoint p(static_cast<int>((x + 0.5) / ratio), static_cast<int>((y + 0.5) / ratio));
            if (!inside.contains(p))
                continue;
            const QRgb want = At(kept, p.x(), p.y());
            bool flat = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    flat = flat && At(kept, p.x() + dx, p.y() + dy) == want;
            if (flat && (store->pixel(x, y) & 0xFFFFFFu) != want)
                ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(At(kept, 70, 30), 0x0000FFu); // the drawing before the show was painted over
    wnd.DestroyWindow();
}

// The shortest time the paint clock keeps between two paints: a refresh of the fastest screen it
// follows (240 Hz).
constexpr qint64 kShortestRefreshNs = 1'000'000'000 / 240;

TEST(CWndPaintTest, ChangesWithinOneScreenRefreshArePaintedTogetherAtTheNext)
{
    CPaintWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "paint", WS_POPUP, CRect(0, 0, 100, 80), nullptr, 0));
    wnd.ShowWindow(SW_SHOW);
    ASSERT_TRUE(RunUntil([&] { return !wnd.log.empty(); })); // shown and painted
    const CRect first(5, 5, 15, 15), second(20, 20, 30, 30), third(40, 10, 50, 20);
    // Whether a change right after a paint waits can be seen only when no refresh went by between
    // them. The paint clock reads its time of both within the test's clock from before the paint
    // to after the look: when that is shorter than any refresh, so is the clock's, however busy the
    // machine. A busy machine may make a run longer; another run follows then.
    bool bLooked = false;
    for (int run = 0; run < 200 && !bLooked; ++run) {
        QTest::qWait(50); // a refresh has gone by since the last paint
        wnd.log.clear();
        QElapsedTimer clock;
        clock.start();
        wnd.InvalidateRect(&first, FALSE);
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(wnd.log, (std::vector<std::string>{"paint"})); // at once: nothing was painted lately
        EXPECT_EQ(wnd.lastPaint, first);

        wnd.log.clear();
        wnd.InvalidateRect(&second, FALSE);
        wnd.InvalidateRect(&third, FALSE);
        QCoreApplication::sendPostedEvents();
        const std::vector<std::string> seen = wnd.log;
        if (clock.nsecsElapsed() < kShortestRefreshNs) {
            bLooked = true;
            EXPECT_TRUE(seen.empty()); // painted a moment ago: waits for the next refresh
        }
        ASSERT_TRUE(RunUntil([&] { return !wnd.log.empty(); }));
        EXPECT_EQ(wnd.log, (std::vector<std::string>{"paint"}));
        EXPECT_EQ(wnd.lastPaint, CRect(20, 10, 50, 30));
    }

    // UpdateWindow paints at once all the same.
    wnd.log.clear();
    wnd.InvalidateRect(&first, FALSE);
    wnd.UpdateWindow();
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"paint"}));
    wnd.DestroyWindow();
    if (!bLooked)
        GTEST_SKIP() << "no run was shorter than a refresh: the wait for the next could not be seen";
}

TEST(CWndPaintTest, AWindowShownIsPaintedAtOnceThoughItsTopLevelWindowPaintedAMomentAgo)
{
    CPaintWnd host, child;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 100, 80), nullptr, 0));
    ASSERT_TRUE(child.CreateEx(0, nullptr, "child", WS_CHILD, CRect(10, 10, 60, 50), &host, 1));
    host.ShowWindow(SW_SHOW);
    ASSERT_TRUE(RunUntil([&] { return !host.log.empty(); }));
    QTest::qWait(50); // a refresh has gone by since
    CRect first(5, 5, 15, 15);
    host.InvalidateRect(&first, FALSE);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(host.lastPaint, first); // painted just now: a change would wait for the next refresh

    child.ShowWindow(SW_SHOW);
    for (int turn = 0; turn < 5 && child.log.empty(); ++turn) // a few turns of the loop, no waiting
        QCoreApplication::processEvents();
    if (host.sincePaint.elapsed() < 8) { // else a loaded machine let a refresh go by already
        EXPECT_EQ(child.log, (std::vector<std::string>{"erase", "paint"}));
    }
    ASSERT_TRUE(RunUntil([&] { return !child.log.empty(); }));
    EXPECT_EQ(Shown(child, 15, 15), 0xFF0000u);
    host.DestroyWindow();
}

TEST(CWndPaintTest, TimersTickWithTheirIdsAndStopWhenKilled)
{
    CTimerWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "timer", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_EQ(wnd.SetTimer(1, 10, nullptr), 1u);
    EXPECT_EQ(wnd.SetTimer(2, 10, nullptr), 2u);
    QElapsedTimer clock;
    clock.start();
    while (wnd.ticks1 < 3 && clock.elapsed() < 60000)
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
        EXPECT_TRUE(RunUntil([this] {
            return Shown(parent, 10, 10) == 0x0000FFu && Shown(a, 30, 20) == 0x0000FFu && Shown(b, 30, 20) == 0x0000FFu;
        }));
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
    EXPECT_EQ(Shown(f.parent, 20 + 5, 20 + 15), 0xFF0000u);  // inside the part
    EXPECT_EQ(Shown(f.parent, 20 + 29, 20 + 29), 0xFF0000u); // its last pixel
    EXPECT_EQ(Shown(f.parent, 20 + 31, 20 + 15), 0x0000FFu); // right of it
    EXPECT_EQ(Shown(f.parent, 20 + 5, 20 + 5), 0x0000FFu);   // above it
    EXPECT_EQ(Shown(f.parent, 20 + 5, 20 + 35), 0x0000FFu);  // below it
    EXPECT_EQ(Shown(f.parent, 130, 30), 0x0000FFu);          // child B untouched
}

TEST(CWndPaintTest, InvalidationReachesTheChildrenThroughTheToolkitToo)
{
    PatchFamily f(0);
    f.parent.Invalidate(FALSE); // the whole parent: both children whole
    ASSERT_TRUE(RunUntil([&] { return !f.a.paints.empty() && !f.b.paints.empty(); }));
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
