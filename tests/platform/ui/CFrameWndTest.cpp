/*
 * Builds a small single-document program for each fixture test and drives its frame window through
 * messages, update calls and Qt events. The fixture registers a menu, an accelerator and strings,
 * then opens a new document, which makes the document, the frame and the view. Command handlers in
 * view and frame write to one shared log, so a test can compare who ran and in what order. Update
 * handlers read two fields of the frame, which tests change before asking for another update pass.
 * Teardown destroys the frame and takes up a pending quit, so that tests can follow one another in
 * one process.
 */
#include "platform/gdi/GdiApi.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CSplitterWnd.h"
#include "platform/ui/CStatusBar.h"
#include "platform/ui/CToolBar.h"
#include "platform/ui/CView.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/LaMenu.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/ResourceTable.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/impl/KpFrameData.h"
#include "platform/ui/impl/KpMenu.h"

#include <gtest/gtest.h>

#include <QActionGroup>
#include <QApplication>
#include <QEnterEvent>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QLabel>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// One number joins the menu, the accelerators, the title string and the document template, which
// is how the frame finds its resources.
constexpr UINT kRes = 700;
constexpr UINT ID_A = 40001;
constexpr UINT ID_B = 40002;
constexpr UINT ID_C = 40003;
// Neither message map below has an entry for this command, so an update pass has to grey its item.
constexpr UINT ID_NOHANDLER = 40004;
// Mapped in the view alone, so it runs only if commands are routed through the active view.
constexpr UINT ID_VIEWCMD = 40005;

// Tests compare the whole vector, so a handler that runs once too often fails a test just as a
// missing one does.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// The list is flat: the first End closes the File popup, the second the menu itself. The popup has
// six entries, with Alpha at 0, Beta at 1, the separator at 2 and Gamma at 3; tests rely on these
// positions and on the count.
const MENUTEMPLATEITEM kMenu[] = {
    {MENUTEMPLATEITEM::Popup, 0, "&File", 0},
    {MENUTEMPLATEITEM::Item, ID_A, "&Alpha\tCtrl+D", 0},
    {MENUTEMPLATEITEM::Item, ID_B, "&Beta", 0},
    {MENUTEMPLATEITEM::Separator, 0, nullptr, 0},
    {MENUTEMPLATEITEM::Item, ID_C, "&Gamma", 0},
    {MENUTEMPLATEITEM::Item, ID_NOHANDLER, "&Nobody", 0},
    {MENUTEMPLATEITEM::Item, ID_VIEWCMD, "&View command", 0},
    {MENUTEMPLATEITEM::End, 0, nullptr, 0},
    {MENUTEMPLATEITEM::End, 0, nullptr, 0},
};

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)
};
IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

class CTestView : public CView {
    // The runtime class lets both the document template and the splitter's CreateView make this
    // view from RUNTIME_CLASS alone.
    DECLARE_DYNCREATE(CTestView)

public:
    // A count and not a flag, so that a second initial update of the same view is noticed.
    int initialUpdates = 0;
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override { ++initialUpdates; }
    // The frame maps ID_A too; the different log texts tell which of the two handlers got the
    // command.
    afx_msg void OnA() { Log().push_back("view A"); }
    afx_msg void OnViewCmd() { Log().push_back("view cmd"); }

protected:
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CTestView, CView)
BEGIN_MESSAGE_MAP(CTestView, CView)
    ON_COMMAND(ID_A, OnA)
    ON_COMMAND(ID_VIEWCMD, OnViewCmd)
END_MESSAGE_MAP()

class CTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTestFrame)

