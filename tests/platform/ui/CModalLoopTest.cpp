// A frame's close asked while modal loops of the program run: the loops end as Cancel, every caller
// returns to a frame that still lives, and the close comes from the event loop afterwards.

#include "platform/ui/CDialog.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CModalLoop.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <functional>
#include <ostream>
#include <vector>

namespace {

constexpr UINT kTemplate = 930;

class CStepDlg : public CDialog {
public:
    explicit CStepDlg(CWnd* pParent) : CDialog(kTemplate, pParent) {}
    std::function<void(CStepDlg&)> step; // taken once the dialog's loop runs

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (step)
            QTimer::singleShot(0, [this] { step(*this); });
        return TRUE;
    }
};

// What a modal run gave back, and whether its frame was still there when it returned.
struct CReturn {
    int nResult = 0;
    bool bFrameThere = false;
    bool operator==(const CReturn&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const CReturn& r)
    {
        return os << "{result " << r.nResult << (r.bFrameThere ? ", frame there}" : ", frame gone}");
    }
};

class CModalLoopTest : public ::testing::Test {
public:
    void SetUp() override
    {
        AfxRegisterDialogTemplate(DIALOGTEMPLATE{kTemplate,
                                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                                 0,
                                                 0,
                                                 120,
                                                 60,
                                                 "Step",
                                                 8,
                                                 "MS Sans Serif",
                                                 {
                                                     DefPushButton("OK", IDOK, 10, 40, 50, 14),
                                                     PushButton("Cancel", IDCANCEL, 65, 40, 50, 14),
                                                 }});
        AfxSetMessageBoxHook(nullptr); // the real box: its loop is the point
        OpenFrame();
    }
    void OpenFrame()
    {
        m_pFrame = new CFrameWnd;
        ASSERT_TRUE(m_pFrame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
        m_hFrame = m_pFrame->m_hWnd;
        m_pFrame->ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        if (::IsWindow(m_hFrame))
            m_pFrame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents();
    }
    // What File > Exit does.
    void Exit() { m_pFrame->SendMessage(WM_CLOSE); }
    // A dialog over the frame that takes the step once it runs.
    CReturn RunDialog(std::function<void(CStepDlg&)> step)
    {
        CStepDlg dlg(m_pFrame);
        dlg.step = std::move(step);
        const int nResult = static_cast<int>(dlg.DoModal());
        return {nResult, ::IsWindow(m_hFrame) != FALSE};
    }
    // A real box over whatever runs, its step taken once its loop runs.
    CReturn RunBox(UINT nType, const std::function<void()>& step)
    {
        QTimer::singleShot(0, step);
        const int nResult = AfxMessageBox("A box", nType);
        return {nResult, ::IsWindow(m_hFrame) != FALSE};
    }

    CFrameWnd* m_pFrame = nullptr;
    HWND m_hFrame = nullptr;
};

TEST_F(CModalLoopTest, ACloseWhileModalLoopsRunEndsThemAsCancelAndComesOnceTheLastHasReturned)
{
    const struct {
        const char* name;
        // Runs its modal loops over the frame, asking for the close from within them; what each
        // run gave back, innermost first.
        std::function<std::vector<CReturn>(CModalLoopTest&)> scene;
        std::vector<CReturn> expected;
    } rows[] = {
        {"a dialog",
         [](CModalLoopTest& t) {
             return std::vector{t.RunDialog([&t](CStepDlg&) { t.Exit(); })};
         },
         {{IDCANCEL, true}}},
        {"a close asked twice",
         [](CModalLoopTest& t) {
             return std::vector{t.RunDialog([&t](CStepDlg&) {
                 t.Exit();
                 t.Exit();
             })};
         },
         {{IDCANCEL, true}}},
        {"a dialog over a dialog",
         [](CModalLoopTest& t) {
             std::vector<CReturn> seen;
             seen.push_back(t.RunDialog([&](CStepDlg&) { seen.push_back(t.RunDialog([&t](CStepDlg&) { t.Exit(); })); }));
             return seen;
         },
         {{IDCANCEL, true}, {IDCANCEL, true}}},
        {"a message box in a dialog",
         [](CModalLoopTest& t) {
             std::vector<CReturn> seen;
             seen.push_back(t.RunDialog([&](CStepDlg&) { seen.push_back(t.RunBox(MB_YESNO, [&t] { t.Exit(); })); }));
             return seen;
         },
         {{IDNO, true}, {IDCANCEL, true}}},
        {"a message box straight over the frame",
         [](CModalLoopTest& t) {
             return std::vector{t.RunBox(MB_OKCANCEL, [&t] { t.Exit(); })};
         },
         {{IDCANCEL, true}}},
        {"a dialog and a box asked for while the close waits",
         [](CModalLoopTest& t) {
             std::vector<CReturn> seen;
             seen.push_back(t.RunDialog([&](CStepDlg&) {
                 t.Exit();
                 // Neither begins: nobody would answer them before the frame goes.
                 seen.push_back(t.RunDialog([](CStepDlg& d) { d.EndDialog(IDOK); }));
                 seen.push_back({AfxMessageBox("Unseen", MB_OKCANCEL), ::IsWindow(t.m_hFrame) != FALSE});
             }));
             return seen;
         },
         {{IDCANCEL, true}, {IDCANCEL, true}, {IDCANCEL, true}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (!::IsWindow(m_hFrame))
            OpenFrame();
        EXPECT_EQ(row.scene(*this), row.expected);
        EXPECT_TRUE(::IsWindow(m_hFrame)) << "gone before its callers returned to the event loop";
        EXPECT_FALSE(CModalLoop::CloseWaits());
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(::IsWindow(m_hFrame)) << "the close did not come afterwards";
        // Closed once: a dialog runs again afterwards.
        CWnd lone;
        ASSERT_TRUE(lone.CreateEx(0, nullptr, "lone", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
        CStepDlg after(&lone);
        after.step = [](CStepDlg& d) { d.EndDialog(IDOK); };
        EXPECT_EQ(after.DoModal(), IDOK);
        lone.DestroyWindow();
    }
}

TEST_F(CModalLoopTest, ACloseWithNoModalLoopRunningIsCarriedOutAtOnce)
{
    Exit();
    EXPECT_FALSE(::IsWindow(m_hFrame));
}

} // namespace
