// Frame style hints (the main frame's), the tooltip's tool count and the BCMenu class that
// owner-drawn buttons keep.

#include "platform/ui/BCMenu.h"
#include "platform/ui/CToolTipCtrl.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/ResourceTable.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

// Qt has no flag for a fixed size; equal minimum and maximum sizes do that job. The style here has
// neither WS_THICKFRAME nor WS_MAXIMIZEBOX.
TEST(FrameHintsTest, AFrameWithoutSizingBorderOrMaximizeBoxIsFixed)
{
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "fixed", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                               CRect(0, 0, 320, 240), nullptr, 0));
    QWidget* top = AfxGetTopWidget(&frame);
    EXPECT_EQ(top->minimumSize(), QSize(320, 240));
    EXPECT_EQ(top->maximumSize(), QSize(320, 240));
    EXPECT_FALSE(top->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(top->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(top->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // The program may still size it; the user may not.
    frame.MoveWindow(10, 10, 400, 300);
    // Qt clamps a resize to the widget's limits, so the limits have to move along with the new
    // size. With the old ones still in place the frame would stay at 320 by 240.
    EXPECT_EQ(top->size(), QSize(400, 300));
    EXPECT_EQ(top->maximumSize(), QSize(400, 300));
    // SWP_NOMOVE makes the two zeros for the position count for nothing. This second way of sizing
    // also shrinks the frame, so the minimum must give way too.
    frame.SetWindowPos(nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(top->size(), QSize(200, 150));
    EXPECT_EQ(top->minimumSize(), QSize(200, 150));
    frame.DestroyWindow();
}

TEST(FrameHintsTest, AnOverlappedWindowStaysResizableAndStylesCanChangeLater)
{
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "sizable", WS_OVERLAPPEDWINDOW, CRect(0, 0, 320, 240), nullptr, 0));
    QWidget* top = AfxGetTopWidget(&frame);
    EXPECT_NE(top->minimumSize(), top->maximumSize());
    EXPECT_TRUE(top->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // The first argument lists styles to remove and the second styles to add. The existing window
    // must follow both changes without being created again.
    frame.ModifyStyle(WS_THICKFRAME | WS_MAXIMIZEBOX, 0);
    EXPECT_EQ(top->minimumSize(), top->maximumSize());
    EXPECT_FALSE(top->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    frame.ModifyStyle(0, WS_THICKFRAME);
    EXPECT_NE(top->minimumSize(), top->maximumSize());
    frame.DestroyWindow();
}

// A tool is identified by its window together with its id. Adding the same pair again replaces the
// text, while another id on the same window makes a new tool.
TEST(ToolTipCountTest, EachWindowAndIdCountsOnce)
{
    CWnd host, a, b;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    ASSERT_TRUE(a.CreateEx(0, nullptr, "a", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &host, 1));
    ASSERT_TRUE(b.CreateEx(0, nullptr, "b", WS_CHILD | WS_VISIBLE, CRect(60, 0, 110, 50), &host, 2));
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&host));
    EXPECT_EQ(tip.GetToolCount(), 0);
    EXPECT_EQ(tip.SendMessage(TTM_GETTOOLCOUNT), 0);
    tip.AddTool(&a, "first");
    tip.AddTool(&b, "second");
    CRect part(0, 0, 10, 10);
    // Window b now has two tools, one for the whole window and one with id 7 for its corner, which
    // makes three with the one of a.
    tip.AddTool(&b, "a part of b", &part, 7);
    EXPECT_EQ(tip.GetToolCount(), 3);
    tip.AddTool(&a, "first again"); // the same tool: replaced, not added
    EXPECT_EQ(tip.GetToolCount(), 3);
    EXPECT_EQ(AfxGetWidget(&a)->toolTip(), "first again");
    tip.DelTool(&b, 7);
    EXPECT_EQ(tip.GetToolCount(), 2);
    EXPECT_EQ(AfxGetWidget(&b)->toolTip(), "second"); // the window's own tool still shows
    tip.DelTool(&a);
    tip.DelTool(&b);
    EXPECT_EQ(tip.GetToolCount(), 0);
    host.DestroyWindow();
}

constexpr UINT kPopupMenu = 4100;
constexpr UINT kToolBar = 4101;
// The entries are nested: the first End closes the popup and the second the menu. The popup thus
// has four entries, the separator included, at positions 0 to 3.
const MENUTEMPLATEITEM kItems[] = {
    {MENUTEMPLATEITEM::Popup, 0, "Popup", 0},  {MENUTEMPLATEITEM::Item, 501, "&Open sky\tCtrl+O", 0},
    {MENUTEMPLATEITEM::Item, 502, "Sa&ve", 0}, {MENUTEMPLATEITEM::Separator, 0, nullptr, 0},
    {MENUTEMPLATEITEM::Item, 503, "E&xit", 0}, {MENUTEMPLATEITEM::End, 0, nullptr, 0},
    {MENUTEMPLATEITEM::End, 0, nullptr, 0},
};

// Takes the user's place while a popup menu is tracked, by answering at once with the command of
// the "Sa&ve" item.
UINT ChooseSave(CMenu*, UINT, int, int) { return 502; }

TEST(BCMenuTest, LoadsShowsAndAnswersAsPart5105Relies)
{
    AfxRegisterMenu(kPopupMenu, kItems);
    AfxRegisterToolBar(kToolBar, TOOLBARRESOURCE{16, 15, {501, 502, 0, 503}});
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP, CRect(0, 0, 100, 50), nullptr, 0));

    BCMenu menu;
    EXPECT_EQ(menu.m_hMenu, nullptr); // a new object holds no menu
    BCMenu::SetMenuDrawMode(BCMENU_DRAWMODE_XP);
    EXPECT_EQ(BCMenu::GetMenuDrawMode(), BCMENU_DRAWMODE_XP);
    ASSERT_TRUE(menu.LoadMenu(kPopupMenu));
    menu.SetBitmapBackground(RGB(192, 192, 192));
    menu.SetIconSize(16, 15);
    EXPECT_TRUE(menu.LoadToolbar(kToolBar));
    // No toolbar is registered under this id, so loading has to report failure.
    EXPECT_FALSE(menu.LoadToolbar(kToolBar + 99));

    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetMenuItemCount(), 4u);
    AfxSetTrackPopupMenuHook(&ChooseSave);
    // With TPM_RETURNCMD the call returns the chosen command and not a success flag, so the hook's
    // 502 must come back.
    EXPECT_EQ(popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_NONOTIFY | TPM_RETURNCMD, 10, 10, &owner),
              502);
    AfxSetTrackPopupMenuHook(nullptr);

    // The "is it ours" tests, for the menu, its submenu and their handles; not for other menus.
    EXPECT_TRUE(BCMenu::IsMenu(&menu));
    EXPECT_TRUE(BCMenu::IsMenu(popup));
    EXPECT_TRUE(BCMenu::IsMenu(popup->m_hMenu));
    CMenu other;
    other.CreatePopupMenu();
    EXPECT_FALSE(BCMenu::IsMenu(&other));
    EXPECT_TRUE(IsMenu(other.m_hMenu));

    // WM_MENUCHAR: the item whose text has '&' and the character, either case, in a popup.
    EXPECT_EQ(BCMenu::FindKeyboardShortcut('v', MF_POPUP, popup), MAKELONG(1, MNC_EXECUTE));
    EXPECT_EQ(BCMenu::FindKeyboardShortcut('X', MF_POPUP, popup), MAKELONG(3, MNC_EXECUTE));
    EXPECT_EQ(BCMenu::FindKeyboardShortcut('q', MF_POPUP, popup), 0);
    EXPECT_EQ(BCMenu::FindKeyboardShortcut('v', 0, popup), 0); // not a popup

    // The third field is the command id. Width and height start at zero and are filled in by
    // MeasureItem.
    MEASUREITEMSTRUCT mis{ODT_MENU, 0, 501, 0, 0, 0};
    menu.MeasureItem(&mis);
    // The item must be wider than the 16-pixel icon plus 8, and at least as high as the 15-pixel
    // icon plus 4.
    EXPECT_GT(mis.itemWidth, 16u + 8u);
    EXPECT_GE(mis.itemHeight, 15u + 4u);

    // The handle is copied first, since the popup object should not be used once its menu has been
    // destroyed.
    const HMENU sub = popup->m_hMenu;
    EXPECT_TRUE(menu.DestroyMenu());
    EXPECT_EQ(menu.m_hMenu, nullptr);
    EXPECT_FALSE(BCMenu::IsMenu(sub));
    EXPECT_FALSE(menu.LoadMenu(kPopupMenu + 99));
    owner.DestroyWindow();
}

} // namespace
