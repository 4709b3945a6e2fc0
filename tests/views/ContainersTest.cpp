/*
 * Builds the geocentric and heliocentric containers inside a bare frame window and checks what
 * their creation leaves behind: the measures and dialog numbers in g_ProgramState, the pane
 * classes in the two nested splitters, and the pointers the panes hold. The layout flags are set
 * before a CModeHost is made, because the containers choose their layout while they are created.
 * The later tests act on a finished container, by calling a pane's handler or by sending a message
 * to the frame's descendants, and read the result from the global state or from hooks that take
 * the place of the browser and the message box.
 */
#include "ViewTestSupport.h"

#include "platform/l10n/LaRuntime.h"
#include "platform/sys/CProfileStore.h"
#include "platform/sys/ServerHost.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/CWinApp.h"
#include "res/ViewsResources.h"
#include "tests/common/TestEnvironment.h"
#include "views/common/CMoonView.h"
#include "views/geocentric/CGeoDaten.h"
#include "views/geocentric/CGeoNavigation.h"
#include "views/geocentric/CGeoView.h"
#include "views/geocentric/CGeocentricView.h"
#include "views/heliocentric/CHelioDaten.h"
#include "views/heliocentric/CHelioInfoDlg.h"
#include "views/heliocentric/CHelioNavigation.h"
#include "views/heliocentric/CHelioView.h"
#include "views/heliocentric/CHeliocentricView.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

// A main window of the given client size, as the shell's frame would be, with the mode's
// container filling it.
template <typename TContainer>
class CModeHost {
public:
    // The compact flag is written before the container exists, since the measures the tests read
    // afterwards depend on it. The frame must be created and entered as the application's main
    // window first: the container is its child, and the heliocentric test expects the info pane's
    // m_pMainWnd to be this very frame.
    CModeHost(int width, int height, BYTE compact)
    {
        g_ProgramState.m_bCompact = compact;
        frame.CreateEx(0, nullptr, "frame", WS_POPUP, CRect(0, 0, width, height), nullptr, 0);
        app.m_pMainWnd = &frame;
        container = new TContainer;
        container->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &frame,
                          AFX_IDW_PANE_FIRST, nullptr);
        container->MoveWindow(0, 0, width, height, TRUE);
    }
    // Destroying the frame takes its child windows with it, so container must not be used after
    // this. The application's pointer is cleared last, before the frame object itself goes.
    ~CModeHost()
    {
        frame.DestroyWindow();
        app.m_pMainWnd = nullptr;
    }
    // A copy would share the container pointer, and its application would still point at the other
    // host's frame.
    CModeHost(const CModeHost&) = delete;
    CModeHost& operator=(const CModeHost&) = delete;

    CWinApp app;
    CWnd frame;
    TContainer* container = nullptr;
};

class ContainersTest : public GlobalStateFixture {
protected:
    static void SetUpTestSuite() { KpRegisterViewsResources(); }
    // The base class runs first, so that the values set here stand on top of whatever it puts into
    // the global state. A test that wants the small forms sets m_nSmallDialog again before it
    // makes its host.
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        g_ProgramState.m_nSmallDialog = 0;
        g_ProgramState.m_dtCurrent = COleDateTime(2024, 3, 20, 21, 0, 0);
    }
};

