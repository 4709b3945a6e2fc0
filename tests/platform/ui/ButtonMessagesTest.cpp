// Buttons press, click and draw through their messages: owner-drawn buttons of every kind,
// clicks from WM_LBUTTONUP, double clicks as Windows counts them, and the mode messages.

#include "platform/gdi/CDC.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/QtBridge.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// Points at the running test's log between SetUp and TearDown; otherwise null, and Log drops what
// it is given.
std::vector<std::string>* g_log = nullptr;
void Log(const std::string& s)
{
    if (g_log != nullptr)
        g_log->push_back(s);
}

// A subclassed button as the owner-drawn push button keeps one: owner-drawn from its PreSubclassWindow on, whatever
// style it was created with; it logs its messages and may turn a double click into a press.
class CLogButton : public CButton {
public:
    // Makes OnLButtonDblClk send the button a WM_LBUTTONDOWN instead of passing the double click
    // to CButton.
    bool remapDoubleClick = false;
    // Must be set before Create, as PreSubclassWindow reads it while the button is being made.
    bool switchToOwnerDraw = false;
    int drawn = 0;
    COLORREF face = RGB(0, 160, 0);

    void PreSubclassWindow() override
    {
        // Replaces the whole type field, so a check box style does not linger beside BS_OWNERDRAW.
        if (switchToOwnerDraw)
            ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
        CButton::PreSubclassWindow();
    }
    void DrawItem(LPDRAWITEMSTRUCT p) override
    {
        ++drawn;
        // Fills the item with one flat colour, so a single pixel tells whether the button is
        // pushed: red while selected, face otherwise.
        CDC::FromHandle(p->hDC)->FillSolidRect(&p->rcItem, (p->itemState & ODS_SELECTED) ? RGB(200, 0, 0) : face);
    }
    afx_msg void OnLButtonDown(UINT nFlags, CPoint pt)
    {
        Log("down");
        CButton::OnLButtonDown(nFlags, pt);
    }
    afx_msg void OnLButtonUp(UINT nFlags, CPoint pt)
    {
        Log("up");
        CButton::OnLButtonUp(nFlags, pt);
    }
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint pt)
    {
        Log("dblclk");
        // SendMessage runs the button's own handler before it returns, so "down" follows "dblclk"
        // in the log at once.
        if (remapDoubleClick)
            SendMessage(WM_LBUTTONDOWN, nFlags, MAKELONG(pt.x, pt.y));
        else
            CButton::OnLButtonDblClk(nFlags, pt);
    }
    afx_msg void OnCancelMode()
    {
        Log("cancelmode");
        CButton::OnCancelMode();
    }
    // pWnd is the window that gains the capture, or null when it is merely released; the log keeps
    // just that difference.
    afx_msg void OnCaptureChanged(CWnd* pWnd)
    {
        Log(std::string("capturechanged ") + (pWnd == nullptr ? "none" : "other"));
        CButton::OnCaptureChanged(pWnd);
    }
    afx_msg void OnSysColorChange() { Log("syscolorchange"); }
    afx_msg void OnEnable(BOOL bEnable) { Log("enable " + std::to_string(bEnable)); }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLogButton, CButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CANCELMODE()
    ON_WM_CAPTURECHANGED()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_ENABLE()
END_MESSAGE_MAP()

class CButtonHost : public CWnd {
public:
    // The parent hears of a click through the control's notification, so "clicked" in the log
    // shows that the notification arrived, not just the mouse message.
    afx_msg void OnClicked() { Log("clicked"); }
    afx_msg void OnDoubleClicked() { Log("doubleclicked"); }

protected:
    DECLARE_MESSAGE_MAP()
};

// The number 10 is the control id that Make gives its buttons; a button with another id is not
// logged here.
BEGIN_MESSAGE_MAP(CButtonHost, CWnd)
    ON_BN_CLICKED(10, OnClicked)
    ON_BN_DOUBLECLICKED(10, OnDoubleClicked)
END_MESSAGE_MAP()

using Log_t = std::vector<std::string>;

class ButtonMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the host is created, so that handlers running from then on can log.
        g_log = &log;
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
        host.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        host.DestroyWindow();
        g_log = nullptr;
    }
    // Creates the button as a child of the host with id 10, 80 x 30 in size. The log is cleared
    // afterwards, so a test's expected list starts with its own actions.
    bool Make(CLogButton& b, DWORD type)
    {
        const bool ok = b.Create("Go", WS_CHILD | WS_VISIBLE | WS_TABSTOP | type, CRect(10, 10, 90, 40), &host, 10);
        log.clear();
        return ok;
    }
    Log_t log;
    CButtonHost host;
};