public:
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
    // Read by OnUpdateB during an update pass, so a new value shows only after the next
    // UpdateMenuPopup or UpdateControlBars.
    BOOL m_bBEnabled = FALSE;
    // With 2 Gamma carries the radio mark; with another value, such as the 1 used in the tests, it
    // loses it.
    int m_nRadio = 2;

    // The base class goes first, since the bars are made as children of a frame already set up.
    // Returning -1 makes the creation of the window fail, so a missing bar ends in SetUp instead
    // of in a later test.
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CFrameWnd::OnCreate(lpcs) == -1)
            return -1;
        // The separator counts as a button: ID_A has index 0, the gap 1 and ID_B 2.
        const UINT buttons[] = {ID_A, ID_SEPARATOR, ID_B};
        const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_NUM};
        // The order matters: each bar must exist before its buttons or indicators are set, and the
        // first failure stops the chain.
        if (!m_wndToolBar.CreateEx(this) || !m_wndToolBar.SetButtons(buttons, 3) || !m_wndStatusBar.Create(this) ||
            !m_wndStatusBar.SetIndicators(indicators, 2))
            return -1;
        return 0;
    }
    afx_msg void OnA() { Log().push_back("frame A"); }
    afx_msg void OnB() { Log().push_back("frame B"); }
    afx_msg void OnC() { Log().push_back("frame C"); }
    afx_msg void OnUpdateB(CCmdUI* p) { p->Enable(m_bBEnabled); }
    afx_msg void OnUpdateC(CCmdUI* p) { p->SetRadio(m_nRadio == 2); }
    // Logged before the base class is called, because the base handler destroys the frame and so
    // leads into OnDestroy; the log then reads close, destroy.
    afx_msg void OnClose()
    {
        Log().push_back("frame close");
        CFrameWnd::OnClose();
    }
    afx_msg void OnDestroy()
    {
        Log().push_back("frame destroy");
        CFrameWnd::OnDestroy();
    }

protected:
    DECLARE_MESSAGE_MAP()
};
// ID_VIEWCMD and ID_NOHANDLER are left out on purpose of the routing tests: the first must reach
// the view, the second nobody.
IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_COMMAND(ID_A, OnA)
    ON_COMMAND(ID_B, OnB)
    ON_COMMAND(ID_C, OnC)
    ON_UPDATE_COMMAND_UI(ID_B, OnUpdateB)
    ON_UPDATE_COMMAND_UI(ID_C, OnUpdateC)
END_MESSAGE_MAP()

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp("FrameTest") {}
};

class CFrameWndTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes googletest skip the test's body but still run TearDown, so the
    // bodies may use both pointers unchecked.
    void SetUp() override
    {
        // The resources have to be registered before OnFileNew, which builds the frame from them.
        AfxRegisterMenu(kRes, kMenu);
        // Matches D only together with Ctrl; a plain D must stay an ordinary key.
        const ACCEL accel[] = {{FVIRTKEY | FCONTROL, 'D', ID_A}};
        AfxRegisterAccelerators(kRes, accel, 1);
        // Newlines separate the fields of the string; the first one becomes the frame's title.
        AfxRegisterString(kRes, "Frame test\n\nTest");
        // The part before the newline is the status bar prompt, the part after it the text of the
        // toolbar button.
        AfxRegisterString(ID_A, "Runs alpha\nAlpha");
        AfxRegisterString(ID_B, "Runs beta\nBeta");
        AfxRegisterString(AFX_IDS_IDLEMESSAGE, "Ready");
        // The teardown of the test before logs "frame destroy", which would otherwise stand at the
        // head of this test's log.
        Log().clear();
        m_app.AddDocTemplate(
            new CSingleDocTemplate(kRes, RUNTIME_CLASS(CTestDoc), RUNTIME_CLASS(CTestFrame), RUNTIME_CLASS(CTestView)));
        m_app.OnFileNew();
        // The casts check that the template made the test's own classes, and not just some frame
        // and some view.
        m_pFrame = dynamic_cast<CTestFrame*>(m_app.m_pMainWnd);
        ASSERT_NE(m_pFrame, nullptr);
        m_pView = dynamic_cast<CTestView*>(m_pFrame->GetActiveView());
        ASSERT_NE(m_pView, nullptr);
    }
    void TearDown() override
    {
        // Destroying the main window quits the application, and a quit left pending ends every
        // later modal run at once: the frame goes as an ordinary window.
        if (CWnd* pFrame = m_app.m_pMainWnd) {
            m_app.m_pMainWnd = nullptr;
            pFrame->DestroyWindow();
        }
        // A main window destroyed as such (by its close box, or at the loop's end) quits the
        // application outside its loop, and that quit, left pending, would end every later event
        // loop of the run at once: the application's own loop takes it here.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        // The timer set above fires inside this loop, so it returns even when no quit was pending.
        QCoreApplication::exec();
    }

    CTestApp m_app;
    // Neither pointer is reset when the frame is destroyed, so tests that close it look at
    // m_app.m_pMainWnd afterwards.
    CTestFrame* m_pFrame = nullptr;
    CTestView* m_pView = nullptr;
};

