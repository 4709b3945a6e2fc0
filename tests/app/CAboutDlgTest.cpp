/*
 * Checks the About box and the System dialog through real windows. The suite first registers the
 * program's resources, then the tests create dialogs from their template ids, inspect controls and
 * pixels, and drive the modal box to its end by key or message. Screenshots are written only on
 * request.
 */
#include "app/CAboutDlg.h"
#include "app/CSystemDlg.h"
#include "platform/ui/QtBridge.h"
#include "res/ProgramResources.h"
#include "res/ResourceIds.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

class AboutDlgTest : public ::testing::Test {
protected:
    // Runs once before the first test, because Create and DoModal find their templates by id among
    // the registered ones.
    static void SetUpTestSuite() { KpRegisterProgramResources(); }

    // Without KP_SCREENSHOT_DIR this does nothing, and a failed save does not fail the test.
    static void Save(const QImage& shot, const char* pszName)
    {
        if (const char* dir = std::getenv("KP_SCREENSHOT_DIR"))
            shot.save(QDir(dir).filePath(pszName));
    }
};

TEST_F(AboutDlgTest, CreditsHoldTheSixteenLinesInOrder)
{
    const std::vector<CString> lines = CAboutDlg::CreditLines();
    ASSERT_EQ(16u, lines.size());
    EXPECT_STREQ("Kovra Razarevuzov v2.60", lines[0]);
    EXPECT_STREQ("", lines[1]);
    EXPECT_STREQ("Concept, Design and Implementation:", lines[2]);
    const char* languages[] = {"French", "Spanish", "Russian", "Croatian", "Portuguese", "Czech", "Italian", "German"};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(languages[i]);
        const std::string line(lines[4 + i]);
        const std::string lead = std::string(languages[i]) + " translation: ";
        EXPECT_EQ(0u, line.find(lead));
        // Every translator line but the Italian and German ones goes on after a comma.
        EXPECT_EQ(i < 6, line.find(", ", lead.size()) != std::string::npos);
    }
    for (size_t i = 12; i < 16; ++i)
        EXPECT_FALSE(lines[i].IsEmpty()) << i;
}

TEST_F(AboutDlgTest, BoxAttachesItsControlsAndRestartsTheCreditsEachTime)
{
    int nFirstPos = 0;
    // The second pass uses a new dialog object and must start at the same scroll position, which
    // shows that no position is carried over from the first.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        CAboutDlg dlg;
        ASSERT_TRUE(dlg.Create(IDD_ABOUTBOX, nullptr));
        dlg.ShowWindow(SW_SHOW);
        CString strCaption;
        dlg.GetWindowText(strCaption);
        EXPECT_STREQ("Info about Kovra Razarevuzov", strCaption);
        // Comparing addresses proves that the window is bound to the member itself and not to some
        // other wrapper object.
        ASSERT_EQ(dlg.GetDlgItem(IDC_ABOUT_CREDITS), &dlg.m_ctlCredits);
        ASSERT_EQ(dlg.GetDlgItem(IDOK), &dlg.m_btnOK);
        // Bound: one frame drawn, the text starting from the bottom edge.
        ASSERT_NE(nullptr, dlg.m_ctlCredits.GetFrameDC());
        CRect rc;
        dlg.m_ctlCredits.GetClientRect(&rc);
        EXPECT_GT(rc.Width(), 600);
        EXPECT_LT(dlg.m_ctlCredits.GetScrollPos(), rc.Height());
        if (pass == 0)
            nFirstPos = dlg.m_ctlCredits.GetScrollPos();
        else
            EXPECT_EQ(nFirstPos, dlg.m_ctlCredits.GetScrollPos());
        // Lets the event loop run before the grab. It comes after the position checks, since
        // scrolling could move the text meanwhile.
        QTest::qWait(30);
        const QImage shot = AfxGetWidget(&dlg)->grab().toImage();
        if (pass == 0)
            Save(shot, "about.png");
        // The credits field is black, the box around it is not.
        const QPoint inField(rc.Width() / 2 + 12, 14);
        // The mask drops the alpha byte: opaque black is 0xFF000000 and would not equal 0 without
        // it.
        EXPECT_EQ(0u, shot.pixel(inField) & 0xFFFFFFu);
        EXPECT_NE(0u, shot.pixel(3, shot.height() - 3) & 0xFFFFFFu);
        dlg.DestroyWindow();
    }
}

// Closes itself as soon as it is up, as the user would.
class CClosingAboutDlg : public CAboutDlg {
public:
    // Must be set before DoModal, since calling an empty std::function throws.
    std::function<void(CAboutDlg&)> close;
    BOOL OnInitDialog() override
    {
        // The base call comes first because the actions use m_btnOK, which needs its window by
        // then.
        const BOOL bResult = CAboutDlg::OnInitDialog();
        close(*this);
        return bResult;
    }
};

TEST_F(AboutDlgTest, OkEscapeAndTheCloseBoxAllEndTheBox)
{
    struct Row {
        const char* name;
        std::function<void(CAboutDlg&)> close;
        INT_PTR nResult;
    };
    // Return and Escape both go to the OK button's widget, yet must give different results: Escape
    // has to end as IDCANCEL even with the focus on OK.
    const Row rows[] = {
        {"OK", [](CAboutDlg& d) { QTest::keyClick(AfxGetWidget(&d.m_btnOK), Qt::Key_Return); }, IDOK},
        {"Escape", [](CAboutDlg& d) { QTest::keyClick(AfxGetWidget(&d.m_btnOK), Qt::Key_Escape); }, IDCANCEL},
        {"close box", [](CAboutDlg& d) { d.SendMessage(WM_CLOSE, 0, 0); }, IDCANCEL},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CClosingAboutDlg dlg;
        dlg.close = row.close;
        EXPECT_EQ(row.nResult, dlg.DoModal());
    }
}

TEST_F(AboutDlgTest, SystemDialogHoldsOnlyItsTwoButtons)
{
    CSystemDlg dlg(nullptr);
    ASSERT_TRUE(dlg.Create(IDD_SYSTEM, nullptr));
    dlg.ShowWindow(SW_SHOW);
    CString strText;
    dlg.GetWindowText(strText);
    EXPECT_STREQ("System", strText);
    dlg.GetDlgItemText(IDOK, strText);
    EXPECT_STREQ("OK", strText);
    dlg.GetDlgItemText(IDCANCEL, strText);
    EXPECT_STREQ("Abbrechen", strText);
    int nChildren = 0;
    // Walks the sibling chain, so an unexpected extra control is counted whatever its id.
    for (CWnd* p = dlg.GetWindow(GW_CHILD); p != nullptr; p = p->GetWindow(GW_HWNDNEXT))
        ++nChildren;
    EXPECT_EQ(2, nChildren);
    QTest::qWait(20);
    Save(AfxGetWidget(&dlg)->grab().toImage(), "system.png");
    dlg.DestroyWindow();
}

} // namespace
