/*
 * Creates controls on a visible parent window and checks them from two sides: through the
 * MFC-style calls a program makes, and through the Qt widget behind each control, which receives
 * simulated clicks and keys. The parent writes the notifications it handles into a log of short
 * strings, and the tests compare the whole log. That separates a change by the user, which must be
 * reported once, from one by the program, which must stay silent. The printing test needs no
 * parent; a hook answers the print dialog in place of a user.
 */
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDateTimeCtrl.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/CPrintDialog.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/QtBridge.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// An owner-drawn button that fills its face green, and records the item states it was asked for.
class CGreenButton : public CButton {
public:
    // One entry for each paint request, the newest last, so back() gives the state of the latest
    // paint.
    std::vector<UINT> states;
    // The fill covers the whole item rectangle, so a single pixel from the middle of the button is
    // enough to show that this method painted it.
    void DrawItem(LPDRAWITEMSTRUCT p) override
    {
        states.push_back(p->itemState);
        CDC* pDC = CDC::FromHandle(p->hDC);
        pDC->FillSolidRect(&p->rcItem, RGB(0, 200, 0));
    }
};

// A parent that logs notifications and colours its static texts.
class CHost : public CWnd {
public:
    std::vector<std::string> log;
    // Kept as a member because OnCtlColor hands out its handle, which must still be valid when the
    // control paints after that call has returned.
    CBrush brush;
    CHost() { brush.CreateSolidBrush(RGB(10, 20, 30)); }

    afx_msg void OnClicked() { log.push_back("clicked"); }
    afx_msg void OnSelChange() { log.push_back("selchange"); }
    // Asks the list box for its selection while the notification is being handled. The log thereby
    // shows whether the selection had already moved when the parent was told.
    afx_msg void OnListSelChange()
    {
        const auto sel = GetDlgItem(21)->SendMessage(LB_GETCURSEL);
        log.push_back("list " + std::to_string(sel));
    }
    afx_msg void OnDateChange(NMHDR* p, LRESULT*)
    {
        // The header is the first member of the larger structure, so the pointer to it can be cast
        // back for this notification code. The numbers are logged without padding: half past eight
        // becomes "8:30".
        const auto* n = reinterpret_cast<NMDATETIMECHANGE*>(p);
        log.push_back("date " + std::to_string(n->st.wYear) + " " + std::to_string(n->st.wHour) + ":" +
                      std::to_string(n->st.wMinute));
    }
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor)
    {
        // Other kinds of control keep the default colours. Check boxes ask with the static code
        // too, which is how the check mark test gets its yellow label.
        if (nCtlColor != CTLCOLOR_STATIC)
            return reinterpret_cast<HBRUSH>(Default());
        pDC->SetTextColor(RGB(255, 255, 0));
        return static_cast<HBRUSH>(brush.m_hObject);
    }

protected:
    DECLARE_MESSAGE_MAP()
};

// The entries with a number tie a handler to one control id, so a test has to create its button as
// 10, its combo box as 20, its list box as 21 and its picker as 30 to see anything in the log.
BEGIN_MESSAGE_MAP(CHost, CWnd)
    ON_BN_CLICKED(10, OnClicked)
    ON_CBN_SELCHANGE(20, OnSelChange)
    ON_LBN_SELCHANGE(21, OnListSelChange)
    ON_NOTIFY(DTN_DATETIMECHANGE, 30, OnDateChange)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here makes the framework skip the test's body, so no test runs on a
        // parent that was not created.
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
        host.ShowWindow(SW_SHOW);
    }
    void TearDown() override { host.DestroyWindow(); }
    CHost host;
};

TEST_F(ControlsTest, OwnerDrawnButtonPaintsThroughDrawItemAndStillNotifies)
{
    CGreenButton b;
    ASSERT_TRUE(b.Create("Go", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 90, 40), &host, 10));
    // grab() paints the widget before it returns, so DrawItem has already run when the states are
    // checked.
    const QImage shown = AfxGetWidget(&b)->grab().toImage();
    ASSERT_FALSE(b.states.empty());
    // The point is the middle of the 80 by 30 button, and green 200 is C8 in hexadecimal. The mask
    // removes the alpha byte.
    EXPECT_EQ(shown.pixel(40, 15) & 0xFFFFFF, 0x00C800u);
    QTest::mouseClick(AfxGetWidget(&b), Qt::LeftButton);
    EXPECT_EQ(host.log, (std::vector<std::string>{"clicked"}));
    b.EnableWindow(FALSE);
    // The new state reaches DrawItem only with a paint, so one is forced before the last entry is
    // read.
    AfxGetWidget(&b)->grab();
    EXPECT_NE(b.states.back() & ODS_DISABLED, 0u);
}

