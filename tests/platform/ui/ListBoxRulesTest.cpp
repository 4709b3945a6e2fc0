// List box rules the location editor relies on: inserting past the end fails; the focus notifications come
// without LBS_NOTIFY, as on Windows.

#include "platform/ui/CListBox.h"
#include "platform/ui/CWnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A parent that logs the list box notifications it receives.
class CListHost : public CWnd {
public:
    std::vector<std::string> log;
    afx_msg void OnSetFocusList() { log.push_back("setfocus"); }
    afx_msg void OnKillFocusList() { log.push_back("killfocus"); }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CListHost, CWnd)
    ON_LBN_SETFOCUS(7, OnSetFocusList)
    ON_LBN_KILLFOCUS(7, OnKillFocusList)
END_MESSAGE_MAP()

TEST(ListBoxRulesTest, InsertingPastTheEndFailsAndMinusOneAppends)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    CListBox l;
    ASSERT_TRUE(l.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 110), &host, 7));
    EXPECT_EQ(l.InsertString(1, "past the end"), LB_ERR);
    EXPECT_EQ(l.GetCount(), 0);
    EXPECT_EQ(l.InsertString(0, "b"), 0);
    EXPECT_EQ(l.InsertString(1, "c"), 1); // at the end: allowed
    EXPECT_EQ(l.InsertString(-1, "d"), 2);
    EXPECT_EQ(l.InsertString(0, "a"), 0);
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
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 120, 110, 140), &host, 8));
    l.SetFocus();
    other.SetFocus();
    EXPECT_EQ(host.log, (std::vector<std::string>{"setfocus", "killfocus"}));
    host.DestroyWindow();
}

} // namespace