// A double click as the window system delivers it (press, release, press, double click, release).
void DoubleClick(QWidget* w, QPoint pt)
{
    // The event is sent to the top-level window, so the point is mapped from the button's
    // coordinates to the window's.
    QWidget* top = w->window();
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(top, pt));
}

// Grabbing the widget makes it paint, which for an owner-drawn button runs DrawItem. The mask
// drops the alpha byte, leaving 0xRRGGBB: RGB(0, 160, 0) reads as 0x00A000.
QRgb Pixel(CWnd& w, int x, int y) { return AfxGetWidget(&w)->grab().toImage().pixel(x, y) & 0xFFFFFF; }

TEST_F(ButtonMessagesTest, AnAutoCheckBoxSwitchedToOwnerDrawIsDrawnByItsOwner)
{
    CLogButton b;
    b.switchToOwnerDraw = true;
    ASSERT_TRUE(Make(b, BS_AUTOCHECKBOX));
    EXPECT_EQ(b.GetButtonStyle() & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_EQ(Pixel(b, 40, 15), 0x00A000u); // DrawItem's face, no check box
    EXPECT_GT(b.drawn, 0);
    QTest::mouseClick(AfxGetWidget(&b), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    // The capture is let go before the parent is told of the click, so "capturechanged none"
    // precedes "clicked".
    EXPECT_EQ(log, (Log_t{"down", "up", "capturechanged none", "clicked"}));
    EXPECT_EQ(b.GetCheck(), BST_UNCHECKED); // an owner-drawn button keeps no check of its own
}

TEST_F(ButtonMessagesTest, ModifyStyleAfterCreationMakesAnyButtonOwnerDrawn)
{
    for (DWORD type : {BS_PUSHBUTTON, BS_AUTOCHECKBOX, BS_AUTORADIOBUTTON, BS_3STATE}) {
        CLogButton b;
        ASSERT_TRUE(Make(b, type));
        // Unlike switchToOwnerDraw, this changes the style of a button that already exists, and
        // the next paint must follow it.
        b.ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
        b.face = RGB(0, 0, 200);
        EXPECT_EQ(Pixel(b, 5, 5), 0x0000C8u) << "type " << type;
        // Pushes the button without a mouse, so the log and the capture play no part in this test.
        b.SetState(TRUE);
        EXPECT_EQ(Pixel(b, 5, 5), 0xC80000u) << "type " << type; // ODS_SELECTED while pushed
        b.SetState(FALSE);
        b.DestroyWindow();
    }
}

TEST_F(ButtonMessagesTest, TheClickComesFromTheReleaseInsideTheButton)
{
    CLogButton b;
    ASSERT_TRUE(Make(b, BS_PUSHBUTTON));
    QWidget* w = AfxGetWidget(&b);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_NE(b.GetState() & BST_PUSHED, 0u);
    // The press takes the capture, which is how the button hears of a release outside its bounds.
    EXPECT_EQ(CWnd::GetCapture(), &b);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(b.GetState() & BST_PUSHED, 0u);
    EXPECT_EQ(log, (Log_t{"down", "up", "capturechanged none", "clicked"}));
    log.clear();
    // Released outside: no click.
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10), 600);
    // The button is 90 - 10 = 80 wide, so x = 200 lies outside. The release still reaches it and
    // ends the capture, but no "clicked" follows.
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
    EXPECT_EQ(log, (Log_t{"down", "up", "capturechanged none"}));
}

TEST_F(ButtonMessagesTest, ADoubleClickGivesTwoClicksOnAPushButton)
{
    CLogButton b;
    ASSERT_TRUE(Make(b, BS_PUSHBUTTON));
    DoubleClick(AfxGetWidget(&b), QPoint(10, 10));
    // The second press arrives as "dblclk" and counts as a press here, so the second release
    // clicks again.
    EXPECT_EQ(log, (Log_t{"down", "up", "capturechanged none", "clicked", "dblclk", "up", "capturechanged none",
                          "clicked"}));
}