TEST_F(ControlsTest, DisabledButtonsTakeNoClick)
{
    for (const DWORD dwKind : {static_cast<DWORD>(BS_PUSHBUTTON), static_cast<DWORD>(BS_OWNERDRAW)}) {
        SCOPED_TRACE(dwKind);
        // The parent and its log outlive each pass of the loop, so the click of the first kind
        // must not be left for the second.
        host.log.clear();
        CGreenButton b;
        ASSERT_TRUE(b.Create("Go", WS_CHILD | WS_VISIBLE | dwKind, CRect(10, 10, 90, 40), &host, 10));
        b.EnableWindow(FALSE);
        QTest::mouseClick(AfxGetWidget(&b), Qt::LeftButton);
        EXPECT_TRUE(host.log.empty());
        // The same button must report a click once it is enabled. Without this half, a button that
        // never reports would pass as well.
        b.EnableWindow(TRUE);
        QTest::mouseClick(AfxGetWidget(&b), Qt::LeftButton);
        EXPECT_EQ(host.log, (std::vector<std::string>{"clicked"}));
        b.DestroyWindow();
    }
}

// The label is drawn with the WindowText colour, and the Text colour stands for the mark. The
// parent's choice may replace the first but must leave the second alone.
TEST_F(ControlsTest, CheckMarksKeepTheirColourWhenTheParentColoursTheLabel)
{
    CButton check;
    ASSERT_TRUE(check.Create("Mark", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 50, 110, 70), &host, 12));
    const QColor before = AfxGetWidget(&check)->palette().color(QPalette::Text);
    // The parent is asked for colours in the course of painting, so the palette is read again only
    // after a grab.
    AfxGetWidget(&check)->grab();
    EXPECT_EQ(AfxGetWidget(&check)->palette().color(QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_EQ(AfxGetWidget(&check)->palette().color(QPalette::Text), before);
}

TEST_F(ControlsTest, StaticTakesTheColoursItsParentChooses)
{
    CStatic s;
    ASSERT_TRUE(s.Create("Label", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(10, 60, 110, 80), &host, 11));
    const QImage shown = AfxGetWidget(&s)->grab().toImage();
    // Column 95 is near the right end of the 100-pixel control, beyond the short text, so it shows
    // background. The brush's 10, 20, 30 read as 0A, 14, 1E.
    EXPECT_EQ(shown.pixel(95, 5) & 0xFFFFFF, 0x0A141Eu); // the parent's brush as background
    EXPECT_EQ(AfxGetWidget(&s)->palette().color(QPalette::WindowText), QColor(255, 255, 0));
}

TEST_F(ControlsTest, SortedComboFillsInOrderAndReportsUserSelections)
{
    CComboBox c;
    ASSERT_TRUE(c.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, CRect(10, 100, 150, 300), &host, 20));
    // The strings are added out of order and with mixed case, so the expected order can only come
    // from the sort style.
    for (const char* s : {"delta", "Alpha", "charlie", "bravo"})
        c.AddString(s);
    std::vector<std::string> order;
    for (int i = 0; i < c.GetCount(); ++i) {
        CString s;
        c.GetLBText(i, s);
        order.emplace_back(s);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Alpha", "bravo", "charlie", "delta"}));
    // A start of -1 searches from the first entry, and the match ignores case.
    EXPECT_EQ(c.FindStringExact(-1, "CHARLIE"), 2);
    c.SetCurSel(1); // by the program: no notification
    EXPECT_TRUE(host.log.empty());
    // The list is now zulu, Alpha, bravo, charlie, delta, so position 3 below is charlie, which
    // was at 2 before.
    EXPECT_EQ(c.InsertString(0, "zulu"), 0); // by position, whatever the sort
    c.SetItemData(3, 77);
    EXPECT_EQ(c.GetItemData(3), 77u);
    auto* q = static_cast<QComboBox*>(AfxGetWidget(&c));
    QTest::keyClick(q, Qt::Key_Down);
    // The log holds one entry for the key press, which also shows that inserting a string and
    // setting item data reported nothing.
    EXPECT_EQ(host.log, (std::vector<std::string>{"selchange"}));
    EXPECT_LE(q->height(), q->sizeHint().height()); // closed height, not the template's list height
}

TEST_F(ControlsTest, ListBoxKeepsDataAndSelection)
{
    CListBox l;
    ASSERT_TRUE(l.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, CRect(200, 10, 300, 120), &host, 21));
    EXPECT_EQ(l.AddString("one"), 0);
    // Inserting at 0 moves "one" to position 1, where it is selected and read back below.
    EXPECT_EQ(l.InsertString(0, "zero"), 0);
    // Adding lines selects none of them.
    EXPECT_EQ(l.GetCurSel(), LB_ERR);
    l.SetCurSel(1);
    CString s;
    l.GetText(l.GetCurSel(), s);
    EXPECT_EQ(s, "one");
    EXPECT_TRUE(host.log.empty()); // chosen by the program: no notification
    // A click notifies once the clicked line is the selection.
    auto* view = static_cast<QAbstractItemView*>(AfxGetWidget(&l));
    // An item view takes mouse input on its viewport, and visualRect() gives the line's place in
    // the viewport's coordinates.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    EXPECT_EQ(host.log, (std::vector<std::string>{"list 0"}));
    l.ResetContent();
    EXPECT_EQ(l.GetCount(), 0);
}