TEST_F(ContainersTest, GeocentricLayoutFollowsFrameSizeAndPreference)
{
    struct Case {
        const char* name;
        int width, height;
        BYTE compact;
        int smallDialog;
        int rowHeight, dataWidth, navWidth, navDialog;
        bool moonPane;
    };
    // In the normal case the recorded widths 530 + 310 leave 160 of 1000 pixels for the Moon pane;
    // in the compact case 642 + 245 leave 12 of 899, and there is no third column. The last case
    // shows that the small forms preference changes the navigation dialog alone, from 133 to 159,
    // and none of the measures.
    const Case cases[] = {
        {"normal", 1000, 700, 0, 0, 247, 530, 310, 133, true},
        {"compact", 899, 700, 1, 0, 221, 642, 245, 159, false},
        {"small forms in a large frame", 1000, 700, 0, 1, 247, 530, 310, 159, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ProgramState.m_nSmallDialog = c.smallDialog;
        CModeHost<CGeocentricView> host(c.width, c.height, c.compact);
        const CProgramState& s = g_ProgramState;
        EXPECT_EQ(s.m_nGeoRowHeight, c.rowHeight);
        EXPECT_EQ(s.m_nGeoDataWidth, c.dataWidth);
        EXPECT_EQ(s.m_nGeoNavWidth, c.navWidth);
        EXPECT_EQ(s.m_nGeoNavDialog, c.navDialog);
        CFixedSplitterWnd& outer = host.container->m_wndOuterSplitter;
        CFixedSplitterWnd& inner = host.container->m_wndInnerSplitter;
        EXPECT_TRUE(outer.GetPane(0, 0)->IsKindOf(RUNTIME_CLASS(CGeoView)));
        EXPECT_TRUE(inner.GetPane(0, 0)->IsKindOf(RUNTIME_CLASS(CGeoDaten)));
        auto* nav = dynamic_cast<CGeoNavigation*>(inner.GetPane(0, 1));
        // The check must end the test on failure, because the lines below dereference nav.
        ASSERT_NE(nav, nullptr);
        EXPECT_EQ(nav->GetTemplateId(), static_cast<UINT>(c.navDialog));
        EXPECT_EQ(nav->m_pOuterSplitter, &outer);
        EXPECT_EQ(nav->m_pInnerSplitter, &inner);
        EXPECT_EQ(inner.GetColumnCount(), c.moonPane ? 3 : 2);
        EXPECT_TRUE(outer.IsLocked() && inner.IsLocked());
        // The chart row is the frame's height less the pane row.
        int chart = 0;
        int minimum = 0;
        // Both numbers come back through reference arguments. The minimum is the one compared: 700
        // - 247 = 453 in the normal layout, 700 - 221 = 479 in the compact one.
        outer.GetRowInfo(0, chart, minimum);
        EXPECT_EQ(minimum, c.height - c.rowHeight);
    }
}

TEST_F(ContainersTest, HeliocentricLayoutFollowsFrameSizeAndPreference)
{
    struct Case {
        const char* name;
        BYTE compact;
        int smallDialog;
        int columnWidth, navHeight, navDialog, infoDialog, rows;
    };
    // The info dialog number is recorded in the compact case too, although the column then has
    // three rows and no info pane. The small forms preference swaps both dialogs, 140 for 157 and
    // 148 for 158, and leaves width and height alone.
    const Case cases[] = {
        {"normal", 0, 0, 313, 218, 140, 148, 4},
        {"compact", 1, 0, 251, 192, 157, 148, 3},
        {"small forms in a large frame", 0, 1, 313, 218, 157, 158, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ProgramState.m_nSmallDialog = c.smallDialog;
        CModeHost<CHeliocentricView> host(1000, 700, c.compact);
        const CProgramState& s = g_ProgramState;
        EXPECT_EQ(s.m_nHelioColumnWidth, c.columnWidth);
        EXPECT_EQ(s.m_nHelioNavHeight, c.navHeight);
        EXPECT_EQ(s.m_nHelioNavDialog, c.navDialog);
        EXPECT_EQ(s.m_nHelioInfoDialog, c.infoDialog);
        CFixedSplitterWnd& outer = host.container->m_wndOuterSplitter;
        CFixedSplitterWnd& inner = host.container->m_wndInnerSplitter;
        EXPECT_TRUE(outer.GetPane(0, 1)->IsKindOf(RUNTIME_CLASS(CHelioView)));
        auto* nav = dynamic_cast<CHelioNavigation*>(inner.GetPane(0, 0));
        ASSERT_NE(nav, nullptr);
        EXPECT_EQ(nav->m_pOuterSplitter, &outer);
        EXPECT_TRUE(inner.GetPane(1, 0)->IsKindOf(RUNTIME_CLASS(CMoonView)));
        EXPECT_TRUE(inner.GetPane(2, 0)->IsKindOf(RUNTIME_CLASS(CHelioDaten)));
        EXPECT_EQ(inner.GetRowCount(), c.rows);
        // Row 3 exists only in the four-row layouts, so it is not asked for in the compact case.
        if (c.rows == 4) {
            auto* info = dynamic_cast<CHelioInfoDlg*>(inner.GetPane(3, 0));
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->GetTemplateId(), static_cast<UINT>(c.infoDialog));
            EXPECT_EQ(info->m_pMainWnd, &host.frame);
        }
        int width = 0;
        int minimum = 0;
        outer.GetColumnInfo(0, width, minimum);
        EXPECT_EQ(width, c.columnWidth);
    }
}

TEST_F(ContainersTest, PaneBackgroundsStepByTheirRecordedTile)
{
    struct Case {
        const char* name;
        bool helio;
        int row, column;
        CSize step;
    };
    // Every case uses the normal layout, since the demo pane stands in row 3 of the inner
    // splitter, a row the compact layout lacks.
    const Case cases[] = {
        {"geocentric navigation", false, 0, 1, CSize(320, 240)},
        {"heliocentric navigation", true, 0, 0, CSize(320, 574)},
        {"heliocentric demo pane", true, 3, 0, CSize(325, 574)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The containers are different types, so each branch makes its own host and checks the
        // pane while that host still lives.
        if (c.helio) {
            CModeHost<CHeliocentricView> host(1000, 700, 0);
            ExpectBackgroundStepsBy(*host.container->m_wndInnerSplitter.GetPane(c.row, c.column), c.step);
        } else {
            CModeHost<CGeocentricView> host(1000, 700, 0);
            ExpectBackgroundStepsBy(*host.container->m_wndInnerSplitter.GetPane(c.row, c.column), c.step);
        }
    }
}

TEST_F(ContainersTest, DemoButtonReachesTheNavigationPaneAndTheManualFlagNeedsAnOpenPage)
{
    // The zoom starts away from 11, so that finding 11 afterwards shows the handler had its
    // effect.
    g_ProgramState.m_nHelioZoom = 50;
    CModeHost<CHeliocentricView> host(1000, 700, 0);
    auto* info = dynamic_cast<CHelioInfoDlg*>(host.container->m_wndInnerSplitter.GetPane(3, 0));
    ASSERT_NE(info, nullptr);
    info->OnOuterPlanetsDemo();
    EXPECT_EQ(g_ProgramState.m_nHelioZoom, 11);
    host.frame.SendMessageToDescendants(WM_USER + 108);

    EXPECT_STREQ(CHelioInfoDlg::ManualAddress(), "http://www.kovrasoftware.com/EN/manual_control.php");
    std::string opened;
    // The hook holds a reference to a local string, so it is removed right after the call; left in
    // place, it could write to a string that no longer exists.
    SetShellOpenHook([&](const std::string& address) { opened = address; });
    g_ProgramState.m_bWebPageOpened = 0;
    info->OnOnlineManual();
    SetShellOpenHook({});
    EXPECT_EQ(opened, "http://www.kovrasoftware.com/EN/manual_control.php");
    EXPECT_EQ(g_ProgramState.m_bWebPageOpened, 1);

    // A language that gives the address a translation leads to its own manual.
    QTemporaryDir dir;
    const QString file = dir.filePath("manual.la");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("language en 0x0409 English\nlanguage de 0x0407 Deutsch\n"
              "en: /EN/manual_control.php\nde: /DE/manual_control.php\n");
    // Closing flushes the text to disk before LaInit reads the file by its path.
    out.close();
    ASSERT_TRUE(LaInit(file.toUtf8().constData(), "", 0x0407));
    SetShellOpenHook([&](const std::string& address) { opened = address; });
    info->OnOnlineManual();
    SetShellOpenHook({});
    // The regular language file comes back in English before the next step, which compares an
    // English message.
    LaInit(KpTestSourcePath("res/lang/kovraplanetarium.la").c_str(), "", 0x0409);
    EXPECT_EQ(opened, "http://www.kovrasoftware.com/DE/manual_control.php");

    // A manual that nothing could open is said with its address, and the flag stays as it was.
    std::vector<std::string> said;
    // Records the text and answers IDOK at once, so no box waits for a user.
    AfxSetMessageBoxHook([&](CWnd*, const CString& text, const CString&, UINT) {
        said.emplace_back(text);
        return IDOK;
    });
    g_ProgramState.m_bWebPageOpened = 0;
    // The control character spoils the host name, and no shell hook is set at this point to accept
    // the address. In the literal the escape ends before the h, which is not a hexadecimal digit.
    AfxGetProfileStore().WriteProfileString(kSetupSection, kServerHostEntry, "bad\x01host");
    info->OnOnlineManual();
    // The host entry and the hook are put back before the checks, so that neither reaches a later
    // test.
    AfxGetProfileStore().WriteProfileString(kSetupSection, kServerHostEntry, kDefaultServerHost);
    AfxSetMessageBoxHook(nullptr);
    EXPECT_EQ(said, std::vector<std::string>{"No web browser or mail program could open this address:\n"
                                             "http://bad\x01host/EN/manual_control.php"});
    EXPECT_EQ(g_ProgramState.m_bWebPageOpened, 0);
}

} // namespace

namespace {

TEST_F(ContainersTest, RepaintRequestTakesTheOrientationWithoutComputing)
{
    CModeHost<CGeocentricView> host(1000, 700, 0);
    g_ProgramState.m_nGeoSouth = 1;
    // The year disagrees with the 2024 date from SetUp, so a calculation that took its year from
    // that date would show here.
    g_SkyState.m_nYear = 1999;
    host.frame.SendMessageToDescendants(WM_USER + 105);
    EXPECT_EQ(g_ProgramState.m_bSouthern, 1);
    EXPECT_EQ(g_SkyState.m_nYear, 1999);
}

} // namespace
