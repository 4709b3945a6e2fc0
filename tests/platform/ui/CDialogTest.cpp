/*
 * Runs real modal dialogs made from a template registered in memory and drives them with simulated
 * keys and clicks. DoModal blocks, so a test puts its steps in onInit, which runs from the
 * dialog's event loop, and checks the results once DoModal has returned. A message box hook
 * collects texts instead of showing boxes, except where a test replaces or removes it. The last
 * test needs an X server without a window manager and is skipped elsewhere.
 */
#include "platform/gdi/CDC.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/QtBridge.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// The number under which the template is registered; CTestDlg uses it unless told otherwise.
constexpr UINT kTemplate = 900;
constexpr int kName = 1001;
constexpr int kRadioA = 1002;
constexpr int kRadioB = 1003;
constexpr int kRadioC = 1004;
constexpr int kCheck = 1005;
constexpr int kAge = 1006;

// Registers the dialog the tests share. The order of the controls matters: it gives the Tab order,
// and a radio group runs from one WS_GROUP control to the next, here from kRadioA up to the check
// box.
void RegisterTemplate()
{
    AfxRegisterDialogTemplate(DIALOGTEMPLATE{kTemplate,
                                             WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                             0,
                                             0,
                                             200,
                                             120,
                                             "Test",
                                             8,
                                             "MS Sans Serif",
                                             {
                                                 EditText(kName, 10, 10, 100, 12),
                                                 EditText(kAge, 120, 10, 40, 12),
                                                 AutoRadioButton("A", kRadioA, 10, 30, 40, 10, WS_GROUP | WS_TABSTOP),
                                                 // A static inside the group: not a radio button, so not counted.
                                                 Control("note", IDC_STATIC, "STATIC", SS_LEFT, 60, 30, 40, 10),
                                                 AutoRadioButton("B", kRadioB, 10, 42, 40, 10),
                                                 AutoRadioButton("C", kRadioC, 10, 54, 40, 10),
                                                 AutoCheckBox("Check", kCheck, 10, 70, 60, 10, WS_GROUP),
                                                 DefPushButton("OK", IDOK, 90, 100, 50, 14),
                                                 PushButton("Cancel", IDCANCEL, 145, 100, 50, 14),
                                             }});
}

class CTestDlg : public CDialog {
public:
    explicit CTestDlg(UINT nIDTemplate = kTemplate) : CDialog(nIDTemplate) {}
    CString m_strName = "abc";
    int m_nAge = 7;
    // The zero-based place of the checked button in its group: 1 is kRadioB. -1 means none is
    // checked.
    int m_nChoice = 1;
    int m_bCheck = 0;
    // The test's script. It runs while the dialog is open and normally has to end it, or DoModal
    // does not return.
    std::function<void(CTestDlg&)> onInit;

    // Serves both directions: it loads the controls from the members when the dialog opens and
    // saves them back on OK. A length check follows the exchange of its own field, as it applies
    // to the control exchanged last.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, kName, m_strName);
        DDV_MaxChars(pDX, m_strName, 5);
        DDX_Text(pDX, kAge, m_nAge);
        // Takes the id of the group's first button; the others are found by walking the group.
        DDX_Radio(pDX, kRadioA, m_nChoice);
        DDX_Check(pDX, kCheck, m_bCheck);
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Posted rather than called, so that it runs once the modal loop turns, with the dialog
        // fully set up.
        if (onInit)
            QTimer::singleShot(0, [this]() { onInit(*this); });
        return TRUE;
    }
    // The toolkit's widget for a control, since the simulated keys and clicks are aimed at
    // widgets.
    QWidget* Item(int id) { return AfxGetWidget(GetDlgItem(id)); }
};

class CDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTemplate();
        // Notes each box's text and answers OK at once, so a failed check does not stop the test
        // at a real box.
        AfxSetMessageBoxHook([this](CWnd*, const CString& text, const CString&, UINT) {
            m_boxes.emplace_back(text);
            return IDOK;
        });
    }
    void TearDown() override { AfxSetMessageBoxHook(nullptr); }
    std::vector<std::string> m_boxes;
};