TEST_F(ButtonMessagesTest, AnOwnerDrawnButtonReportsADoubleClickUnlessItsSubclassRemapsIt)
{
    CLogButton b;
    b.switchToOwnerDraw = true;
    ASSERT_TRUE(Make(b, BS_PUSHBUTTON));
    DoubleClick(AfxGetWidget(&b), QPoint(10, 10));
    // The first press and release give the click; the second press is reported as a double click
    // instead of a second click.
    EXPECT_EQ(std::count(log.begin(), log.end(), "clicked"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "doubleclicked"), 1);
    log.clear();
    b.remapDoubleClick = true; // as the owner-drawn push button does: WM_LBUTTONDBLCLK becomes WM_LBUTTONDOWN
    DoubleClick(AfxGetWidget(&b), QPoint(10, 10));
    // The second "down" is the one OnLButtonDblClk sends; through it the next release is an
    // ordinary click, and no "doubleclicked" appears.
    EXPECT_EQ(log, (Log_t{"down", "up", "capturechanged none", "clicked", "dblclk", "down", "up", "capturechanged none",
                          "clicked"}));
}

TEST_F(ButtonMessagesTest, AutoCheckBoxTogglesOnTheReleaseAndTheSpaceBar)
{
    CLogButton b;
    ASSERT_TRUE(Make(b, BS_AUTOCHECKBOX));
    QTest::mouseClick(AfxGetWidget(&b), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(b.GetCheck(), BST_CHECKED);
    b.SetFocus();
    QTest::keyClick(AfxGetWidget(&b), Qt::Key_Space);
    EXPECT_EQ(b.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(std::count(log.begin(), log.end(), "clicked"), 2);
    // BM_CLICK does the whole click without mouse or keyboard: it toggles the box and notifies the
    // parent, hence the third "clicked".
    b.SendMessage(BM_CLICK);
    EXPECT_EQ(b.GetCheck(), BST_CHECKED);
    EXPECT_EQ(std::count(log.begin(), log.end(), "clicked"), 3);
}

TEST_F(ButtonMessagesTest, CaptureChangesReachTheWindowThatLosesIt)
{
    CLogButton a, b;
    ASSERT_TRUE(Make(a, BS_PUSHBUTTON));
    ASSERT_TRUE(b.Create("B", WS_CHILD | WS_VISIBLE, CRect(100, 10, 180, 40), &host, 11));
    // Cleared once more, since b is created directly and not through Make.
    log.clear();
    a.SetCapture();
    b.SetCapture();
    // Just one entry: a loses the capture to b, while b, which gains it, is told nothing.
    EXPECT_EQ(log, (Log_t{"capturechanged other"}));
    EXPECT_EQ(CWnd::GetCapture(), &b);
    ReleaseCapture();
    EXPECT_EQ(log, (Log_t{"capturechanged other", "capturechanged none"}));
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(ButtonMessagesTest, CancelModeComesBeforeDisablingAndWhenAModalBoxAppears)
{
    CLogButton b;
    ASSERT_TRUE(Make(b, BS_PUSHBUTTON));
    QWidget* w = AfxGetWidget(&b);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // The hook answers in place of a box on screen; the pressed button must receive its cancel
    // message all the same.
    AfxSetMessageBoxHook([](CWnd*, const CString&, const CString&, UINT) { return IDOK; });
    AfxMessageBox("Stop");
    AfxSetMessageBoxHook(nullptr);
    // The pressed button left its mode: capture gone, face up, and the release clicks nothing.
    EXPECT_EQ(b.GetState() & BST_PUSHED, 0u);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // The "up" after the cancelled press stands alone: the button no longer counts as pushed, so
    // there is no "clicked".
    EXPECT_EQ(log, (Log_t{"down", "cancelmode", "capturechanged none", "up"}));
    log.clear();
    b.EnableWindow(FALSE);
    // No "capturechanged" this time, as the button held no capture when it was disabled.
    EXPECT_EQ(log, (Log_t{"cancelmode", "enable 0"}));
}

TEST_F(ButtonMessagesTest, ASystemColourChangeReachesTheChildren)
{
    CLogButton b;
    ASSERT_TRUE(Make(b, BS_PUSHBUTTON));
    const QPalette saved = QApplication::palette();
    QPalette changed = saved;
    changed.setColor(QPalette::Window, QColor(1, 2, 3));
    QApplication::setPalette(changed);
    // Puts the old palette back, so later tests see the usual colours. This is a change too, which
    // is why the count below is at least 1 and not exact.
    QApplication::setPalette(saved);
    EXPECT_GE(std::count(log.begin(), log.end(), "syscolorchange"), 1);
}

} // namespace
