/*
 * Drives real windows with sent, posted and simulated input and checks which message map handler
 * ran, in what order and with what result. Handlers append a line of text to a log, and most tests
 * compare that log with the sequence they expect. The fixture gives each of its tests a fresh
 * top-level window, while the input test at the end builds its own. Logs are cleared after a
 * window is created or shown, so that messages from that step don't mix with the ones under test.
 * The windows rest on Qt widgets, so a QApplication must exist before the tests run.
 */
#include "platform/ui/CButton.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/QtBridge.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records what arrives, by name, in order.
class CBaseWnd : public CWnd {
public:
    std::vector<std::string> log;

    afx_msg void OnSize(UINT, int cx, int cy)
    {
        log.push_back("base size " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    afx_msg LRESULT OnUser1(WPARAM w, LPARAM)
    {
        log.push_back("base user1 " + std::to_string(w));
        // Each handler returns its own number (11, 22, 111), so the result of SendMessage alone
        // tells which one ran.
        return 11;
    }
    afx_msg LRESULT OnUser2(WPARAM, LPARAM)
    {
        log.push_back("base user2");
        return 22;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
    ON_WM_SIZE()
    ON_MESSAGE(WM_USER + 1, OnUser1)
    ON_MESSAGE(WM_USER + 2, OnUser2)
END_MESSAGE_MAP()

class CDerivedWnd : public CBaseWnd {
public:
    // Hides the base's handler of the same name rather than overriding it. Each class's map names
    // its own function, so the map search decides which one runs.
    afx_msg LRESULT OnUser1(WPARAM w, LPARAM)
    {
        log.push_back("derived user1 " + std::to_string(w));
        return 111;
    }
    // Mapped to the same message as OnUser1 but listed after it. Its line would turn up in the log
    // if the search went on past the first match.
    afx_msg LRESULT OnUser1Again(WPARAM, LPARAM)
    {
        log.push_back("derived user1 again");
        return 0;
    }
    afx_msg void OnCommandRange(UINT nID) { log.push_back("range " + std::to_string(nID)); }
    afx_msg void OnSingle() { log.push_back("single"); }
    afx_msg void OnClickedOk() { log.push_back("clicked " + std::to_string(IDOK)); }
    afx_msg void OnNotifyCustom(NMHDR* p, LRESULT* r)
    {
        log.push_back("notify " + std::to_string(p->idFrom));
        *r = 5;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

// Two overlaps are deliberate: WM_USER + 1 has two entries, and command 2000 fits both the single
// entry and the range 2000 to 2010. The tests below pin down which entry wins.
BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
    ON_MESSAGE(WM_USER + 1, OnUser1)
    ON_MESSAGE(WM_USER + 1, OnUser1Again)
    ON_COMMAND(2000, OnSingle)
    ON_COMMAND_RANGE(2000, 2010, OnCommandRange)
    ON_BN_CLICKED(IDOK, OnClickedOk)
    ON_NOTIFY(NM_CLICK, 77, OnNotifyCustom)
END_MESSAGE_MAP()

// A child that logs into a shared log, to see the order across windows.
class CLogChild : public CWnd {
public:
    // The log is borrowed, not owned, so it must outlive the window.
    explicit CLogChild(std::vector<std::string>* pLog, std::string name) : m_pLog(pLog), m_name(std::move(name)) {}
    afx_msg LRESULT OnBroadcast(WPARAM w, LPARAM)
    {
        m_pLog->push_back(m_name + " " + std::to_string(w));
        return 0;
    }

protected:
    DECLARE_MESSAGE_MAP()

private:
    std::vector<std::string>* m_pLog;
    std::string m_name;
};

BEGIN_MESSAGE_MAP(CLogChild, CWnd)
    ON_MESSAGE(WM_USER + 104, OnBroadcast)
END_MESSAGE_MAP()

class CWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_top.CreateEx(0, nullptr, "top", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
        // Creation can already deliver a size message, which CBaseWnd logs; each test must start
        // from an empty log.
        m_top.log.clear();
    }
    CDerivedWnd m_top;
};

TEST_F(CWndTest, MapsSearchTheirOwnEntriesInOrderThenTheBase)
{
    EXPECT_EQ(m_top.SendMessage(WM_USER + 1, 3), 111); // the derived class's first entry wins
    EXPECT_EQ(m_top.SendMessage(WM_USER + 2), 22);     // inherited from the base's map
    EXPECT_EQ(m_top.SendMessage(WM_USER + 3), 0);      // nobody: default processing
    EXPECT_EQ(m_top.log, (std::vector<std::string>{"derived user1 3", "base user2"}));
}

TEST_F(CWndTest, CommandsFindSingleEntriesBeforeRangesAndControlCodes)
{
    // The low word is the command ID and the high word the notification code, here 0. ID 2000
    // stops at the single entry, 2007 falls to the range, and 2011 lies one past its end and logs
    // nothing.
    m_top.SendMessage(WM_COMMAND, MAKELONG(2000, 0), 0);
    m_top.SendMessage(WM_COMMAND, MAKELONG(2007, 0), 0);
    m_top.SendMessage(WM_COMMAND, MAKELONG(2011, 0), 0);
    EXPECT_EQ(m_top.log, (std::vector<std::string>{"single", "range 2007"}));
}

TEST_F(CWndTest, NotificationsReachTheirHandlerWithTheResult)
{
    // A header on the stack is enough because SendMessage returns only after the handler has run.
    // The 5 expected below is what OnNotifyCustom writes through its result pointer.
    NMHDR hdr{m_top.m_hWnd, 77, NM_CLICK};
    EXPECT_EQ(m_top.SendMessage(WM_NOTIFY, 77, reinterpret_cast<LPARAM>(&hdr)), 5);
    EXPECT_EQ(m_top.log, (std::vector<std::string>{"notify 77"}));
}

TEST_F(CWndTest, SendIsSynchronousAndPostWaitsForTheQueue)
{
    // Posted first but handled second: it stays queued until processEvents, while the sent message
    // runs at once.
    m_top.PostMessage(WM_USER + 2);
    m_top.SendMessage(WM_USER + 1, 1);
    EXPECT_EQ(m_top.log, (std::vector<std::string>{"derived user1 1"}));
    QApplication::processEvents();
    EXPECT_EQ(m_top.log, (std::vector<std::string>{"derived user1 1", "base user2"}));
}

TEST_F(CWndTest, WorkerThreadsMayPost)
{
    const HWND h = m_top.m_hWnd;
    // The worker gets only the handle, by value, and never touches the window object. The handler
    // must run on the main thread, since the log has no lock.
    std::thread worker([h]() { ::PostMessage(h, WM_USER + 2, 0, 0); });
    // Joining first makes sure the message is queued before the checks; the still empty log then
    // shows that posting did not run the handler on the worker.
    worker.join();
    EXPECT_TRUE(m_top.log.empty());
    QApplication::processEvents();
    EXPECT_EQ(m_top.log, (std::vector<std::string>{"base user2"}));
}

TEST_F(CWndTest, PostToADestroyedWindowIsDropped)
{
    auto pWnd = std::make_unique<CDerivedWnd>();
    ASSERT_TRUE(pWnd->Create(nullptr, "child", WS_CHILD, CRect(0, 0, 10, 10), &m_top, 5));
    pWnd->log.clear();
    pWnd->PostMessage(WM_USER + 2);
    // Destroys the window while its message is still queued. The C++ object lives on in pWnd, so
    // its log can still be read afterwards.
    pWnd->DestroyWindow();
    QApplication::processEvents();
    EXPECT_TRUE(pWnd->log.empty());
}

TEST_F(CWndTest, BroadcastReachesGrandchildrenDepthFirst)
{
    // Declared before the windows that point to it, so it is destroyed after them.
    std::vector<std::string> log;
    CLogChild a(&log, "a");
    CLogChild a1(&log, "a1");
    CLogChild b(&log, "b");
    ASSERT_TRUE(a.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &m_top, 1));
    ASSERT_TRUE(a1.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &a, 2));
    ASSERT_TRUE(b.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(60, 0, 90, 50), &m_top, 3));
    // A window without an object of its own still passes the message on in a deep walk.
    CWnd bare;
    ASSERT_TRUE(bare.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 5, 5), &b, 4));
    CLogChild b1(&log, "b1");
    ASSERT_TRUE(b1.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 5, 5), &bare, 5));
    // Parts the object from its window, which stays in the tree between b and b1. The walk must
    // therefore follow windows, not C++ objects, to reach b1.
    bare.Detach();

    m_top.SendMessageToDescendants(WM_USER + 104, 7);
    EXPECT_EQ(log, (std::vector<std::string>{"a 7", "a1 7", "b 7", "b1 7"}));
    log.clear();
    // FALSE limits the walk to direct children, so a1 and b1 drop out.
    m_top.SendMessageToDescendants(WM_USER + 104, 8, 0, FALSE);
    EXPECT_EQ(log, (std::vector<std::string>{"a 8", "b 8"}));
}