TEST_F(CFrameWndTest, TemplateBuildsFrameDocumentAndViewWithOneInitialUpdate)
{
    EXPECT_EQ(m_pView->initialUpdates, 1);
    EXPECT_NE(m_pView->GetDocument(), nullptr);
    EXPECT_TRUE(m_pView->GetDocument()->IsKindOf(RUNTIME_CLASS(CTestDoc)));
    CString title;
    m_pFrame->GetWindowText(title);
    EXPECT_EQ(title, "Frame test");
    // The view fills the client area between the bars.
    CRect client, view, bar;
    // The client rectangle is already in client coordinates; the other two come in screen
    // coordinates and are converted before they are compared.
    m_pFrame->GetClientRect(&client);
    m_pView->GetWindowRect(&view);
    m_pFrame->ScreenToClient(&view);
    m_pFrame->GetDlgItem(AFX_IDW_STATUS_BAR)->GetWindowRect(&bar);
    m_pFrame->ScreenToClient(&bar);
    // Above zero because the toolbar takes the top of the client area.
    EXPECT_GT(view.top, 0);
    EXPECT_EQ(view.bottom, bar.top);
    EXPECT_EQ(bar.bottom, client.bottom);
}

TEST_F(CFrameWndTest, TheTitleBarsCloseRequestGoesThroughTheFramesCloseHandler)
{
    m_pFrame->ShowWindow(SW_SHOW);
    QWidget* top = AfxGetTopWidget(m_pFrame);
    ASSERT_NE(top, nullptr);
    // What the window manager's close box asks of the toolkit: the frame closes itself, as its
    // close handler says, instead of the toolkit hiding it.
    top->close();
    EXPECT_EQ(Log(), (std::vector<std::string>{"frame close", "frame destroy"}));
    // With this pointer null, TearDown has no frame left to destroy.
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
    // Its widgets go as the event loop would take them, before the next test shows its menus.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(CFrameWndTest, AMainWindowStillThereWhenTheLoopEndsIsDestroyedBeforeTheProgramEnds)
{
    m_pFrame->ShowWindow(SW_SHOW);
    // Queued before Run, it fires once the loop is running and is what makes Run return.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    m_app.Run();
    // No "frame close" here: the end of the loop destroys the window without asking its close
    // handler.
    EXPECT_EQ(Log(), std::vector<std::string>{"frame destroy"});
    EXPECT_EQ(m_app.m_pMainWnd, nullptr);
}

TEST_F(CFrameWndTest, CommandsGoToTheActiveViewFirstThenTheFrame)
{
    // ID_A is mapped in both classes and must stop at the view; ID_B passes the view and reaches
    // the frame.
    m_pFrame->SendMessage(WM_COMMAND, ID_A);
    m_pFrame->SendMessage(WM_COMMAND, ID_B);
    m_pFrame->SendMessage(WM_COMMAND, ID_VIEWCMD);
    EXPECT_EQ(Log(), (std::vector<std::string>{"view A", "frame B", "view cmd"}));
}

TEST_F(CFrameWndTest, TheViewMadeActiveTakesTheKeyboard)
{
    m_pFrame->ShowWindow(SW_SHOW);
    // Active view and focus are both taken away first, so that the last check cannot pass on what
    // SetUp left behind.
    m_pFrame->SetActiveView(nullptr, FALSE);
    m_pFrame->SetFocus();
    ASSERT_NE(CWnd::GetFocus(), m_pView);
    m_pFrame->SetActiveView(m_pView, TRUE);
    EXPECT_EQ(CWnd::GetFocus(), m_pView);
}

TEST_F(CFrameWndTest, OpeningAPopupRunsTheUpdateHandlers)
{
    CMenu* popup = m_pFrame->GetMenu()->GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    // The first pass runs with the frame's starting values: Beta disabled, Gamma chosen.
    m_pFrame->UpdateMenuPopup(popup);
    EXPECT_EQ(popup->GetMenuState(ID_A, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_NE(popup->GetMenuState(ID_B, MF_BYCOMMAND) & MF_GRAYED, 0u);         // its handler says no
    EXPECT_NE(popup->GetMenuState(ID_NOHANDLER, MF_BYCOMMAND) & MF_GRAYED, 0u); // nobody handles it
    // Both bits must be set; a plain check mark would give MF_CHECKED alone.
    EXPECT_EQ(popup->GetMenuState(ID_C, MF_BYCOMMAND) & (MF_CHECKED | MFT_RADIOCHECK), MF_CHECKED | MFT_RADIOCHECK);
    m_pFrame->m_bBEnabled = TRUE;
    m_pFrame->m_nRadio = 1;
    m_pFrame->UpdateMenuPopup(popup);
    EXPECT_EQ(popup->GetMenuState(ID_B, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(popup->GetMenuState(ID_C, MF_BYCOMMAND) & MF_CHECKED, 0u);
}

TEST_F(CFrameWndTest, UpdateHandlersMayRebuildThePopupTheyRunIn)
{
    CMenu* popup = m_pFrame->GetMenu()->GetSubMenu(0);
    // Six entries, one appended, one deleted and one inserted make seven. The insertion moves the
    // older entries down by one, so the update pass has to work on the popup as it now stands.
    popup->AppendMenu(MF_STRING, 40100, "Extra");
    popup->DeleteMenu(ID_NOHANDLER, MF_BYCOMMAND);
    popup->InsertMenu(0, MF_BYPOSITION | MF_STRING, 40101, "First");
    EXPECT_EQ(popup->GetMenuItemID(0), 40101u);
    EXPECT_EQ(popup->GetMenuItemCount(), 7u);
    // The two new items have no handlers; the pass may grey them but must leave their texts alone.
    m_pFrame->UpdateMenuPopup(popup);
    CString text;
    popup->GetMenuString(40100, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "Extra");
}

TEST_F(CFrameWndTest, AcceleratorSendsTheCommand)
{
    m_pFrame->ShowWindow(SW_SHOW);
    // The key goes to the view's widget, yet the accelerator belongs to the frame. The second
    // press, without Ctrl, must add nothing to the log.
    QTest::keyClick(AfxGetWidget(m_pView), Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(AfxGetWidget(m_pView), Qt::Key_D);
    EXPECT_EQ(Log(), (std::vector<std::string>{"view A"}));
}

TEST_F(CFrameWndTest, StatusBarShowsPromptsAndTheIdleText)
{
    CString text;
    m_pFrame->GetMessageBar()->GetWindowText(text);
    EXPECT_EQ(text, "Ready");
    // The message carries a string number, and only the part of that string before the newline is
    // shown.
    m_pFrame->SendMessage(WM_SETMESSAGESTRING, ID_A);
    m_pFrame->GetMessageBar()->GetWindowText(text);
    EXPECT_EQ(text, "Runs alpha");
}

TEST_F(CFrameWndTest, ToolbarButtonsFollowTheUpdateHandlers)
{
    m_pFrame->ShowWindow(SW_SHOW);
    // Called directly, so the test need not wait for idle time to bring the buttons up to date.
    m_pFrame->UpdateControlBars();
    EXPECT_TRUE(m_pFrame->m_wndToolBar.GetToolBarCtrl().IsButtonEnabled(ID_A));
    EXPECT_FALSE(m_pFrame->m_wndToolBar.GetToolBarCtrl().IsButtonEnabled(ID_B));
    m_pFrame->m_bBEnabled = TRUE;
    m_pFrame->UpdateControlBars();
    EXPECT_TRUE(m_pFrame->m_wndToolBar.GetToolBarCtrl().IsButtonEnabled(ID_B));
    EXPECT_EQ(m_pFrame->m_wndToolBar.CommandToIndex(ID_B), 2);
}

TEST_F(CFrameWndTest, MenuTranslationKeepsTheShortcutText)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("menu.la").toStdString();
    // The phrases stand without shortcuts. "&Alpha\tCtrl+D" must be looked up as "&Alpha" and get
    // its tab and shortcut back after the translation; Beta has no entry and keeps its text.
    std::ofstream(path) << "language en 0x0409 English\nlanguage de 0x0407 Deutsch\n"
                           "en: &File\nde: &Datei\nen: &Alpha\nde: &Alfa\n";
    ASSERT_TRUE(LaInit(path.c_str(), "", 0x0407));
    EXPECT_TRUE(LaUpdateWndMenu(m_pFrame->m_hWnd));
    CString text;
    m_pFrame->GetMenu()->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(text, "&Datei");
    m_pFrame->GetMenu()->GetMenuString(ID_A, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "&Alfa\tCtrl+D");
    m_pFrame->GetMenu()->GetMenuString(ID_B, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "&Beta");
    // The language is set for the whole process and not for this fixture, so English is chosen
    // again for the tests that follow.
    LaInit(path.c_str(), "", 0x0409);
}

TEST_F(CFrameWndTest, SplitterSizesPanesAndBarsCanBeDragged)
{
    CSplitterWnd split;
    ASSERT_TRUE(split.CreateStatic(m_pView, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST));
    ASSERT_TRUE(split.CreateView(0, 0, RUNTIME_CLASS(CTestView), CSize(100, 50), nullptr));
    // The width of 10 asked for here does not hold, as the check on b shows.
    ASSERT_TRUE(split.CreateView(0, 1, RUNTIME_CLASS(CTestView), CSize(10, 50), nullptr));
    EXPECT_EQ(split.IdFromRowCol(0, 1), static_cast<int>(AFX_IDW_PANE_FIRST) + 1);
    auto* left = dynamic_cast<CTestView*>(split.GetPane(0, 0));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->initialUpdates, 1); // no creation context: updated at once
    split.MoveWindow(0, 0, 400, 200);
    CRect a, b;
    split.GetPane(0, 0)->GetWindowRect(&a);
    split.GetPane(0, 1)->GetWindowRect(&b);
    EXPECT_EQ(a.Width(), 100);
    EXPECT_EQ(b.Width(), 400 - 2 * split.m_cxBorder - 100 - split.m_cxSplitter); // the last takes the rest
    // Drag the bar 30 pixels to the right.
    m_pFrame->ShowWindow(SW_SHOW);
    QWidget* w = AfxGetWidget(&split);
    // The press has to land on the bar: past the border and the first pane's 100 pixels, then 3
    // pixels into the bar, at half the height of 200.
    const QPoint bar(split.m_cxBorder + 100 + 3, 100);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, bar);
    QTest::mouseMove(w, bar + QPoint(30, 0));
    // Built by hand to state that the left button is held during the move: no button changes, but
    // LeftButton is among those down.
    QMouseEvent move(QEvent::MouseMove, QPointF(bar + QPoint(30, 0)), QPointF(w->mapToGlobal(bar + QPoint(30, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, bar + QPoint(30, 0));
    int cur = 0, minimum = 0;
    split.GetColumnInfo(0, cur, minimum);
    // The old width of 100 plus the 30 pixels dragged.
    EXPECT_EQ(cur, 130);
    // The new width is only noted here; RecalcLayout moves the panes.
    split.SetColumnInfo(0, 50, 0);
    split.RecalcLayout();
    split.GetPane(0, 0)->GetWindowRect(&a);
    EXPECT_EQ(a.Width(), 50);
}

// ---- one look, prompts and texts ------------------------------------------------------------------

QRgb Rgb(COLORREF c) { return (static_cast<QRgb>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Returns null when the frame has no menu bar, an empty one, or a first entry without a popup, so
// callers assert on the result.
QMenu* FirstPopup(CFrameWnd* pFrame)
{
    auto* bar = AfxGetTopWidget(pFrame)->findChild<QMenuBar*>();
    if (bar == nullptr || bar->actions().isEmpty())
        return nullptr;
    return bar->actions().first()->menu();
}

TEST_F(CFrameWndTest, BarsAndMenusUseTheProgramsFontAndTheClassicColours)
{
    m_pFrame->ShowWindow(SW_SHOW);
    const QFont gui = AfxGetWidget(m_pFrame->GetDlgItem(AFX_IDW_STATUS_BAR))->font();
    EXPECT_EQ(gui.family(), "MS Sans Serif");
    EXPECT_EQ(gui.pixelSize(), 13); // the 8-point size of the raster face: an 11-pixel character in a 13-pixel cell
    auto* bar = AfxGetTopWidget(m_pFrame)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->font().family(), gui.family());
    EXPECT_EQ(bar->font().pixelSize(), gui.pixelSize());
    // The mask drops the alpha byte, which Rgb() leaves at zero.
    EXPECT_EQ(bar->palette().color(QPalette::Window).rgb() & 0xFFFFFF, Rgb(::GetSysColor(COLOR_BTNFACE)));
    QMenu* popup = FirstPopup(m_pFrame);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->font().family(), gui.family());
    // Pixels: the toolbar and the status bar on the button face, not on white.
    for (UINT id : {AFX_IDW_TOOLBAR, AFX_IDW_STATUS_BAR}) {
        QWidget* w = AfxGetWidget(m_pFrame->GetDlgItem(static_cast<int>(id)));
        ASSERT_NE(w, nullptr);
        const QImage img = w->grab().toImage();
        // Sampled two pixels from the right edge at half height, to meet the bar's background and
        // not a button.
        EXPECT_EQ(img.pixel(img.width() - 2, img.height() / 2) & 0xFFFFFF, Rgb(::GetSysColor(COLOR_BTNFACE))) << id;
    }
}

TEST_F(CFrameWndTest, RadioItemsShowRadioMarksAndCheckedItemsCheckMarks)
{
    QMenu* popup = FirstPopup(m_pFrame);
    ASSERT_NE(popup, nullptr);
    m_pFrame->m_nRadio = 2; // Gamma is the chosen one of its group
    // Emitting the signal runs the update handlers as opening the popup would, without putting a
    // window on the screen.
    emit popup->aboutToShow();
    QAction* gamma = nullptr;
    for (QAction* a : popup->actions())
        if (a->text() == "&Gamma")
            gamma = a;
    ASSERT_NE(gamma, nullptr);
    EXPECT_TRUE(gamma->isChecked());
    ASSERT_NE(gamma->actionGroup(), nullptr);
    EXPECT_TRUE(gamma->actionGroup()->isExclusive()); // drawn with a radio mark
    m_pFrame->m_nRadio = 1;
    emit popup->aboutToShow();
    EXPECT_FALSE(gamma->isChecked());
    // An unchecked item must also leave its group, or it would still be drawn as a radio item.
    EXPECT_EQ(gamma->actionGroup(), nullptr);
    // A plain check mark stays a check mark.
    CMenu* sub = m_pFrame->GetMenu()->GetSubMenu(0);
    sub->CheckMenuItem(ID_NOHANDLER, MF_CHECKED);
    // A bare menu of its own, so that KpShowItemCheck is tried apart from the frame's update pass.
    QMenu q;
    QAction* a = q.addAction("x");
    KpShowItemCheck(a, sub->GetMenuState(ID_NOHANDLER, MF_BYCOMMAND), &q);
    EXPECT_TRUE(a->isChecked());
    EXPECT_EQ(a->actionGroup(), nullptr);
}

TEST_F(CFrameWndTest, AToolbarButtonKeepsItsTextAfterAMenuOpens)
{
    m_pFrame->ShowWindow(SW_SHOW);
    QWidget* tb = AfxGetWidget(m_pFrame->GetDlgItem(AFX_IDW_TOOLBAR));
    std::vector<QString> before;
    for (QToolButton* b : tb->findChildren<QToolButton*>())
        before.push_back(b->text());
    ASSERT_FALSE(before.empty());
    // The button text comes from the string's second field. The menu's text for the same command
    // is "&Alpha\tCtrl+D", which would show up below if opening the menu wrote it to the button.
    EXPECT_EQ(before.front(), "Alpha");
    QMenu* popup = FirstPopup(m_pFrame);
    ASSERT_NE(popup, nullptr);
    emit popup->aboutToShow();
    std::vector<QString> after;
    for (QToolButton* b : tb->findChildren<QToolButton*>())
        after.push_back(b->text());
    EXPECT_EQ(after, before);
    // The button still sends its command.
    Log().clear();
    // The first button is Alpha's, as checked above.
    tb->findChildren<QToolButton*>().front()->click();
    EXPECT_EQ(Log(), (std::vector<std::string>{"view A"}));
}

TEST_F(CFrameWndTest, TheHoverPromptReturnsToReadyWhenThePointerLeavesTheToolbar)
{
    m_pFrame->ShowWindow(SW_SHOW);
    QWidget* tb = AfxGetWidget(m_pFrame->GetDlgItem(AFX_IDW_TOOLBAR));
    QToolButton* alpha = tb->findChildren<QToolButton*>().front();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(alpha->mapToGlobal(QPoint(2, 2))));
    // sendEvent delivers at once, so the prompt can be read on the next line without running the
    // event loop.
    QApplication::sendEvent(alpha, &enter);
    CString text;
    m_pFrame->GetMessageBar()->GetWindowText(text);
    EXPECT_EQ(text, "Runs alpha");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(alpha, &leave);
    m_pFrame->GetMessageBar()->GetWindowText(text);
    EXPECT_EQ(text, "Ready");
}

TEST_F(CFrameWndTest, AGreyedMenuItemUnderThePointerShowsItsPrompt)
{
    m_pFrame->ShowWindow(SW_SHOW);
    QMenuBar* bar = AfxGetWidget(m_pFrame)->window()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QMenu* file = bar->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    file->popup(QPoint(0, 0));
    // The popup must really be on the screen before the pointer is moved over one of its items.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    QAction* beta = file->actions().at(1);
    ASSERT_FALSE(beta->isEnabled()); // its update handler greyed it
    QTest::mouseMove(file, file->actionGeometry(beta).center());
    CString text;
    m_pFrame->GetMessageBar()->GetWindowText(text);
    EXPECT_EQ(text, "Runs beta");
    // Closing the popup has to bring back the idle text, although the pointer never left the item.
    file->hide();
    m_pFrame->GetMessageBar()->GetWindowText(text);
    EXPECT_EQ(text, "Ready");
}

TEST(SplitterLookTest, TheBarBetweenPanesIsVisible)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
    CSplitterWnd split;
    ASSERT_TRUE(split.CreateStatic(&host, 1, 2));
    ASSERT_TRUE(split.CreateView(0, 0, RUNTIME_CLASS(CTestView), CSize(100, 100), nullptr));
    ASSERT_TRUE(split.CreateView(0, 1, RUNTIME_CLASS(CTestView), CSize(100, 100), nullptr));
    // With the first pane 100 wide, the layout puts it in columns 2 to 101 and the bar right after
    // it.
    split.MoveWindow(0, 0, 300, 200);
    split.RecalcLayout();
    split.ShowWindow(SW_SHOW);
    host.ShowWindow(SW_SHOW);
    split.UpdateWindow();
    const QImage img = AfxGetWidget(&split)->grab().toImage();
    // Across the bar between the panes (columns 102..108): not all one colour.
    std::set<QRgb> colours;
    // The range starts two columns before the bar and ends three after it, so both of its edges
    // are covered.
    for (int x = 100; x < 112; ++x)
        colours.insert(img.pixel(x, 100) & 0xFFFFFF);
    EXPECT_GE(colours.size(), 3u); // the edges' shadow and highlight beside the face
    EXPECT_TRUE(colours.count(Rgb(::GetSysColor(COLOR_BTNSHADOW))));
    EXPECT_TRUE(colours.count(Rgb(::GetSysColor(COLOR_BTNHIGHLIGHT))));
    host.DestroyWindow();
}

} // namespace

TEST_F(CFrameWndTest, WhileItsInputIsHeldOffTheMenuRunsNothingButTheWayOut)
{
    CMenu* popup = m_pFrame->GetMenu()->GetSubMenu(0);
    popup->AppendMenu(MF_STRING, ID_APP_EXIT, "E&xit");
    // Fetched while the frame is still enabled, to stand for an item the user already has before
    // them.
    QAction* pAlpha = m_pFrame->FrameData()->Action(m_pFrame, ID_A);
    m_pFrame->EnableWindow(FALSE); // what a wait for a page being made does
    m_pFrame->UpdateMenuPopup(popup);
    for (const UINT nID : {ID_A, ID_VIEWCMD})
        EXPECT_NE(popup->GetMenuState(nID, MF_BYCOMMAND) & MF_GRAYED, 0u) << nID;
    // Exit has to stay available, or a held frame could not be left.
    EXPECT_EQ(popup->GetMenuState(ID_APP_EXIT, MF_BYCOMMAND) & MF_GRAYED, 0u);
    pAlpha->trigger(); // from a menu opened before the hold
    EXPECT_TRUE(Log().empty());

    m_pFrame->EnableWindow(TRUE);
    m_pFrame->UpdateMenuPopup(popup);
    EXPECT_EQ(popup->GetMenuState(ID_A, MF_BYCOMMAND) & MF_GRAYED, 0u);
    pAlpha->trigger();
    // One entry only: the trigger during the hold was dropped, not kept for later.
    EXPECT_EQ(Log(), (std::vector<std::string>{"view A"}));
}
