/*
 * Checks the popup menu and tooltip of the owner-drawn button. A hook replaces the menu's tracking
 * loop: it notes whether the button looks pressed and returns a choice set by the test. The button
 * posts that choice to a target window, which records it, so a test has to process events before
 * it looks at the recorded commands.
 */
#include "controls/COwnerDrawButton.h"

#include "platform/ui/CMenu.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <vector>

namespace {

constexpr UINT kMenu = 9601;
constexpr UINT kFirst = 501;

// Records the commands the target window receives.
class CTarget : public CWnd {
public:
    std::vector<UINT> commands;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The whole wParam is kept, so a notification code in its high word would spoil the
        // comparison. An lParam of 0 marks a command that comes from a menu and not from a
        // control.
        commands.push_back(static_cast<UINT>(wParam));
        EXPECT_EQ(lParam, 0);
        return TRUE;
    }
};

class CMenuButton : public COwnerDrawButton {
public:
    BOOL ShownPressed() const { return m_bMenuShown; }
    int ToolCount() { return m_wndToolTip.GetSafeHwnd() != nullptr ? m_wndToolTip.GetToolCount() : 0; }
};

// Choose is installed as a plain function and cannot capture anything, so it shares its state with
// the tests through these globals.
UINT g_choice = 0;
BOOL g_pressedWhileOpen = FALSE;
CMenuButton* g_pButton = nullptr;

UINT Choose(CMenu*, UINT, int, int)
{
    g_pressedWhileOpen = g_pButton->ShownPressed();
    // This is what the button sees as the menu's result; 0 means that nothing was chosen.
    return g_choice;
}

class COwnerDrawButtonMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first End closes the popup and the second closes the menu itself.
        static const MENUTEMPLATEITEM menu[] = {
            {MENUTEMPLATEITEM::Popup, 0, "Go", 0},
            {MENUTEMPLATEITEM::Item, kFirst, "&First", 0},
            {MENUTEMPLATEITEM::Item, kFirst + 1, "&Second", 0},
            {MENUTEMPLATEITEM::End, 0, nullptr, 0},
            {MENUTEMPLATEITEM::End, 0, nullptr, 0},
        };
        AfxRegisterMenu(kMenu, menu);
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
        ASSERT_TRUE(target.CreateEx(0, nullptr, "target", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        CWnd raw;
        ASSERT_TRUE(
            raw.CreateEx(0, "BUTTON", "Menu", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40), &host, 10));
        ASSERT_TRUE(b.SubclassWindow(raw.Detach()));
        g_pButton = &b;
        AfxSetTrackPopupMenuHook(&Choose);
    }
    void TearDown() override
    {
        // The hook reads g_pButton, which points into this fixture, so it must be gone before the
        // fixture is.
        AfxSetTrackPopupMenuHook(nullptr);
        host.DestroyWindow();
        // One test destroys the target itself.
        if (target.GetSafeHwnd() != nullptr)
            target.DestroyWindow();
    }

    CWnd host;
    CTarget target;
    CMenuButton b;
};

} // namespace

TEST_F(COwnerDrawButtonMenuTest, ChoicePostsTheCommandToTheTarget)
{
    ASSERT_EQ(b.SetPopupMenu(kMenu, target.m_hWnd, 0, 0, 16, 15, RGB(192, 192, 192)), ODB_SUCCESS);
    b.SetLink("https://example.org/");
    g_choice = kFirst + 1;
    b.SendMessage(BM_CLICK);
    // The menu runs inside BM_CLICK, so the pressed flag is already recorded and cleared again
    // here.
    EXPECT_TRUE(g_pressedWhileOpen);
    EXPECT_FALSE(b.ShownPressed());
    QApplication::processEvents();
    EXPECT_EQ(target.commands, (std::vector<UINT>{kFirst + 1}));
    g_choice = 0; // dismissed: nothing is posted
    b.SendMessage(BM_CLICK);
    QApplication::processEvents();
    EXPECT_EQ(target.commands.size(), 1u);
}

TEST_F(COwnerDrawButtonMenuTest, NoCommandReachesATargetThatIsGone)
{
    ASSERT_EQ(b.SetPopupMenu(kMenu, target.m_hWnd, 0, 0, 16, 15, 0), ODB_SUCCESS);
    target.DestroyWindow();
    g_choice = kFirst;
    // The button still holds the handle it was given, though that window no longer exists.
    b.SendMessage(BM_CLICK);
    QApplication::processEvents();
    EXPECT_TRUE(target.commands.empty());
}

TEST_F(COwnerDrawButtonMenuTest, MenuNumberZeroRemovesTheMenuAndUnknownOnesFail)
{
    ASSERT_EQ(b.SetPopupMenu(kMenu, target.m_hWnd, 0, 0, 16, 15, 0), ODB_SUCCESS);
    EXPECT_TRUE(b.HasPopupMenu());
    EXPECT_EQ(b.SetPopupMenu(0, nullptr, 0, 0, 16, 15, 0), ODB_SUCCESS);
    EXPECT_FALSE(b.HasPopupMenu());
    EXPECT_EQ(b.SetPopupMenu(9699, target.m_hWnd, 0, 0, 16, 15, 0), ODB_ERR_RESOURCE);
    // The menu itself exists here but resource 9698 does not, so the call fails as a whole and
    // leaves the button without a menu.
    EXPECT_EQ(b.SetPopupMenu(kMenu, target.m_hWnd, 0, 9698, 16, 15, 0), ODB_ERR_RESOURCE);
    EXPECT_FALSE(b.HasPopupMenu());
}

TEST_F(COwnerDrawButtonMenuTest, ToolTipGetsOneToolAndChangesOnlyItsText)
{
    b.SetToolTipActive(TRUE); // no tool yet: nothing happens
    b.SetToolTip(static_cast<LPCTSTR>(nullptr));
    // Null text creates no tool, so the count stays 0.
    EXPECT_EQ(b.ToolCount(), 0);
    b.SetToolTip("First tip");
    b.SetToolTip("Second tip", FALSE);
    EXPECT_EQ(b.ToolCount(), 1);
}