TEST_F(CWndTest, ClickOnAButtonReachesTheParentAsItsCommand)
{
    CButton ok;
    ASSERT_TRUE(ok.Create("OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 80, 40), &m_top, IDOK));
    m_top.ShowWindow(SW_SHOW);
    m_top.log.clear();
    // The click goes to the Qt widget, not to the message layer, so the whole path from mouse
    // input to the parent's ON_BN_CLICKED entry is tested. IDOK is 1, hence "clicked 1".
    QTest::mouseClick(AfxGetWidget(&ok), Qt::LeftButton);
    EXPECT_EQ(m_top.log, (std::vector<std::string>{"clicked 1"}));
}

TEST_F(CWndTest, SizeArrivesWhenTheWindowIsMoved)
{
    m_top.MoveWindow(0, 0, 120, 90);
    ASSERT_FALSE(m_top.log.empty());
    CRect rc;
    m_top.GetClientRect(&rc);
    // Compares with the client size rather than 120x90, since a frame may take part of the window.
    // Only the last entry counts, as a move may log more than one size.
    EXPECT_EQ(m_top.log.back(), "base size " + std::to_string(rc.Width()) + "x" + std::to_string(rc.Height()));
}

TEST_F(CWndTest, FamilyAndLookup)
{
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 5, 5), &m_top, 42));
    EXPECT_EQ(m_top.GetDlgItem(42), &child);
    EXPECT_EQ(child.GetParent(), &m_top);
    EXPECT_EQ(CWnd::FromHandlePermanent(child.m_hWnd), &child);
    EXPECT_TRUE(m_top.IsChild(&child));
    EXPECT_TRUE(m_top.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(m_top.IsKindOf(RUNTIME_CLASS(CButton)));
    // Copied before the window goes, so that the old handle can still be tested afterwards.
    const HWND h = child.m_hWnd;
    child.DestroyWindow();
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(m_top.GetDlgItem(42), nullptr);
}

} // namespace

