// The dialogs and message boxes that the program's dialogs open, as a table: each belongs to the
// dialog that opened it (not to the main window behind it), has the keyboard while it shows (in its
// first field, or on its button) and gives it back to that dialog when it closes by Escape.

#include "DialogDriver.h"

#include "astro/CSkyState.h"
#include "online/dialogs/CLocationEditDlg.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinApp.h"
#include "res/OnlineResources.h"
#include "res/ResourceIds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using CEditor = CDriven<CLocationEditDlg>;

// Far above what a step takes on a loaded machine: only a deadline for a hang.
constexpr int kDeadlineMs = 5000;

// What showed when the opener opened something, and where the keyboard went.
struct CSeen {
    std::string title;           // of the window that opened
    bool bOwnedByOpener = false; // it belongs to the opener (not to the main window behind it)
    bool bActive = false;        // it became the active window
    std::string focusClass;      // the class of what has the keyboard in it
    int nFocusId = 0;            // the control id of that, in a dialog of ours
    bool bBackToOpener = false;  // once closed, the opener is active again
    bool bFocusInOpener = false; // and the keyboard is in it
};

class DialogsFromDialogsTest : public DialogTestEnv {
protected:
    void SetUp() override
    {
        DialogTestEnv::SetUp();
        KpRegisterOnlineResources();
        // The real boxes: who owns them and where the keyboard goes is the point.
        AfxSetMessageBoxHook(nullptr);
        for (int i = 0; i < kLocationSlots; ++i) {
            m_sky.m_strLocName[i] = i == 0 ? "Home" : "Empty";
            m_sky.m_dLocTimeZone[i] = 1.0;
        }
        // A main window behind the opener, as in the program: the owner a dialog must not fall back to.
        m_pMain = new CFrameWnd;
        ASSERT_TRUE(m_pMain->Create(nullptr, "Main window"));
        m_pMain->ShowWindow(SW_SHOW);
        m_app.m_pMainWnd = m_pMain;
    }
    void TearDown() override
    {
        m_app.m_pMainWnd = nullptr;
        if (m_pMain != nullptr)
            m_pMain->DestroyWindow(); // the frame deletes itself
        DialogTestEnv::TearDown();
    }

    // Opens the location editor over the main window, takes the user's step in it and answers
    // what that opens with Escape; what was seen.
    CSeen OpenFromEditor(const std::function<void(CEditor&)>& step)
    {
        CSeen seen;
        CEditor dlg(m_pMain);
        dlg.FillFromSkyState(m_sky);
        dlg.script = [&](CEditor& d) {
            QWidget* pOpener = AfxGetWidget(&d)->window();
            // Watches for the window the step opens; once it shows, looks and closes it.
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                QWidget* pOpened = QApplication::activeModalWidget();
                if (pOpened == nullptr || pOpened == pOpener || !pOpened->isVisible())
                    return;
                watch.stop();
                seen.title = pOpened->windowTitle().toStdString();
                seen.bOwnedByOpener = pOpened->parentWidget() != nullptr &&
                                      pOpened->parentWidget()->window() == pOpener;
                seen.bActive = QTest::qWaitFor([&] { return QApplication::activeWindow() == pOpened; }, kDeadlineMs);
                QWidget* pFocus = QApplication::focusWidget();
                if (pFocus != nullptr && pOpened->isAncestorOf(pFocus)) {
                    seen.focusClass = pFocus->metaObject()->className();
                    if (CWnd* pWnd = CWnd::GetFocus())
                        seen.nFocusId = pWnd->GetDlgCtrlID();
                }
                QTest::keyClick(pFocus != nullptr ? pFocus : pOpened, Qt::Key_Escape);
            });
            watch.start(5);
            step(d);
            watch.stop();
            seen.bBackToOpener = QTest::qWaitFor([&] { return QApplication::activeWindow() == pOpener; }, kDeadlineMs);
            seen.bFocusInOpener = pOpener->isAncestorOf(QApplication::focusWidget());
            d.EndDialog(IDCANCEL);
        };
        dlg.DoModal();
        return seen;
    }

    CWinApp m_app{"DialogsFromDialogsTest"};
    CFrameWnd* m_pMain = nullptr;
    CSkyState m_sky;
};

TEST_F(DialogsFromDialogsTest, EachBelongsToItsOpenerHasTheKeyboardAndGivesItBack)
{
    const struct {
        const char* name; // the opener and the user's step in it
        std::function<void(CEditor&)> step;
        const char* opened; // the title of what opens
        int nFocusId;       // the control of ours that has the keyboard; 0: a box's button
    } rows[] = {
        {"location editor, Download / Sync. locations without a stored login",
         [](CEditor& d) { d.Press(IDC_LOC_DOWNLOAD); }, "Password required", IDC_LOGIN_USER},
        {"location editor, Change User Login", [](CEditor& d) { d.Press(IDC_LOC_CHANGE_LOGIN); }, "Password required",
         IDC_LOGIN_USER},
        {"location editor, Save and Exit with a latitude of 95",
         [](CEditor& d) {
             d.Type(IDC_LOC_LATITUDE, "95");
             d.Press(IDC_LOC_SAVE_AND_EXIT);
         },
         "DialogsFromDialogsTest", 0},
        {"location editor, Read location editor manual with nothing on the path to open it",
         [](CEditor& d) {
             SetShellOpenHook(nullptr);
             const char* pszPath = std::getenv("PATH");
             const std::string strPath = pszPath != nullptr ? pszPath : "/usr/bin:/bin";
             ::setenv("PATH", "/kp-no-such-folder", 1);
             d.Press(IDC_LOC_EDITOR_MANUAL);
             ::setenv("PATH", strPath.c_str(), 1);
         },
         "DialogsFromDialogsTest", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CSeen seen = OpenFromEditor(row.step);
        ASSERT_EQ(row.opened, seen.title) << "nothing, or something else, opened";
        EXPECT_TRUE(seen.bOwnedByOpener) << "it belongs to another window than the editor";
        EXPECT_TRUE(seen.bActive) << "it did not become the active window";
        if (row.nFocusId != 0)
            EXPECT_EQ(row.nFocusId, seen.nFocusId) << "its first field has not the keyboard";
        else
            EXPECT_EQ("QPushButton", seen.focusClass) << "its button has not the keyboard";
        EXPECT_TRUE(seen.bBackToOpener) << "closed, it gave the keyboard to another window than the editor";
        EXPECT_TRUE(seen.bFocusInOpener);
    }
}

} // namespace