TEST_F(ControlsTest, DateTimePickerHoldsTheTimeAndNotifiesUserChanges)
{
    CDateTimeCtrl d;
    ASSERT_TRUE(d.Create(WS_CHILD | WS_VISIBLE | DTS_LONGDATEFORMAT, CRect(10, 140, 250, 162), &host, 30));
    COleDateTime t(2009, 4, 11, 20, 15, 30);
    EXPECT_TRUE(d.SetTime(t));
    // Setting the time from the program does not notify, so the entry expected at the end can only
    // come from the key.
    EXPECT_TRUE(host.log.empty());
    COleDateTime back;
    EXPECT_TRUE(d.GetTime(back));
    EXPECT_EQ(back, t);
    EXPECT_FALSE(d.SetTime(COleDateTime(1500, 1, 1, 0, 0, 0))); // before the picker's range
    auto* e = static_cast<QDateTimeEdit*>(AfxGetWidget(&d));
    // The text still shows the date set first, so the refused time has changed nothing.
    EXPECT_EQ(e->text(), "Saturday, April 11, 2009");
    // The arrow key steps the section that is current. Choosing the year turns 2009 into 2010 and
    // leaves the time at 20:15.
    e->setCurrentSection(QDateTimeEdit::YearSection);
    QTest::keyClick(e, Qt::Key_Up);
    EXPECT_EQ(host.log, (std::vector<std::string>{"date 2010 20:15"}));
}

TEST_F(ControlsTest, DatePickerHoldsTheTimeOfDayItDoesNotShow)
{
    // The picker shows the date only; the time of day set with it comes back, also after the date
    // was changed by the user or the time alone was set, and shows once the format has time fields.
    CDateTimeCtrl d;
    ASSERT_TRUE(d.Create(WS_CHILD | WS_VISIBLE, CRect(10, 140, 250, 162), &host, 30));
    auto* e = static_cast<QDateTimeEdit*>(AfxGetWidget(&d));
    struct Step {
        const char* name;
        COleDateTime set;
        const char* shown;
    };
    // The steps alternate between a new date and a new time on the same date. In the second one
    // the visible text stays "4/11/2009", so a picker that reacted only to a changed text would
    // lose 21:16:31.
    const Step steps[] = {
        {"first", COleDateTime(2009, 4, 11, 20, 15, 30), "4/11/2009"},
        {"time of day alone", COleDateTime(2009, 4, 11, 21, 16, 31), "4/11/2009"},
        {"next day", COleDateTime(2009, 4, 12, 0, 0, 5), "4/12/2009"},
        {"time of day alone again", COleDateTime(2009, 4, 12, 8, 30, 0), "4/12/2009"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(d.SetTime(s.set));
        COleDateTime back;
        EXPECT_TRUE(d.GetTime(back));
        EXPECT_EQ(back, s.set);
        EXPECT_EQ(e->text(), s.shown);
    }
    e->setCurrentSection(QDateTimeEdit::DaySection);
    // The day goes from 12 to 13, while the hidden 8:30 of the last step must reach the parent and
    // GetTime unchanged.
    QTest::keyClick(e, Qt::Key_Up);
    EXPECT_EQ(host.log, (std::vector<std::string>{"date 2009 8:30"}));
    COleDateTime back;
    EXPECT_TRUE(d.GetTime(back));
    EXPECT_EQ(back, COleDateTime(2009, 4, 13, 8, 30, 0));
    // The new format brings the stored time into view without another SetTime.
    EXPECT_TRUE(d.SetFormat("M/d/yyyy HH:mm"));
    EXPECT_EQ(e->text(), "4/13/2009 08:30");
    EXPECT_TRUE(d.SetTime(COleDateTime(2009, 4, 13, 9, 45, 0)));
    EXPECT_EQ(e->text(), "4/13/2009 09:45");
}

// Both keys must open the calendar without changing the date, although the down arrow alone steps
// a section of the field.
TEST_F(ControlsTest, F4AndAltDownOpenTheDatePickersCalendarAndEscapeClosesIt)
{
    CDateTimeCtrl d;
    ASSERT_TRUE(d.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 140, 250, 162), &host, 30));
    EXPECT_TRUE(d.SetTime(COleDateTime(2009, 4, 11, 20, 15, 30)));
    d.SetFocus();
    auto* e = static_cast<QDateTimeEdit*>(AfxGetWidget(&d));
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    for (const Key& k : {Key{Qt::Key_F4, Qt::NoModifier}, Key{Qt::Key_Down, Qt::AltModifier}}) {
        SCOPED_TRACE(k.key);
        QTest::keyClick(e, k.key, k.mods);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isAncestorOf(e->calendarWidget()));
        EXPECT_EQ(e->date(), QDate(2009, 4, 11)); // opened only
        QWidget* focus = popup->focusWidget();
        // A simulated key goes to exactly the widget it is given, so it is sent to the one with
        // the focus inside the popup, or to the popup itself if there is none.
        QTest::keyClick(focus != nullptr ? focus : popup, Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(e->date(), QDate(2009, 4, 11));
    }
    // Two rounds of opening and closing must leave the parent without a date notification.
    EXPECT_TRUE(host.log.empty());
}