namespace {

class CInputWnd : public CWnd {
public:
    std::vector<std::string> log;
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { log.push_back("keydown " + std::to_string(nChar)); }
    afx_msg void OnChar(UINT nChar, UINT, UINT) { log.push_back("char " + std::to_string(nChar)); }
    afx_msg void OnLButtonDown(UINT, CPoint pt)
    {
        log.push_back("down " + std::to_string(pt.x) + "," + std::to_string(pt.y));
    }
    afx_msg void OnLButtonUp(UINT, CPoint) { log.push_back("up"); }
    afx_msg BOOL OnSetCursor(CWnd*, UINT nHitTest, UINT message)
    {
        log.push_back("cursor " + std::to_string(nHitTest) + " " + std::to_string(message));
        // TRUE marks the message as handled, which ends its processing here.
        return TRUE;
    }
    afx_msg void OnMouseMove(UINT, CPoint) { log.push_back("move"); }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CInputWnd, CWnd)
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

TEST(CWndInputTest, KeysAndMouseArriveAsTheirMessages)
{
    CInputWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "input", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    wnd.ShowWindow(SW_SHOW);
    wnd.log.clear();
    QWidget* w = AfxGetWidget(&wnd);
    // One key click gives two messages: the key code 65 for the A key, then the character 97, a
    // lower-case "a", because no Shift is held.
    QTest::keyClick(w, Qt::Key_A);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(5, 7));
    QTest::mouseMove(w, QPoint(20, 20));
    // This move is built by hand and delivered directly by sendEvent, so a cursor query and a move
    // end the log whatever the simulated mouseMove before it produced.
    QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), QPointF(w->mapToGlobal(QPoint(20, 20))), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    // Four entries are checked from the front and two from the back, so fewer than six would make
    // them overlap or index outside the log. What lies between is left open.
    ASSERT_GE(wnd.log.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(wnd.log.begin(), wnd.log.begin() + 4),
              (std::vector<std::string>{"keydown 65", "char 97", "down 5,7", "up"}));
    EXPECT_EQ(wnd.log[wnd.log.size() - 2], "cursor 1 512"); // HTCLIENT, WM_MOUSEMOVE, before the move
    EXPECT_EQ(wnd.log.back(), "move");
    wnd.DestroyWindow();
}

} // namespace