TEST_F(CDialogTest, EnterEndsWithOkAndSavesTheControls)
{
    CTestDlg dlg;
    dlg.onInit = [](CTestDlg& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(kRadioB), 1u); // loaded from m_nChoice = 1
        // Typed after the loaded "abc", which makes "abcde", exactly the 5 characters that the
        // field allows.
        QTest::keyClicks(d.Item(kName), "de");
        QTest::mouseClick(d.Item(kRadioC), Qt::LeftButton);
        QTest::mouseClick(d.Item(kCheck), Qt::LeftButton);
        // Enter in an edit field presses the default button, OK, which saves the controls.
        QTest::keyClick(d.Item(kName), Qt::Key_Return);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strName, "abcde");
    // kRadioC is the third radio button, so index 2; the static between the buttons is not
    // counted.
    EXPECT_EQ(dlg.m_nChoice, 2);
    EXPECT_EQ(dlg.m_bCheck, 1);
    EXPECT_TRUE(m_boxes.empty());
    // The window is gone after DoModal, while the object and its members remain readable.
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(CDialogTest, EscapeAndTheCloseBoxCancelWithoutSaving)
{
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Esc");
        CTestDlg dlg;
        dlg.onInit = [closeBox](CTestDlg& d) {
            // Changes the field first, so that a cancel which saved would show up as "abczz".
            QTest::keyClicks(d.Item(kName), "zz");
            if (closeBox)
                d.SendMessage(WM_CLOSE);
            else
                QTest::keyClick(d.Item(kName), Qt::Key_Escape);
        };
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(dlg.m_strName, "abc");
    }
}