TEST_F(ControlsTest, ReportListHoldsColumnsItemsAndSubItems)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(10, 170, 390, 290), &host, 40));
    list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    EXPECT_EQ(list.InsertColumn(0, "Body", LVCFMT_LEFT, 80), 0);
    EXPECT_EQ(list.InsertColumn(1, "RA", LVCFMT_RIGHT, 60), 1);
    EXPECT_EQ(list.InsertItem(0, "Sun"), 0);
    EXPECT_EQ(list.InsertItem(1, "Moon"), 1);
    // Inserting at 0 moves the others down: Mars, Sun, Moon. Row 1 below is therefore Sun and row
    // 2 is Moon.
    EXPECT_EQ(list.InsertItem(0, "Mars"), 0);
    EXPECT_TRUE(list.SetItemText(1, 1, "12h"));
    list.SetItemData(2, 42);
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(1, 0), "Sun");
    EXPECT_EQ(list.GetItemText(1, 1), "12h");
    EXPECT_EQ(list.GetItemData(2), 42u);
    EXPECT_EQ(list.GetColumnWidth(1), 60);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    // The search starts after the given row, so -1 includes row 0.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST(CPrintDialogTest, HookChoosesAPdfFileAndThePrinterContextPrintsToIt)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("page.pdf");
    // The hook refers to the local path, so it must not outlast this test; it is replaced and then
    // cleared further down.
    AfxSetPrintDialogHook([&](CPrintDialog& dlg) {
        dlg.m_strOutput = pdf.toUtf8().constData();
        return static_cast<INT_PTR>(IDOK);
    });
    // PD_RETURNDC asks the dialog to leave a printer context in m_pd.hDC, which the caller then
    // owns and has to delete.
    CPrintDialog dlg(FALSE, PD_RETURNDC);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_NE(dlg.m_pd.hDC, nullptr);
    CDC dc;
    dc.Attach(dlg.m_pd.hDC);
    EXPECT_GT(dc.StartDoc("test"), 0);
    dc.StartPage();
    dc.TextOut(100, 100, "page");
    dc.EndPage();
    dc.EndDoc();
    // The handle is taken out of the wrapper before it is deleted, or the wrapper's destructor
    // would delete it a second time.
    dc.Detach();
    ::DeleteDC(dlg.m_pd.hDC);
    EXPECT_TRUE(QFile::exists(pdf));
    AfxSetPrintDialogHook([](CPrintDialog&) { return static_cast<INT_PTR>(IDCANCEL); });
    CPrintDialog cancelled(FALSE, PD_RETURNDC);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    // A cancelled dialog must not create a context, so there is nothing to delete here.
    EXPECT_EQ(cancelled.m_pd.hDC, nullptr);
    AfxSetPrintDialogHook(nullptr);
}

} // namespace
