/*
 * Builds the horizontal mode's container view and its demo pane in test windows and checks what a
 * user would notice: pane sizes, repaints, animation start, web pages and form layouts. The tests
 * steer the views through the global g_ProgramState, which is filled before a host is constructed
 * because the panes take their form numbers and sizes while being created. They then call handlers
 * or send messages directly and read back splitters, update regions, window pixels or the same
 * global state. Hooks stand in for message boxes and for the shell, so calls that would leave the
 * process end up in counters and vectors.
 */
#include "HoriTestSupport.h"

#include "online/OnlineSettings.h"
#include "platform/sys/CProfileStore.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/MessageBox.h"
#include "res/HorizontalResources.h"
#include "res/ResourceIds.h"
#include "platform/ui/DialogTemplate.h"
#include "res/ViewsResources.h"
#include "views/common/CMoonView.h"
#include "views/common/ViewMessages.h"
#include "views/horizontal/CHoriDaten.h"
#include "views/horizontal/CHoriNavigation.h"
#include "views/horizontal/CHoriView.h"
#include "views/horizontal/CHorizontalView.h"
#include "views/horizontal/CInfoDlg.h"

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace {

// Shared setup for the tests below. Its hook counts message boxes, so a test can demand that none
// appeared, or install its own hook to capture the texts.
class CHorizontalViewTest : public HoriStateFixture {
protected:
    static void SetUpTestSuite()
    {
        // Both sets must be registered before a form is looked up by number; once per suite is
        // enough, since the tests only read them.
        KpRegisterViewsResources();
        KpRegisterHorizontalResources();
    }
    void SetUp() override
    {
        // The base runs first so that the values below are laid over whatever state it prepares.
        HoriStateFixture::SetUp();
        g_ProgramState.m_dtCurrent = COleDateTime(2009, 3, 25, 21, 0, 0);
        g_SkyState.m_nLastLocation = 23;
        // Answering IDOK at once keeps a test from waiting on a box that nobody will close.
        AfxSetMessageBoxHook([this](CWnd*, const CString&, const CString&, UINT) {
            ++m_nMessageBoxes;
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The hook holds this fixture's pointer, so it has to go before the object is destroyed.
        AfxSetMessageBoxHook(nullptr);
        SetShellOpenHook(nullptr);
        HoriStateFixture::TearDown();
    }
    int m_nMessageBoxes = 0;
};

// GetColumnInfo reports through reference parameters; the minimum width is fetched because the
// call needs it, then dropped.
int ColumnWidth(CFixedSplitterWnd& s, int col)
{
    int cur = 0;
    int min = 0;
    s.GetColumnInfo(col, cur, min);
    return cur;
}

TEST_F(CHorizontalViewTest, LayoutByCompactFlagAndSmallDialog)
{
    // The two inputs come first; the rest are the results expected in g_ProgramState and in the
    // splitters.
    struct Case {
        const char* name;
        BYTE compact;
        int smallDialog;
        int column, nav, moon, navForm, infoForm;
        bool demoPane;
    };
    // In normal mode the small dialog flag changes the form numbers alone: 130 becomes 155 and 143
    // becomes 156, with the pane sizes unchanged. Compact mode uses form 155 even with that flag
    // at 0, and still stores 143 although it has no demo pane.
    const Case cases[] = {
        {"normal", 0, 0, 313, 220, 140, 130, 143, true},
        {"normal with small forms", 0, 1, 313, 220, 140, 155, 156, true},
        {"compact", 1, 0, 251, 188, 137, 155, 143, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ProgramState.m_bCompact = c.compact;
        g_ProgramState.m_nSmallDialog = c.smallDialog;
        // A fresh host per case, created after the flags are set, so no layout carries over from
        // the case before.
        CViewHost<CHorizontalView> host(1200, 900);
        host.view->MoveWindow(0, 0, 1200, 900);
        // These fields are outputs here: the view has written its chosen layout into the global
        // state by now.
        const CProgramState& s = g_ProgramState;
        EXPECT_EQ(s.m_nHoriColumnWidth, c.column);
        EXPECT_EQ(s.m_nHoriNavHeight, c.nav);
        EXPECT_EQ(s.m_nHoriMoonHeight, c.moon);
        EXPECT_EQ(s.m_nHoriDataHeight, 163);
        EXPECT_EQ(s.m_nHoriNavDialogId, c.navForm);
        EXPECT_EQ(s.m_nHoriInfoDialogId, c.infoForm);
        CFixedSplitterWnd& main = host.view->m_wndMainSplitter;
        CFixedSplitterWnd& panes = host.view->m_wndPaneSplitter;
        EXPECT_TRUE(main.IsLocked());
        EXPECT_TRUE(panes.IsLocked());
        EXPECT_EQ(ColumnWidth(main, 0), c.column);
        EXPECT_TRUE(main.GetPane(0, 1)->IsKindOf(RUNTIME_CLASS(CHoriView)));
        auto* pNav = dynamic_cast<CHoriNavigation*>(panes.GetPane(0, 0));
        // A fatal check, because the next lines dereference the pointer.
        ASSERT_NE(pNav, nullptr);
        EXPECT_EQ(pNav->m_pMainSplitter, &main);
        EXPECT_EQ(pNav->m_pPaneSplitter, &panes);
        EXPECT_TRUE(panes.GetPane(1, 0)->IsKindOf(RUNTIME_CLASS(CMoonView)));
        EXPECT_TRUE(panes.GetPane(2, 0)->IsKindOf(RUNTIME_CLASS(CHoriDaten)));
        // Row 3 exists in normal mode only, so its type is looked up only under the flag.
        EXPECT_EQ(panes.GetRowCount(), c.demoPane ? 4 : 3);
        if (c.demoPane) {
            EXPECT_TRUE(panes.GetPane(3, 0)->IsKindOf(RUNTIME_CLASS(CInfoDlg)));
        }
        // The framework's print command does nothing in this mode.
        host.view->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
    }
    EXPECT_EQ(m_nMessageBoxes, 0);
}

TEST_F(CHorizontalViewTest, TheNavigationPaneRepaintsTheWholeChartAndNotItself)
{
    // The chart begins beside the splitter bar, left of the pane column's width + 20: the
    // animation's repaint must reach its left edge too, or a strip there keeps an older sky.
    for (const BYTE compact : {BYTE{0}, BYTE{1}}) {
        SCOPED_TRACE(compact != 0 ? "compact" : "normal");
        g_ProgramState.m_bCompact = compact;
        CViewHost<CHorizontalView> host(1200, 900);
        host.view->MoveWindow(0, 0, 1200, 900);
        CWnd* pChart = host.view->m_wndMainSplitter.GetPane(0, 1);
        auto* pNav = dynamic_cast<CHoriNavigation*>(host.view->m_wndPaneSplitter.GetPane(0, 0));
        ASSERT_NE(pChart, nullptr);
        ASSERT_NE(pNav, nullptr);
        // Creating and moving the windows leaves them invalid. Clearing both regions first means
        // that whatever is found afterwards comes from InvalidatePanes.
        pChart->ValidateRect(nullptr);
        pNav->ValidateRect(nullptr);
        pNav->InvalidatePanes();
        CRect client;
        pChart->GetClientRect(&client);
        CRect invalid;
        EXPECT_TRUE(pChart->GetUpdateRect(&invalid));
        // The left edge is tested by itself so that a missed strip there shows up as such, before
        // the whole rectangle is compared.
        EXPECT_EQ(invalid.left, 0);
        EXPECT_EQ(invalid, client);
        // With a null rectangle the call just answers whether an update region exists.
        EXPECT_FALSE(pNav->GetUpdateRect(nullptr));
    }
}

// The demo pane, counting its erases (the first step of each paint).
class CCountedInfoDlg : public CInfoDlg {
public:
    BOOL OnEraseBkgnd(CDC* pDC) override
    {
        // Counted before forwarding, so the erase is recorded whatever the base class then draws.
        ++erases;
        return CInfoDlg::OnEraseBkgnd(pDC);
    }
    int erases = 0;
};

// Runs the event loop until cond holds, ten seconds at most; FALSE when it never did.
bool RunUntil(const std::function<bool()>& cond)
{
    QElapsedTimer clock;
    clock.start();
    // The 20 ms limit on each round hands control back often enough for the clock and the
    // condition to be looked at again.
    while (!cond() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a condition met in the very last round still counts as success.
    return cond();
}

// Rows top..top+count of a shown window's client area as its window's pixels hold them.
QImage ShownRows(CWnd* pWnd, int top, int count)
{
    const QWidget* widget = AfxGetWidget(pWnd);
    const QPaintDevice* device = widget->backingStore()->paintDevice();
    // The cast below is valid for an image device alone. Otherwise a null image is returned, which
    // callers can detect with isNull.
    if (device == nullptr || device->devType() != QInternal::Image)
        return QImage();
    // The pixels belong to the top-level window, so the child's row has to be translated into that
    // window's coordinates.
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, top));
    // QImage::copy makes a separate image, so later paints do not alter the result.
    return static_cast<const QImage*>(device)->copy(QRect(at, QSize(widget->width(), count)));
}

TEST_F(CHorizontalViewTest, ADemoPaneTallerThanTheDrawingBoundPaintsNothing)
{
    // The demo pane of a 1280 x 20000 main window gets no pixels: the tiled background of its
    // erase draws nothing, as does the rest of its paint, and the pane lives on. A pane within
    // the bound shows the background below its buttons.
    g_ProgramState.m_nHoriInfoDialogId = IDD_HORI_INFO;
    // The reference pane: at 600 high it has rows 400 to 599, the same band that is read from the
    // tall pane later.
    CViewHost<CInfoDlg> within(313, 600, new CCountedInfoDlg);
    within.host.ShowWindow(SW_SHOW);
    auto* pWithin = static_cast<CCountedInfoDlg*>(within.view);
    ASSERT_TRUE(RunUntil([&] { return pWithin->erases >= 1; }));
    const QImage background = ShownRows(pWithin, 400, 200);
    ASSERT_FALSE(background.isNull());
    within.host.ShowWindow(SW_HIDE);

    CViewHost<CInfoDlg> host(313, 20000, new CCountedInfoDlg);
    auto* pPane = static_cast<CCountedInfoDlg*>(host.view);
    CRect rc;
    pPane->GetClientRect(&rc);
    // Guards the premise: were the pane no taller than the bound, the rest would prove nothing.
    ASSERT_GT(rc.Height(), kMaxBitmapSide);
    host.host.ShowWindow(SW_SHOW);
    ASSERT_TRUE(RunUntil([&] { return pPane->erases >= 1; })); // its first paint, where it shows
    // RDW_UPDATENOW paints before the call returns, so the second erase can be checked without
    // running the event loop.
    pPane->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_GE(pPane->erases, 2);
    EXPECT_TRUE(::IsWindow(pPane->m_hWnd));
    // Holds both when the rows have other pixels and when ShownRows gives a null image, since the
    // reference was checked to be non-null.
    EXPECT_FALSE(ShownRows(pPane, 400, 200) == background) << "the tiled background shows beyond the bound";
    EXPECT_EQ(m_nMessageBoxes, 0);
}

TEST_F(CHorizontalViewTest, DemoButtonsReachTheNavigationPane)
{
    g_ProgramState.m_bCompact = 0;
    g_ProgramState.m_nSmallDialog = 0;
    CViewHost<CHorizontalView> host(1200, 900);
    auto* pNav = dynamic_cast<CHoriNavigation*>(host.view->m_wndPaneSplitter.GetPane(0, 0));
    auto* pInfo = dynamic_cast<CInfoDlg*>(host.view->m_wndPaneSplitter.GetPane(3, 0));
    ASSERT_NE(pNav, nullptr);
    ASSERT_NE(pInfo, nullptr);
    // The demo handlers reach the navigation pane through this pointer, so it is set by hand to
    // the test's host window.
    pInfo->m_pMainFrame = &host.host;
    pInfo->OnDemoSiderealDay();
    EXPECT_EQ(g_ProgramState.m_bHoriAnimating, 1);
    EXPECT_EQ(g_ProgramState.m_nHoriTimerMs, 20);
    EXPECT_EQ(pNav->m_cbStep.GetCurSel(), 8);
    // The fixture starts at 21:00 on 25 March; the demo keeps the day and moves the time to 3:00.
    EXPECT_EQ(pNav->m_dtDate, COleDateTime(2009, 3, 25, 3, 0, 0));
    // Stopping first brings the flag back to 0; otherwise the last check could not tell whether
    // OnDemoNoon had started anything.
    pNav->SendMessage(WM_KP_HORI_STOP);
    pInfo->m_pMainFrame = nullptr;
    pInfo->OnDemoNoon(); // no main window: nothing happens
    EXPECT_EQ(g_ProgramState.m_bHoriAnimating, 0);
}

TEST_F(CHorizontalViewTest, WebPagesFromTheConfiguredHostAndTheFlagOnlyWhenOpened)
{
    std::vector<std::string> opened;
    // Addresses are collected in call order, which is why the checks below can go by index.
    SetShellOpenHook([&](const std::string& address) { opened.push_back(address); });
    g_ProgramState.m_bWebPageOpened = 0;
    g_ProgramState.m_nHoriInfoDialogId = IDD_HORI_INFO; // as the container sets it before making the pane
    CViewHost<CInfoDlg> host(313, 200);
    host.view->OnFacebookGroup();
    host.view->OnSearchLocationsOnline();
    host.view->OnInviteFriend();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], "http://www.kovrasoftware.com/html/facebookgroup.php");
    EXPECT_EQ(opened[1], "http://www.kovrasoftware.com/html/registration.php");
    // rfind with start position 0 can match only at the beginning, so a result of 0 means "starts
    // with" and leaves the rest of the mail text open.
    EXPECT_EQ(opened[2].rfind(
                  "mailto:?SUBJECT=Kovra%20Razarevuzov%20astronomy%20software%20suggestion&BODY=Dear%20<NAME>%0A%0A",
                  0),
              0u);
    EXPECT_NE(opened[2].find("link:%20http://www.kovrasoftware.com%0A%0APS:"), std::string::npos);
    EXPECT_EQ(g_ProgramState.m_bWebPageOpened, 1);

    SCOPED_TRACE("a page that does not open leaves the flag alone and tells the user its address");
    std::vector<std::string> said;
    // Replaces the fixture's counter, so from here on the texts are kept and m_nMessageBoxes stays
    // still.
    AfxSetMessageBoxHook([&](CWnd*, const CString& text, const CString&, UINT) {
        said.emplace_back(text);
        return IDOK;
    });
    g_ProgramState.m_bWebPageOpened = 0;
    // The control character makes the host unusable. The escape ends at "01" because h is no hex
    // digit.
    AfxGetProfileStore().WriteProfileString(kOnlineSection, kServerHostEntry, "bad\x01host");
    host.view->OnFacebookGroup();
    // The default is put back at once so that the bad host does not stay in the store for later
    // tests.
    AfxGetProfileStore().WriteProfileString(kOnlineSection, kServerHostEntry, kDefaultServerHost);
    // Still three: the bad address was turned away before it reached the shell hook.
    EXPECT_EQ(opened.size(), 3u);
    EXPECT_EQ(g_ProgramState.m_bWebPageOpened, 0);
    EXPECT_EQ(said, std::vector<std::string>{"No web browser or mail program could open this address:\n"
                                             "http://bad\x01host/html/facebookgroup.php"});
    // The hook refers to the local vector, so it is removed before that goes out of scope.
    SetShellOpenHook(nullptr);
}

TEST_F(CHorizontalViewTest, FormTemplatesOfTheTwoSizes)
{
    // The box holds edges, not sizes: 3, 4, 135, 15 stands for a control at (3, 4) that is 132
    // wide and 11 high.
    struct Row {
        const char* name;
        UINT form;
        UINT control;
        CRect box; // x, y, x + cx, y + cy in dialog units
    };
    // Form 155 is not a plain shift of 130. The date keeps its size and moves by one both ways,
    // the location list shrinks from 220 to 106 high, and the editor button moves left but keeps
    // its top at 79.
    const Row rows[] = {
        {"130 date", 130, 1003, CRect(3, 4, 135, 15)},
        {"130 locations", 130, 1002, CRect(3, 79, 120, 299)},
        {"130 editor button", 130, 1011, CRect(123, 79, 135, 90)},
        {"155 date one up and left", 155, 1003, CRect(2, 3, 134, 14)},
        {"155 locations drop 106", 155, 1002, CRect(2, 78, 119, 184)},
        {"155 editor button only left", 155, 1011, CRect(122, 79, 134, 90)},
        {"143 first demo", 143, 1023, CRect(7, 5, 160, 25)},
        {"143 invitation", 143, 1018, CRect(6, 125, 159, 145)},
        {"156 group page", 156, 1026, CRect(6, 68, 121, 86)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const DIALOGTEMPLATE* t = AfxFindDialogTemplate(r.form);
        ASSERT_NE(t, nullptr);
        bool found = false;
        for (const DIALOGITEM& item : t->items)
            if (item.nID == r.control) {
                found = true;
                EXPECT_EQ(CRect(item.x, item.y, item.x + item.cx, item.y + item.cy), r.box);
            }
        // Without this a control missing from the form would pass unnoticed, as the loop would
        // compare nothing.
        EXPECT_TRUE(found);
    }
    // Goes by position, so reordering the items of form 156 breaks this check even if the texts
    // stay the same.
    EXPECT_EQ(CString(AfxFindDialogTemplate(156)->items[3].lpszText), CString("Join Facebook Group"));
    EXPECT_EQ(CString(AfxFindDialogTemplate(156)->lpszFaceName), CString("MS Sans Serif"));
}

} // namespace
