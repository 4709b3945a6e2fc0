// List box rules the location editor and the star search rely on: inserting past the end fails; the focus
// notifications come without LBS_NOTIFY; the keys move the selection and the parent reads the new line when
// told, as on Windows.

#include "platform/ui/CListBox.h"
#include "platform/ui/CWnd.h"

#include "platform/ui/QtBridge.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// A parent that logs the list box notifications it receives.
class CListHost : public CWnd {
public:
    // Entries stand in order of arrival, so comparing the whole log also catches extra or swapped
    // notifications.
    std::vector<std::string> log;
    afx_msg void OnSetFocusList() { log.push_back("setfocus"); }
    afx_msg void OnKillFocusList() { log.push_back("killfocus"); }
    // The selection is read while the notification is being handled. A list that told its parent
    // before moving the selection would log the old line here.
    afx_msg void OnSelChangeList() { log.push_back("sel " + std::to_string(GetDlgItem(7)->SendMessage(LB_GETCURSEL))); }

protected:
    DECLARE_MESSAGE_MAP()
};

// Only the child with id 7 is mapped, so what the edit control with id 8 sends never reaches the
// log.
BEGIN_MESSAGE_MAP(CListHost, CWnd)
    ON_LBN_SETFOCUS(7, OnSetFocusList)
    ON_LBN_KILLFOCUS(7, OnKillFocusList)
    ON_LBN_SELCHANGE(7, OnSelChangeList)
END_MESSAGE_MAP()

TEST(ListBoxRulesTest, InsertingPastTheEndFailsAndMinusOneAppends)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    CListBox l;
    ASSERT_TRUE(l.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 110), &host, 7));
    // An index may be at most the current count. The list is empty, so 1 is already too far while
    // 0 is the end.
    EXPECT_EQ(l.InsertString(1, "past the end"), LB_ERR);
    EXPECT_EQ(l.GetCount(), 0);
    EXPECT_EQ(l.InsertString(0, "b"), 0);
    EXPECT_EQ(l.InsertString(1, "c"), 1); // at the end: allowed
    EXPECT_EQ(l.InsertString(-1, "d"), 2);
    EXPECT_EQ(l.InsertString(0, "a"), 0);
    // Four lines are in by now, so 4 would still append and 9 fails. The count below shows that
    // the refused calls added nothing.
    EXPECT_EQ(l.InsertString(9, "z"), LB_ERR);
    EXPECT_EQ(l.GetCount(), 4);
    host.DestroyWindow();
}

TEST(ListBoxRulesTest, FocusNotificationsComeWithoutLbsNotify)
{
    CListHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    host.ShowWindow(SW_SHOW);
    CListBox l;
    ASSERT_TRUE(l.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 110, 110), &host, 7)); // no LBS_NOTIFY
    // Gives the focus somewhere to go, which is what makes the list lose it.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 120, 110, 140), &host, 8));
    l.SetFocus();
    other.SetFocus();
    EXPECT_EQ(host.log, (std::vector<std::string>{"setfocus", "killfocus"}));
    host.DestroyWindow();
}

} // namespace

TEST(ListBoxRulesTest, KeysSelectTheLineTheyMoveToAndTheParentReadsItWhenTold)
{
    CListHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    host.ShowWindow(SW_SHOW);
    CListBox l;
    ASSERT_TRUE(
        l.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, CRect(10, 10, 110, 110), &host, 7));
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 120, 110, 140), &host, 8));
    constexpr int kFocused = -1; // the list just took the focus: its first line current, none selected
    constexpr int kPage = -2;    // some lines further, in the key's direction
    struct Step {
        int nLines;
        int nFrom;
        Qt::Key key;
        int nTo;
    };
    const Step steps[] = {
        {1, kFocused, Qt::Key_Down, 0},  {1, kFocused, Qt::Key_Up, 0},      {40, kFocused, Qt::Key_Up, 0},
        {40, kFocused, Qt::Key_Home, 0}, {40, kFocused, Qt::Key_PageUp, 0}, {40, kFocused, Qt::Key_Down, 1},
        {40, kFocused, Qt::Key_End, 39}, {40, 5, Qt::Key_Down, 6},          {40, 5, Qt::Key_Up, 4},
        {40, 5, Qt::Key_Right, 6},       {40, 5, Qt::Key_Left, 4},          {40, 5, Qt::Key_Home, 0},
        {40, 5, Qt::Key_End, 39},        {40, 5, Qt::Key_PageDown, kPage},  {40, 20, Qt::Key_PageUp, kPage},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.nLines) + " lines from " + std::to_string(s.nFrom) + ", key " +
                     std::to_string(s.key));
        // The focus leaves the list before it is refilled, so that SetFocus below is a real change
        // and the step starts as if the list had just been entered.
        other.SetFocus();
        l.ResetContent();
        for (int i = 0; i < s.nLines; ++i)
            l.AddString(("line " + std::to_string(100 + i)).c_str());
        if (s.nFrom != kFocused)
            l.SetCurSel(s.nFrom);
        l.SetFocus();
        // Taking the focus has logged its own entry; after this only what the key causes is left.
        host.log.clear();
        QTest::keyClick(AfxGetWidget(&l), s.key);
        const int now = l.GetCurSel();
        // How far a page goes depends on the row height, so only a move of more than one line is
        // asked for: from 5 beyond 6, from 20 below 19.
        if (s.nTo != kPage)
            EXPECT_EQ(now, s.nTo);
        else
            EXPECT_TRUE(s.key == Qt::Key_PageDown ? now > s.nFrom + 1 : now < s.nFrom - 1) << now;
        // One key gives exactly one notification, even where the line was current already and only
        // became selected.
        EXPECT_EQ(host.log, (std::vector<std::string>{"sel " + std::to_string(now)}));
    }
    host.DestroyWindow();
}