// Records its close and cancel handlers; with bKeepOpen its close handler keeps it open.
class CClosingDlg : public CTestDlg {
public:
    std::vector<std::string> handled;
    bool bKeepOpen = false;
    // Passing the message on to the base is what leads to OnCancel; without that the dialog stays
    // open.
    afx_msg void OnClose()
    {
        handled.emplace_back("close");
        if (!bKeepOpen)
            CTestDlg::OnClose();
    }
    void OnCancel() override
    {
        handled.emplace_back("cancel");
        CTestDlg::OnCancel();
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CClosingDlg, CTestDlg)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

TEST_F(CDialogTest, TheTitleBarsCloseRequestRunsTheCloseHandlerWhichCancels)
{
    // A result that neither OK nor Cancel gives, so it shows that the test and not the close ended
    // the run.
    constexpr int kStillRunning = 4711;
    for (const bool keepOpen : {false, true}) {
        SCOPED_TRACE(keepOpen ? "a close handler that keeps it open" : "the framework's close handling");
        CClosingDlg dlg;
        dlg.bKeepOpen = keepOpen;
        bool bShownAfterClose = false;
        dlg.onInit = [&](CTestDlg& d) {
            QTest::keyClicks(d.Item(kName), "zz");
            // What the window manager's close box asks of the toolkit.
            QWidget* top = AfxGetTopWidget(&d);
            ASSERT_NE(top, nullptr);
            // close() must return false in both cases: the request becomes WM_CLOSE, and the
            // dialog's handler decides what happens to the window.
            EXPECT_FALSE(top->close()) << "the toolkit closed the window itself";
            // Both parts are needed: the handle may already be gone, or may still exist while the
            // window is hidden.
            bShownAfterClose = ::IsWindow(d.m_hWnd) && d.IsWindowVisible();
            // A run that the close did not end is ended here, so the test ends either way.
            if (dlg.handled.empty() || bShownAfterClose)
                d.EndDialog(kStillRunning);
        };
        const INT_PTR result = dlg.DoModal();
        EXPECT_EQ(dlg.m_strName, "abc"); // nothing saved
        if (keepOpen) {
            // No "cancel" here, as the handler did not call the base.
            EXPECT_EQ(dlg.handled, std::vector<std::string>{"close"});
            EXPECT_TRUE(bShownAfterClose);
            EXPECT_EQ(result, kStillRunning);
        } else {
            EXPECT_EQ(dlg.handled, (std::vector<std::string>{"close", "cancel"}));
            EXPECT_FALSE(bShownAfterClose);
            EXPECT_EQ(result, IDCANCEL);
        }
        EXPECT_EQ(dlg.m_hWnd, nullptr);
    }
}

TEST_F(CDialogTest, EnterOnAFocusedPushButtonPressesThatButton)
{
    CTestDlg dlg;
    // With the focus on Cancel, Enter presses Cancel, although OK is the template's default
    // button.
    dlg.onInit = [](CTestDlg& d) { QTest::keyClick(d.Item(IDCANCEL), Qt::Key_Return); };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(CDialogTest, TheFocusedPushButtonTakesTheDefaultLook)
{
    CTestDlg dlg;
    dlg.onInit = [](CTestDlg& d) {
        // Looks the control up and reads its style at each call, so it gives the look at that
        // moment.
        auto type = [&d](int id) { return d.GetDlgItem(id)->GetStyle() & BS_TYPEMASK; };
        EXPECT_EQ(type(IDOK), BS_DEFPUSHBUTTON);
        d.GetDlgItem(IDCANCEL)->SetFocus();
        EXPECT_EQ(type(IDCANCEL), BS_DEFPUSHBUTTON);
        EXPECT_EQ(type(IDOK), BS_PUSHBUTTON);
        // An edit field is no push button, so the default look returns to OK.
        d.GetDlgItem(kName)->SetFocus();
        EXPECT_EQ(type(IDCANCEL), BS_PUSHBUTTON);
        EXPECT_EQ(type(IDOK), BS_DEFPUSHBUTTON);
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(CDialogTest, TabReachesARadioGroupAtItsCheckedButton)
{
    // The index loaded into the group, and the button on which Tab must then land.
    struct Row {
        int nChoice;
        int nLandsOn;
    };
    const Row rows[] = {{0, kRadioA}, {1, kRadioB}, {2, kRadioC}, {-1, kRadioA}}; // -1: none checked
    for (const Row& r : rows) {
        SCOPED_TRACE(r.nChoice);
        CTestDlg dlg;
        dlg.m_nChoice = r.nChoice;
        dlg.onInit = [&r](CTestDlg& d) {
            // kAge comes just before the group in the template, so one Tab enters it.
            d.GetDlgItem(kAge)->SetFocus();
            QTest::keyClick(d.Item(kAge), Qt::Key_Tab);
            EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(r.nLandsOn));
            // The lookup function must agree with where the key really went.
            EXPECT_EQ(d.GetNextDlgTabItem(d.GetDlgItem(kAge)), d.GetDlgItem(r.nLandsOn));
            // The check box follows the group, so Shift+Tab enters it from behind and must still
            // land on the checked button, not on the last one.
            d.GetDlgItem(kCheck)->SetFocus();
            QTest::keyClick(d.Item(kCheck), Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(r.nLandsOn));
            d.EndDialog(IDCANCEL);
        };
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}

TEST_F(CDialogTest, ArrowsMoveThroughTheRadioGroupCheckingAsTheyGo)
{
    CTestDlg dlg;
    dlg.onInit = [](CTestDlg& d) {
        d.GetDlgItem(kRadioB)->SetFocus();
        struct Step {
            Qt::Key key;
            int nTo;
        };
        // Round at the ends, past the static inside the group.
        const Step steps[] = {{Qt::Key_Down, kRadioC},
                              {Qt::Key_Down, kRadioA},
                              {Qt::Key_Up, kRadioC},
                              {Qt::Key_Left, kRadioB},
                              {Qt::Key_Right, kRadioC}};
        for (const Step& s : steps) {
            SCOPED_TRACE(s.key);
            // Sent to whatever has the focus now, so each step starts where the one before ended.
            QTest::keyClick(AfxGetWidget(CWnd::GetFocus()), s.key);
            EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(s.nTo));
            // Moving the focus also moves the check: exactly the button arrived at is checked.
            for (const int id : {kRadioA, kRadioB, kRadioC})
                EXPECT_EQ(d.IsDlgButtonChecked(id), id == s.nTo ? 1u : 0u) << id;
        }
        QTest::keyClick(d.Item(kRadioC), Qt::Key_Return);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The last step, Right from kRadioB, ended on kRadioC, index 2, and Enter saved it.
    EXPECT_EQ(dlg.m_nChoice, 2);
}

// A button class that turns the control owner-drawn when it is bound, as the shaded buttons do.
class CBoundButton : public CButton {
public:
    int drawn = 0;
    void PreSubclassWindow() override
    {
        // Runs when the object is attached to the control, so the template's plain push button
        // becomes owner-drawn without a change to the template.
        ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
        CButton::PreSubclassWindow();
    }
    void DrawItem(LPDRAWITEMSTRUCT p) override
    {
        ++drawn;
        CDC::FromHandle(p->hDC)->FillSolidRect(&p->rcItem, RGB(0, 0, 200));
    }
    // A fixed answer from this class's message map; getting it back shows that messages to the
    // control reach the bound object.
    afx_msg UINT OnGetDlgCode() { return DLGC_BUTTON | DLGC_DEFPUSHBUTTON; }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBoundButton, CButton)
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

class CBindingDlg : public CTestDlg {
public:
    CBoundButton m_btnCancel;
    void DoDataExchange(CDataExchange* pDX) override
    {
        CTestDlg::DoDataExchange(pDX);
        // Attaches the object to the control that already exists. The object is a member of the
        // dialog and so outlives the control's window.
        DDX_Control(pDX, IDCANCEL, m_btnCancel);
    }
};

TEST_F(CDialogTest, DataExchangeBindsAControlToAnObjectOfItsClass)
{
    CBindingDlg dlg;
    dlg.onInit = [&dlg](CTestDlg& d) {
        // The lookup must return the bound object itself, not a temporary wrapper for the same
        // window.
        EXPECT_EQ(d.GetDlgItem(IDCANCEL), &dlg.m_btnCancel);
        EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_btnCancel.m_hWnd), &dlg.m_btnCancel);
        EXPECT_EQ(dlg.m_btnCancel.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
        EXPECT_EQ(d.GetDlgItem(IDCANCEL)->SendMessage(WM_GETDLGCODE), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
        const QImage shown = d.Item(IDCANCEL)->grab().toImage();
        EXPECT_GT(dlg.m_btnCancel.drawn, 0);
        // RGB(0, 0, 200) from DrawItem, read as 0xRRGGBB, is 0x0000C8.
        EXPECT_EQ(shown.pixel(3, 3) & 0xFFFFFF, 0x0000C8u);
        // A control without an object comes back as a temporary of its own class.
        EXPECT_TRUE(d.GetDlgItem(kCheck)->IsKindOf(RUNTIME_CLASS(CButton)));
        // A temporary wrapper is not entered in the permanent map, so the lookup there finds
        // nothing.
        EXPECT_EQ(CWnd::FromHandlePermanent(d.GetDlgItem(kCheck)->m_hWnd), nullptr);
        QTest::mouseClick(d.Item(IDCANCEL), Qt::LeftButton);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // When the window ends, the bound object must let go of its handle.
    EXPECT_EQ(dlg.m_btnCancel.m_hWnd, nullptr);
}

TEST_F(CDialogTest, FailedChecksShowTheirMessageAndKeepTheDialogOpen)
{
    struct Case {
        const char* name;
        const char* field;
        int id;
        const char* message;
    };
    // 99999999999 is made of digits alone but exceeds the largest 32-bit int, 2147483647, and must
    // be refused just like "x1".
    const Case cases[] = {
        {"not a number", "x1", kAge, "Please enter an integer."},
        {"too large", "99999999999", kAge, "Please enter an integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        CTestDlg dlg;
        dlg.onInit = [&c](CTestDlg& d) {
            // Empties the loaded value first, so the field holds just what is typed next.
            d.SetDlgItemText(c.id, "");
            QTest::keyClicks(d.Item(c.id), c.field);
            // Enter asks for OK; saving fails at the age field, so the dialog must not end.
            QTest::keyClick(d.Item(c.id), Qt::Key_Return);
            // Still open: the check failed. Then give up.
            EXPECT_NE(d.m_hWnd, nullptr);
            EXPECT_TRUE(d.IsWindowVisible());
            QTest::keyClick(d.Item(c.id), Qt::Key_Escape);
        };
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // Exactly one message: Enter gave it, and Escape leaves without checking the fields again.
        EXPECT_EQ(m_boxes, (std::vector<std::string>{c.message}));
    }
}

TEST_F(CDialogTest, MaxCharsLimitsTheEditAndRejectsLongerValues)
{
    CTestDlg dlg;
    dlg.onInit = [this](CTestDlg& d) {
        d.SetDlgItemText(kName, "");
        // Seven characters are typed, but the limit of 5 that was set while loading stops the edit
        // after "defgh".
        QTest::keyClicks(d.Item(kName), "defghij");
        CString typed;
        d.GetDlgItemText(kName, typed);
        EXPECT_EQ(typed, "defgh");
        // TRUE means the saving direction, in which the length is checked; in the loading
        // direction the edit gets its limit instead.
        CDataExchange dx(&d, TRUE);
        // Names the field that the check belongs to, which a failed check goes back to.
        dx.PrepareEditCtrl(kName);
        bool failed = false;
        try {
            // Six characters against a limit of 5. It is called directly, since typing can no
            // longer produce so long a text.
            DDV_MaxChars(&dx, "123456", 5);
        } catch (CException* e) {
            // A failed check shows its message and then throws an exception by pointer, which the
            // catcher has to release through Delete.
            e->Delete();
            failed = true;
        }
        EXPECT_TRUE(failed);
        EXPECT_EQ(m_boxes, (std::vector<std::string>{"Enter no more than 5 characters."}));
        d.EndDialog(IDCANCEL);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(CDialogTest, ControlsAreLaidOutInDialogUnitsOfTheTemplateFont)
{
    const DIALOGTEMPLATE* t = AfxFindDialogTemplate(kTemplate);
    ASSERT_NE(t, nullptr);
    const CSize base = AfxGetDialogBaseUnits(*t);
    // An 8-point sans serif font is about 5 to 7 pixels wide and 12 to 16 high on average.
    EXPECT_GE(base.cx, 4);
    EXPECT_LE(base.cx, 8);
    EXPECT_GE(base.cy, 11);
    EXPECT_LE(base.cy, 17);
    CTestDlg dlg;
    CRect expected;
    dlg.onInit = [&](CTestDlg& d) {
        CRect rc;
        d.GetDlgItem(kName)->GetWindowRect(&rc);
        d.ScreenToClient(&rc);
        // The template gives left, top, width and height; as a rectangle 10, 10, 100, 12 is 10,
        // 10, 110, 22, still in dialog units.
        expected = CRect(10, 10, 110, 22);
        d.MapDialogRect(&expected);
        EXPECT_EQ(rc, expected);
        CRect client;
        d.GetClientRect(&client);
        CRect size(0, 0, 200, 120);
        d.MapDialogRect(&size);
        // The template's 200 x 120 is the size of the client area, without caption and frame.
        EXPECT_EQ(client.Size(), size.Size());
        d.EndDialog(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Across, 4 units make one base width, and down, 8 make one base height: 4 * 6 / 4 = 6, 8 * 13
    // / 8 = 13, 8 * 6 / 4 = 12, 16 * 13 / 8 = 26.
    EXPECT_EQ(AfxMapDialogRect(RECT{4, 8, 8, 16}, CSize(6, 13)), CRect(6, 13, 12, 26));
}

TEST_F(CDialogTest, TemplateFontsGiveTheBaseUnitsTheyWereLaidOutFor)
{
    struct Case {
        const char* face;
        WORD points;
        CSize base;
    };
    const Case cases[] = {{"MS Sans Serif", 8, CSize(6, 13)}, {"MS Sans Serif", 10, CSize(7, 16)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        // Never registered or shown: the base units are worked out from the font alone, so it
        // needs no controls.
        const DIALOGTEMPLATE t{kTemplate + 1, WS_POPUP | DS_SETFONT, 0, 0, 100, 60, "", c.points, c.face, {}};
        EXPECT_EQ(AfxGetDialogBaseUnits(t), c.base);
    }
}

TEST_F(CDialogTest, MessageBoxHookAnswersWithoutShowing)
{
    // Replaces the fixture's hook for this test, to see the caption and type as well as the text.
    AfxSetMessageBoxHook([](CWnd*, const CString& text, const CString& caption, UINT type) {
        EXPECT_EQ(text, "Sure?");
        EXPECT_EQ(caption, "Title");
        // The type also carries the icon flag, so it is masked before the comparison.
        return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
    });
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "w", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_EQ(wnd.MessageBox("Sure?", "Title", MB_YESNO | MB_ICONQUESTION), IDNO);
    wnd.DestroyWindow();
}

} // namespace

namespace {

TEST_F(CDialogTest, WhatOpensWithoutAParentBelongsToTheModalDialogThatRunsAndGivesItTheKeyboardBack)
{
    // A main window behind the running dialog: the owner of last resort, not the owner of a window
    // that a running dialog opens.
    CWinApp app("CDialogTest");
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP | WS_CAPTION, CRect(0, 0, 300, 200), nullptr, 0));
    main.ShowWindow(SW_SHOW);
    // Gives the program a main window, the wrong owner which the rows below must not report.
    app.m_pMainWnd = &main;
    const struct {
        const char* name;
        // Runs inside the outer dialog's modal loop and returns once the inner window has closed.
        std::function<CWnd*()> open; // opens and closes it; the owner it had
    } rows[] = {
        {"a dialog",
         [] {
             CTestDlg inner;
             CWnd* pOwner = nullptr;
             inner.onInit = [&](CTestDlg& d) {
                 // Read while the inner dialog is open, as its window is gone after DoModal.
                 pOwner = d.GetParent();
                 d.EndDialog(IDCANCEL);
             };
             inner.DoModal();
             return pOwner;
         }},
        {"a message box",
         [] {
             CWnd* pOwner = nullptr;
             // The hook receives the owner chosen for the box, so no real box is needed to learn
             // it.
             AfxSetMessageBoxHook([&](CWnd* pBoxOwner, const CString&, const CString&, UINT) {
                 pOwner = pBoxOwner;
                 return IDOK;
             });
             AfxMessageBox("text");
             return pOwner;
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTestDlg outer;
        CWnd* pOwner = nullptr;
        bool bBack = false;
        outer.onInit = [&](CTestDlg& d) {
            pOwner = row.open();
            QWidget* pOuter = AfxGetWidget(&d)->window();
            // Activation comes back through the event loop, so it is waited for, up to 5 s, before
            // the outer dialog ends.
            bBack = QTest::qWaitFor([&] { return QApplication::activeWindow() == pOuter; }, 5000);
            d.EndDialog(IDOK);
        };
        outer.DoModal();
        EXPECT_EQ(&outer, pOwner);
        EXPECT_TRUE(bBack) << "closed, it gave the keyboard to another window";
    }
    // main is a local whose window goes next, so the application must stop pointing to it first.
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

} // namespace

namespace {

// Set by bare-x-test.sh, which runs this on an X server with no window manager: there nothing but
// the program's own request gives a window the keyboard, whether it opens or the one above it closes.
bool OnABareXServer() { return std::getenv("KP_BARE_X") != nullptr; }

// Far above what a focus change takes on a loaded machine: only a deadline for a hang.
constexpr int kFocusDeadlineMs = 30000;

// The window that has the X server's input focus, as the server says.
QString XFocus()
{
    QProcess xdotool;
    xdotool.start("xdotool", {"getwindowfocus"});
    xdotool.waitForFinished(kFocusDeadlineMs);
    // Trimmed because the tool ends its output with a line break. If it could not run, the result
    // is empty and matches no window.
    return QString::fromLatin1(xdotool.readAllStandardOutput()).trimmed();
}

// Compares window numbers as decimal text, the form the tool prints, and keeps asking until the
// focus arrives or the deadline passes.
bool TakesTheXFocus(const QWidget* pWindow)
{
    const QString id = QString::number(pWindow->winId());
    return QTest::qWaitFor([&id] { return XFocus() == id; }, kFocusDeadlineMs);
}

// A key as the user presses it, through the X server to the window that has its focus. Should it
// not end the window, the deadline does (fnEnd), and the test fails rather than hangs.
void PressKey(QWidget* pWindow, const char* key, std::function<void()> fnEnd)
{
    // The window is the timer's context: once it is destroyed the timer does not fire, so a key
    // that worked leaves no late failure behind.
    QTimer::singleShot(kFocusDeadlineMs, pWindow, [fnEnd = std::move(fnEnd)] {
        ADD_FAILURE() << "the key did not end it";
        fnEnd();
    });
    // Waits for the tool to finish; a result other than 0 also covers a tool that could not be
    // started.
    if (QProcess::execute("xdotool", {"key", "--clearmodifiers", key}) != 0)
        ADD_FAILURE() << "xdotool did not press " << key;
}

// The test template, made visible: such a dialog shows as it is made, before its modal run, so
// the toolkit's own activation of a window shown modal passes it by.
constexpr UINT kVisibleTemplate = 901;

TEST_F(CDialogTest, OnABareXServerWhatOpensOverADialogTakesTheKeyboardAndGivesItBack)
{
    if (!OnABareXServer())
        GTEST_SKIP() << "needs an X server with no window manager (bare-x-test.sh)";
    // A copy, so the template registered under kTemplate stays as the other tests need it.
    DIALOGTEMPLATE visible = *AfxFindDialogTemplate(kTemplate);
    visible.nID = kVisibleTemplate;
    visible.dwStyle |= WS_VISIBLE;
    AfxRegisterDialogTemplate(visible);
    CWinApp app("CDialogTest");
    // Removes the fixture's hook, since here a real message box has to open and take the keyboard.
    AfxSetMessageBoxHook(nullptr);
    // What the window opened over the dialog saw: it took the keyboard, and gave it back closing.
    struct CSeen {
        bool bTook = false;
        bool bBack = false;
    };
    // Runs a dialog of the template over the dialog below (whose window is given), ended by Escape.
    const auto runDialog = [](UINT nIDTemplate, QWidget* pBelow) {
        CSeen seen;
        CTestDlg dlg(nIDTemplate);
        dlg.onInit = [&](CTestDlg& d) {
            QWidget* pDialog = AfxGetWidget(&d)->window();
            // Waits for the focus before pressing the key, which would otherwise go to whichever
            // window has it.
            seen.bTook = TakesTheXFocus(pDialog);
            PressKey(pDialog, "Escape", [&d] { d.EndDialog(IDCANCEL); });
        };
        dlg.DoModal();
        // Asked after DoModal has returned, when the upper window is closed and the focus should
        // be back below.
        seen.bBack = TakesTheXFocus(pBelow);
        return seen;
    };
    const struct {
        const char* name;
        // Runs the window modally over the dialog below (whose window is given), ended by a key.
        std::function<CSeen(QWidget*)> run;
    } rows[] = {
        {"a dialog", [&](QWidget* pBelow) { return runDialog(kTemplate, pBelow); }},
        {"a dialog shown as it is made", [&](QWidget* pBelow) { return runDialog(kVisibleTemplate, pBelow); }},
        {"a message box",
         [](QWidget* pBelow) {
             CSeen seen;
             // Posted beforehand because AfxMessageBox blocks: it runs in the box's own event
             // loop.
             QTimer::singleShot(0, [&] {
                 QWidget* pBox = QApplication::activeModalWidget();
                 // Makes sure that the box was found, and not the dialog below, which is modal as
                 // well.
                 ASSERT_TRUE(pBox != nullptr && pBox != pBelow);
                 seen.bTook = TakesTheXFocus(pBox);
                 PressKey(pBox, "Return", [pBox] { pBox->close(); });
             });
             AfxMessageBox("text", MB_OK);
             seen.bBack = TakesTheXFocus(pBelow);
             return seen;
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts with both flags false, so a row whose window never ran fails the checks at the
        // end.
        CSeen seen;
        CTestDlg below;
        below.onInit = [&](CTestDlg& d) {
            QWidget* pBelow = AfxGetWidget(&d)->window();
            // The dialog below must hold the keyboard first, or giving it back would prove
            // nothing.
            if (TakesTheXFocus(pBelow))
                seen = row.run(pBelow);
            else
                ADD_FAILURE() << "the dialog below did not take the keyboard";
            // Reached on both paths, so the dialog below ends even when it never got the focus.
            d.EndDialog(IDOK);
        };
        below.DoModal();
        EXPECT_TRUE(seen.bTook) << "it did not take the keyboard";
        EXPECT_TRUE(seen.bBack) << "closed, it left the dialog below without the keyboard";
    }
}

} // namespace
