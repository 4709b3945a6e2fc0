// Pre-translation rewrites the message that the focused window then receives.

#include "platform/ui/CEdit.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/QtBridge.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// A pane that swallows the left arrow (wParam set to 0) and turns the up arrow into Home, before
// any of its children sees the key.
class CPaneWnd : public CWnd {
public:
    // The message is edited in place and FALSE returned, so dispatch goes on with the new wParam.
    // Only WM_KEYDOWN is rewritten: the key's release still carries the original code.
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_LEFT)
            pMsg->wParam = 0;
        else if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_UP)
            pMsg->wParam = VK_HOME;
        return FALSE;
    }
};

// Logs key messages in the order they arrive, so one comparison also shows that no unexpected
// message came between.
class CKeyLogWnd : public CWnd {
public:
    std::vector<std::string> log;
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { log.push_back("keydown " + std::to_string(nChar)); }
    afx_msg void OnKeyUp(UINT nChar, UINT, UINT) { log.push_back("keyup " + std::to_string(nChar)); }
    afx_msg void OnChar(UINT nChar, UINT, UINT) { log.push_back("char " + std::to_string(nChar)); }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CKeyLogWnd, CWnd)
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
END_MESSAGE_MAP()

class PreTranslateTest : public ::testing::Test {
protected:
    // The children are created under this pane, which puts its PreTranslateMessage in the path of
    // their keys.
    void SetUp() override
    {
        ASSERT_TRUE(pane.CreateEx(0, nullptr, "pane", WS_POPUP, CRect(0, 0, 300, 100), nullptr, 0));
        pane.ShowWindow(SW_SHOW);
    }
    // Runs after the test's body, when the child windows, being locals there, are already gone.
    void TearDown() override { pane.DestroyWindow(); }
    CPaneWnd pane;
};

TEST_F(PreTranslateTest, TheFocusedWindowReceivesTheRewrittenKey)
{
    CKeyLogWnd child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 50), &pane, 1));
    QWidget* w = AfxGetWidget(&child);
    QTest::keyClick(w, Qt::Key_Left);
    QTest::keyClick(w, Qt::Key_Up);
    QTest::keyClick(w, Qt::Key_Right);
    // Left (37) arrives as 0, Up (38) as Home (36) and Right (39) unchanged, while each keyup
    // keeps the code of the key pressed. Arrow keys make no char entry.
    EXPECT_EQ(child.log,
              (std::vector<std::string>{"keydown 0", "keyup 37", "keydown 36", "keyup 38", "keydown 39", "keyup 39"}));
}

TEST_F(PreTranslateTest, ACharacterKeySwallowedBeforeTranslationMakesNoCharacter)
{
    // Here the focused window rewrites its own key; the pane leaves letters alone.
    class CSwallowA : public CKeyLogWnd {
    public:
        BOOL PreTranslateMessage(MSG* pMsg) override
        {
            if (pMsg->message == WM_KEYDOWN && pMsg->wParam == 'A')
                pMsg->wParam = 0;
            return FALSE;
        }
    } child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 50), &pane, 1));
    QTest::keyClick(AfxGetWidget(&child), Qt::Key_A);
    QTest::keyClick(AfxGetWidget(&child), Qt::Key_B);
    // The character follows from the rewritten keydown: A (65) became 0, so no char 97 comes,
    // while B (66) without Shift gives char 98, a small b.
    EXPECT_EQ(child.log, (std::vector<std::string>{"keydown 0", "keyup 65", "keydown 66", "char 98", "keyup 66"}));
}

TEST_F(PreTranslateTest, AStandardControlActsOnTheRewrittenKey)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 30), &pane, 2));
    edit.SetWindowText("abcdef");
    auto* e = static_cast<QLineEdit*>(AfxGetWidget(&edit));
    // Away from both ends, so that a move left (3) and Home (0) could be told apart.
    e->setCursorPosition(4);
    QTest::keyClick(e, Qt::Key_Left); // swallowed: the caret stays
    EXPECT_EQ(e->cursorPosition(), 4);
    QTest::keyClick(e, Qt::Key_Up); // became Home
    EXPECT_EQ(e->cursorPosition(), 0);
    QTest::keyClick(e, Qt::Key_Right); // untouched
    EXPECT_EQ(e->cursorPosition(), 1);
    CString text;
    edit.GetWindowText(text);
    // Neither the zeroed key nor the rewritten one may type or delete anything.
    EXPECT_EQ(text, "abcdef");
}

} // namespace
