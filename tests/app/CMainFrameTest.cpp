#include "ShellTestSupport.h"

#include "app/CKovraPlanetariumApp.h"
#include "app/CKovraPlanetariumView.h"
#include "app/CStartupLoader.h"
#include "app/ShellAddresses.h"
#include "music/WMp3.h"
#include "online/OnlineWorkers.h"
#include "platform/ui/MessageBox.h"
#include "tests/common/MessageBoxRecorder.h"
#include "tests/online/TestHttpServer.h"
#include "platform/gdi/GdiIcons.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/sys/DataPaths.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CMenu.h"
#include "platform/gdi/GdiQtBridge.h"
#include "platform/ui/QtBridge.h"
#include "res/ProgramResources.h"
#include "res/ResourceIds.h"
#include "views/common/ViewMessages.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

class MainFrameTest : public ShellFixture {
protected:
    static void SetUpTestSuite()
    {
        KpRegisterProgramResources();
        LaInit(GetProgramDataPath("kovraplanetarium.la"), "KOVRAP", 0x0409);
    }

    void SetUp() override
    {
        ShellFixture::SetUp();
        Open();
    }

    void TearDown() override
    {
        AfxSetMessageBoxHook({});
        if (m_pFrame != nullptr)
            Close();
        m_app.m_pMainWnd = nullptr;
        ShellFixture::TearDown();
    }

    void Open()
    {
        m_pFrame = new CTimerRecordingFrame;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CKovraPlanetariumView);
        ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW, nullptr, &context));
        m_app.m_pMainWnd = m_pFrame;
    }

    // Closing destroys the frame object with its window.
    void Close()
    {
        m_pFrame->DestroyWindow();
        m_pFrame = nullptr;
    }

    void Timer(UINT_PTR nID) { m_pFrame->SendMessage(WM_TIMER, nID, 0); }
    void Command(UINT nID) { m_pFrame->SendMessage(WM_COMMAND, nID, 0); }

    // The start-up chain as the timers run it, ending in the first sky mode that exists.
    void StartUp()
    {
        Timer(CMainFrame::kStartTimer);
        Timer(CMainFrame::kLoaderTimer);
        m_pFrame->SwitchMode(CMainFrame::FirstSkyMode());
    }

    // Settings of an installation whose record counts nStarts starts so far, with the update
    // status stored by its last check ("1": a newer version exists).
    void SetInstallation(int nStarts, const char* pszStatus)
    {
        CUsageRecord record;
        record.m_strInstallId = "AbCdEf";
        record.m_nDataVersion = 270;
        record.m_nStartCount = nStarts;
        g_ProgramState.m_UsageCodec.Encode(record);
        SetString("Installed", "Data", record.m_strText);
        SetString("Update", "Status", pszStatus);
        SetInt("Locations", "datasaved", 1);
        SetInt("Preferences", "CHECK", 1);
    }

    // The start count of the stored usage record.
    static int StoredStartCount()
    {
        CUsageRecord record;
        g_ProgramState.m_UsageCodec.Decode(GetString("Installed", "Data"), record);
        return record.m_nStartCount;
    }

    // How often the maker's home page was opened.
    int HomePagesOpened()
    {
        const std::vector<std::string> opened = Opened();
        return static_cast<int>(std::count(opened.begin(), opened.end(), "http://127.0.0.1"));
    }

    CKovraPlanetariumApp m_app;
    CTimerRecordingFrame* m_pFrame = nullptr;
};

TEST_F(MainFrameTest, CreationArmsTheThreeTimersAndTheChainArmsLoaderAndMusic)
{
    const std::vector<std::pair<UINT_PTR, UINT>> created = {{1703, 10}, {10, 1000}, {6, 180025}};
    EXPECT_EQ(created, m_pFrame->m_timers);
    EXPECT_EQ(0, m_pFrame->m_nMode);
    EXPECT_STREQ("Kovra Razarevuzov V 2.60 A - 11/4/2009",
                 [&] {
                     CString title;
                     m_pFrame->GetWindowText(title);
                     return std::string(title);
                 }()
                     .c_str());
    EXPECT_STREQ("0260", g_ProgramState.m_strVersion);
    EXPECT_EQ(270, g_ProgramState.m_nDataVersion);

    Timer(CMainFrame::kStartTimer);
    const std::vector<std::pair<UINT_PTR, UINT>> chained = {
        {1703, 10}, {10, 1000}, {6, 180025}, {1967, 1000}, {1905, 10}};
    EXPECT_EQ(chained, m_pFrame->m_timers);
    // The intro when it is part of the program, else still the template's view.
    EXPECT_EQ(CMainFrame::ModeViewClass(7) != nullptr ? 7 : 0, m_pFrame->m_nMode);
}

TEST_F(MainFrameTest, FirstStartWritesDefaultsAndShowsTheSky)
{
    StartUp();
    const CProgramState& ps = g_ProgramState;
    EXPECT_EQ(1, ps.m_UsageRecord.m_nStartCount);
    EXPECT_EQ(1, GetInt("Locations", "datasaved"));
    EXPECT_EQ(1, GetInt("Locations", "DateFormat"));
    EXPECT_STREQ("London, England", GetString("Locations", "location3"));
    EXPECT_STREQ("0.1278", GetString("Locations", "longitude3"));
    EXPECT_STREQ("", GetString("Locations", "location4"));
    EXPECT_EQ(1, GetInt("Preferences", "CHECK"));
    EXPECT_EQ(2, GetInt("Preferences", "MAGLIMIT"));
    EXPECT_EQ(2, ps.m_nMagLimit);
    EXPECT_EQ(-1, ps.m_nSelStar);
    EXPECT_STREQ("Thousand Oaks, California, USA", g_SkyState.m_strLocationName);
    EXPECT_GT(ps.m_nStarsShown, 0);

    const int nSky = CMainFrame::FirstSkyMode();
    ASSERT_NE(0, nSky);
    EXPECT_EQ(nSky, m_pFrame->m_nMode);
    EXPECT_EQ(nSky, ps.m_nViewMode);
    ASSERT_NE(nullptr, m_pFrame->m_pModeView);
    EXPECT_EQ(m_pFrame->m_pModeView, m_pFrame->GetActiveView());
}

TEST_F(MainFrameTest, ViewCommandsSwitchModesAndCountSeconds)
{
    StartUp();
    struct Row {
        const char* name;
        UINT nCommand;
        int nMode;
        BYTE hori, geo, helio;
    };
    const Row rows[] = {
        {"geocentric", ID_VIEW_GEOCENTRIC, 2, 0, 1, 0},
        {"heliocentric", ID_VIEW_HELIOCENTRIC, 1, 0, 0, 1},
        {"geocentric again", ID_VIEW_GEOCENTRIC, 2, 0, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Command(row.nCommand);
        EXPECT_EQ(row.nMode, m_pFrame->m_nMode);
        EXPECT_EQ(row.nMode, g_ProgramState.m_nViewMode);
        EXPECT_EQ(row.hori, m_pFrame->m_bHoriActive);
        EXPECT_EQ(row.geo, m_pFrame->m_bGeoActive);
        EXPECT_EQ(row.helio, m_pFrame->m_bHelioActive);
        EXPECT_EQ(0, m_pFrame->m_bIntroActive);
        EXPECT_EQ(m_pFrame->m_pModeView, m_pFrame->GetActiveView());
    }
    // One mode view at a time: the previous one is gone.
    int nViews = 0;
    for (CWnd* pChild = m_pFrame->GetWindow(GW_CHILD); pChild != nullptr; pChild = pChild->GetWindow(GW_HWNDNEXT))
        nViews += pChild->IsKindOf(RUNTIME_CLASS(CView)) ? 1 : 0;
    EXPECT_EQ(1, nViews);

    // Switching to the current mode changes nothing; an unknown mode neither.
    CView* pView = m_pFrame->m_pModeView;
    m_pFrame->SwitchMode(2);
    m_pFrame->SwitchMode(5);
    EXPECT_EQ(pView, m_pFrame->m_pModeView);
    EXPECT_EQ(2, m_pFrame->m_nMode);

    const int nGeo = g_ProgramState.m_UsageRecord.m_nGeoSeconds;
    const int nHelio = g_ProgramState.m_UsageRecord.m_nHelioSeconds;
    Timer(CMainFrame::kSecondsTimer);
    Timer(CMainFrame::kSecondsTimer);
    EXPECT_EQ(nGeo + 2, g_ProgramState.m_UsageRecord.m_nGeoSeconds);
    EXPECT_EQ(nHelio, g_ProgramState.m_UsageRecord.m_nHelioSeconds);

    Timer(CMainFrame::kSaveTimer);
    EXPECT_STREQ(g_ProgramState.m_UsageRecord.m_strText, GetString("Installed", "Data"));
}

TEST_F(MainFrameTest, MagLimitCommandsStoreTheLevelAndApplyItsLimit)
{
    StartUp();
    struct Row {
        const char* name;
        UINT nCommand;
        int nLevel;
        double dLimit;
    };
    const Row rows[] = {
        {"5.2 applies 5.2", ID_MAGLIMIT_52, 0, 5.2},
        {"5.8", ID_MAGLIMIT_58, 3, 5.8},
        {"6.7", ID_MAGLIMIT_67, 7, 6.7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Command(row.nCommand);
        EXPECT_EQ(row.nLevel, g_ProgramState.m_nMagLimit);
        EXPECT_EQ(row.nLevel, GetInt("Preferences", "MAGLIMIT"));
        const int nShown = g_ProgramState.m_nStarsShown;
        EXPECT_EQ(g_ProgramState.m_Catalogue.ApplyMagLimit(row.dLimit), nShown);
    }
}

// The horizontal navigation pane's location list, when the pane exists.
CComboBox* LocationList(CWnd* pFrame)
{
    CComboBox* pFound = nullptr;
    EnumChildWindows(
        pFrame->m_hWnd,
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            auto* pList = dynamic_cast<CComboBox*>(CWnd::FromHandlePermanent(hWnd));
            if (pList == nullptr || pList->GetDlgCtrlID() != 1002)
                return TRUE;
            *reinterpret_cast<CComboBox**>(lParam) = pList;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&pFound));
    return pFound;
}

TEST_F(MainFrameTest, ACountryReportedAfterTheIntroStillGivesItsPlacesWhileTheyAreUntouched)
{
    StartUp();
    ASSERT_EQ(3, m_pFrame->m_nMode);
    // The start's own report (no server, no country) has come and gone.
    ASSERT_TRUE(WaitForOnlineWorkers(10000));
    QCoreApplication::processEvents();
    ASSERT_STREQ("Thousand Oaks, California, USA", g_SkyState.m_strLocationName);

    // A report naming a country while the user had renamed a place: the places stay.
    SetString("Installed", "Country", "US");
    SetString("Locations", "location1", "Home");
    m_pFrame->SendMessage(CMainFrame::kUpdateCheckedMessage, 0, 0);
    EXPECT_STREQ("Thousand Oaks, California, USA", GetString("Locations", "location0"));
    EXPECT_STREQ("Home", GetString("Locations", "location1"));
    EXPECT_STREQ("Thousand Oaks, California, USA", g_SkyState.m_strLocationName);

    // The same while the places are untouched: the country's places, shown at once.
    SetString("Locations", "location1", "Zurich, Switzerland");
    m_pFrame->SendMessage(CMainFrame::kUpdateCheckedMessage, 0, 0);
    EXPECT_STREQ("Thousand Oaks, CA, USA", GetString("Locations", "location0"));
    EXPECT_STREQ("Las Vegas, NV, USA", GetString("Locations", "location1"));
    EXPECT_STREQ("Thousand Oaks, CA, USA", g_SkyState.m_strLocationName);
    CComboBox* pList = LocationList(m_pFrame);
    ASSERT_NE(nullptr, pList);
    std::vector<std::string> listed;
    for (int i = 0; i < pList->GetCount(); ++i) {
        CString text;
        pList->GetLBText(i, text);
        listed.emplace_back(text);
    }
    EXPECT_EQ((std::vector<std::string>{"Thousand Oaks, CA, USA", "Las Vegas, NV, USA", "Boulder, CO, USA",
                                        "New York, NY, USA"}),
              listed);
    EXPECT_EQ(0, pList->GetCurSel());
}

TEST_F(MainFrameTest, TheCheckReportingBackStartsTheReminderByTheSchedule)
{
    const struct {
        int nStart;
        const char* status;
        bool bReminder;
    } rows[] = {{5, "", true},    {9, "1", true},   {9, "0", false}, {25, "0", true},
                {25, "1", false}, {10, "1", false}, {18, "1", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "start " << row.nStart << ", status " << row.status);
        SetInstallation(row.nStart - 1, row.status);
        const int nOpened = HomePagesOpened();
        StartUp();
        ASSERT_EQ(row.nStart, g_ProgramState.m_UsageRecord.m_nStartCount);
        // Until the check has answered, a start that may have its reminder is stored uncounted.
        Timer(CMainFrame::kSaveTimer);
        EXPECT_EQ(CStartupLoader::ReminderPossible(row.nStart) ? row.nStart - 1 : row.nStart, StoredStartCount());

        ASSERT_TRUE(WaitForOnlineWorkers(10000));
        QCoreApplication::processEvents(); // the check's report
        ASSERT_TRUE(WaitForOnlineWorkers(10000));
        EXPECT_EQ(row.bReminder ? nOpened + 1 : nOpened, HomePagesOpened());
        Timer(CMainFrame::kSaveTimer);
        EXPECT_EQ(row.nStart, StoredStartCount());
        // A second report changes nothing.
        m_pFrame->SendMessage(CMainFrame::kUpdateCheckedMessage, 0, 0);
        ASSERT_TRUE(WaitForOnlineWorkers(10000));
        EXPECT_EQ(row.bReminder ? nOpened + 1 : nOpened, HomePagesOpened());
    }
}

TEST_F(MainFrameTest, AReminderDueAtAStartThatEndsBeforeTheCheckAnswersComesAtTheNextStart)
{
    SetInstallation(8, "1"); // this is the ninth start, and a newer version exists
    StartUp();
    // The window closes before the check's report is handled.
    Close();
    m_app.ExitInstance();
    QCoreApplication::processEvents(); // the report, for a window that is gone
    EXPECT_EQ(0, HomePagesOpened());
    EXPECT_EQ(8, StoredStartCount());

    Open();
    StartUp();
    EXPECT_EQ(9, g_ProgramState.m_UsageRecord.m_nStartCount);
    ASSERT_TRUE(WaitForOnlineWorkers(10000));
    QCoreApplication::processEvents();
    ASSERT_TRUE(WaitForOnlineWorkers(10000));
    EXPECT_EQ(1, HomePagesOpened());
    Close();
    EXPECT_EQ(9, StoredStartCount());
}

TEST_F(MainFrameTest, WebCommandsOpenTheConfiguredHostAndMarkTheFlag)
{
    StartUp();
    g_ProgramState.m_bWebPageOpened = 0;
    struct Row {
        const char* name;
        UINT nCommand;
        const char* address;
        BYTE flag;
    };
    const Row rows[] = {
        {"about the song leaves the flag", ID_SOUND_ABOUTSONG, "http://127.0.0.1/html/song.php", 0},
        {"find coordinates", ID_SEARCH_FINDCOORDINATES, "http://127.0.0.1/html/editlocation.php", 1},
        {"home page", ID_WEBSITE_HOMEPAGE, "http://127.0.0.1", 1},
        {"manual", ID_MANUAL_ONLINE, "http://127.0.0.1/EN/manual.php", 1},
        {"donate", ID_DONATE_SUPPORT, "http://127.0.0.1/html/donate.php", 1},
        {"dedicate", ID_DONATE_DEDICATESTAR, "http://127.0.0.1/html/dedicated.php", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Command(row.nCommand);
        ASSERT_FALSE(Opened().empty());
        EXPECT_EQ(row.address, Opened().back());
        EXPECT_EQ(row.flag, g_ProgramState.m_bWebPageOpened);
    }
}

TEST_F(MainFrameTest, WebCommandsWithNothingToOpenTheAddressSaySo)
{
    // No opener on the path: nothing can open a page or a mail.
    SetShellOpenHook({});
    const char* pszPath = std::getenv("PATH");
    const std::string savedPath = pszPath != nullptr ? pszPath : "";
    setenv("PATH", m_strFolder.c_str(), 1);
    const auto texts = RecordMessageBoxes();
    const struct {
        const char* name;
        UINT nCommand;
        std::string address;
    } rows[] = {
        {"home page", ID_WEBSITE_HOMEPAGE, "http://127.0.0.1"},
        {"manual", ID_MANUAL_ONLINE, "http://127.0.0.1/EN/manual.php"},
        {"donate", ID_DONATE_SUPPORT, "http://127.0.0.1/html/donate.php"},
        {"about the song", ID_SOUND_ABOUTSONG, "http://127.0.0.1/html/song.php"},
        {"find coordinates", ID_SEARCH_FINDCOORDINATES, "http://127.0.0.1/html/editlocation.php"},
        // The mail as the user reads it, its escapes decoded.
        {"invite a friend", ID_WEBSITE_INVITEFRIEND,
         "mailto:?subject=Kovra Razarevuzov astronomy software suggestion&body=Dear <NAME>\n\nI found this nice "
         "astronomy program and thought you may like it too.\n\nHere is the download link: http://127.0.0.1\n\nPS: "
         "Please feel free to forward this email also to your best friend !"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        texts->clear();
        g_ProgramState.m_bWebPageOpened = 0;
        Command(row.nCommand);
        EXPECT_EQ(std::vector<std::string>{"No web browser or mail program could open this address:\n" + row.address},
                  *texts);
        EXPECT_EQ(0, g_ProgramState.m_bWebPageOpened);
    }
    setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(MainFrameTest, ManualAndFindCoordinatesAddressesComeFromTheLanguageFile)
{
    const std::string file = m_strFolder + "/pages.la";
    {
        std::ofstream out(file);
        out << "language en 0x0409 English\nlanguage de 0x0407 Deutsch\n"
               "en: http://www.kovrasoftware.com/EN/manual.php\nde: http://www.kovrasoftware.com/DE/handbuch.php\n"
               "en: http://www.kovrasoftware.com/html/editlocation.php\nde: file:///etc/passwd\n";
    }
    ASSERT_TRUE(LaInit(file.c_str(), "KOVRAP", 0x0407));
    const auto texts = RecordMessageBoxes();
    Command(ID_MANUAL_ONLINE);
    // The page of the language, on the configured host.
    ASSERT_FALSE(Opened().empty());
    EXPECT_EQ("http://127.0.0.1/DE/handbuch.php", Opened().back());
    // An address of another kind is refused by the opener, and the user hears of it.
    const std::size_t nOpened = Opened().size();
    Command(ID_SEARCH_FINDCOORDINATES);
    EXPECT_EQ(nOpened, Opened().size());
    EXPECT_EQ(1u, texts->size());
    LaInit(GetProgramDataPath("kovraplanetarium.la"), "KOVRAP", 0x0409);
}

TEST_F(MainFrameTest, InvitationIsAMailWithEncodedSubjectAndBody)
{
    const std::string address(InviteFriendAddress());
    EXPECT_EQ(0u, address.find("mailto:?subject=Kovra%20Razarevuzov%20astronomy%20software%20suggestion&body=Dear%20%"
                               "3CNAME%3E%0A%0AI%20found"));
    EXPECT_NE(std::string::npos, address.find("http%3A%2F%2F127.0.0.1%0A%0APS%3A"));
    EXPECT_TRUE(IsOpenableAddress(address));
}

TEST_F(MainFrameTest, MusicWithoutPlayerCountsAsNotPlaying)
{
    ASSERT_EQ(nullptr, m_pFrame->m_pMp3);
    Command(ID_SOUND_STARTMUSIC);
    EXPECT_EQ(1, g_ProgramState.m_bMusicOn);
    CCmdUI ui;
    ui.m_nID = ID_SOUND_STARTMUSIC;
    m_pFrame->OnUpdateStartMusic(&ui);
    EXPECT_EQ(0, g_ProgramState.m_bMusicOn);
    Command(ID_SOUND_STOPMUSIC);
    EXPECT_EQ(0, g_ProgramState.m_bMusicOn);
}

TEST_F(MainFrameTest, ExitSavesTheUsageRecordOpensTheHomePageOnceAndLeavesNoWorker)
{
    StartUp();
    g_ProgramState.m_bWebPageOpened = 0;
    Timer(CMainFrame::kSecondsTimer);
    Close();
    EXPECT_STREQ(g_ProgramState.m_UsageRecord.m_strText, GetString("Installed", "Data"));
    const std::vector<std::string> opened = Opened();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ("http://127.0.0.1", opened.back());
    m_app.ExitInstance();
    EXPECT_TRUE(WaitForOnlineWorkers(0));
}

TEST_F(MainFrameTest, ExitReportGoesOutOnTheFirstAndFourthStartsOnly)
{
    CTestHttpServer server;
    server.Script(SimpleReply("HTTP/1.1 200 OK\r\nContent-Length: 13\r\n\r\n-Version:0260"));
    SetInt("Setup", "ServerPort", server.Port());
    const struct {
        int nStart;
        bool bReport;
    } rows[] = {{1, true}, {2, false}, {3, false}, {4, true}, {5, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.nStart);
        if (m_pFrame == nullptr)
            Open();
        g_ProgramState.m_bWebPageOpened = 1;
        g_ProgramState.m_UsageRecord.m_nStartCount = row.nStart;
        const std::size_t nBefore = server.Requests().size();
        Close();
        m_app.ExitInstance();
        const std::vector<std::string> requests = server.Requests();
        const bool bReported = requests.size() > nBefore &&
                               requests[nBefore].rfind("GET /versioncheck/versioncheck.php", 0) == 0;
        EXPECT_EQ(row.bReport, bReported);
        EXPECT_TRUE(WaitForOnlineWorkers(0));
    }
}

TEST_F(MainFrameTest, ExitWithASilentServerStopsTheReportAndJoinsItsWorker)
{
    // The server trickles its reply and the exchange's deadline is two minutes: the report ends
    // before then only when it is stopped. The bounds are far above what the steps take, and far
    // below those two minutes.
    CTestHttpServer server;
    server.Script(Trickling());
    SetInt("Setup", "ServerPort", server.Port());
    SetInt("Setup", "ExchangeDeadline", 120);
    g_ProgramState.m_UsageRecord.m_nStartCount = 4;
    const auto t0 = std::chrono::steady_clock::now();
    Close();
    // The window goes without waiting for the server.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(20));
    m_app.ExitInstance();
    // The report had its bounded time (3 s), then was stopped.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(40));
    EXPECT_EQ(1u, server.Requests().size());
    EXPECT_TRUE(WaitForOnlineWorkers(0));
}

TEST_F(MainFrameTest, UpdateDataTellsItsOutcome)
{
    CTestHttpServer server;
    const struct {
        const char* name;
        std::string reply;
        const char* text;
    } rows[] = {
        {"dedications stored", "HTTP/1.1 200 OK\r\nContent-Length: 13\r\n\r\nSJD-Vega|AHOA", "Update OK"},
        {"no answer", "", "Can't connect to server."},
    };
    SetInt("Setup", "ServerPort", server.Port());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        server.Script(SimpleReply(row.reply));
        const auto texts = RecordMessageBoxes();
        Command(ID_CONFIG_UPDATEDATA);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !texts->empty(); }, 10000));
        EXPECT_EQ(std::vector<std::string>{row.text}, *texts);
    }
}

TEST_F(MainFrameTest, LanguagePopupListsEachLanguageOnceWithTheCurrentChecked)
{
    CMenu* pMenu = m_pFrame->GetMenu();
    ASSERT_NE(nullptr, pMenu);
    CMenu* pLanguage = nullptr;
    for (UINT i = 0; i < pMenu->GetMenuItemCount(); ++i) {
        CString text;
        pMenu->GetMenuString(i, text, MF_BYPOSITION);
        if (text == "&Language")
            pLanguage = pMenu->GetSubMenu(static_cast<int>(i));
    }
    ASSERT_NE(nullptr, pLanguage);
    ASSERT_GT(LaGetLangCount(), 1);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        CCmdUI ui;
        ui.m_nID = ID_LANGUAGE_FIRST;
        ui.m_nIndex = 0;
        ui.m_pMenu = pLanguage;
        UpdateLanguageMenu(&ui, ID_LANGUAGE_FIRST);
        ASSERT_EQ(static_cast<UINT>(LaGetLangCount()), pLanguage->GetMenuItemCount());
        for (int i = 0; i < LaGetLangCount(); ++i)
            EXPECT_EQ(ID_LANGUAGE_FIRST + i, pLanguage->GetMenuItemID(i));
        EXPECT_EQ(static_cast<UINT>(MF_CHECKED), pLanguage->GetMenuState(ID_LANGUAGE_FIRST, MF_BYCOMMAND) & MF_CHECKED);
    }
}

TEST_F(MainFrameTest, LanguageChoiceNoticeIsInformation)
{
    UINT nType = 0;
    AfxSetMessageBoxHook([&](CWnd*, const CString&, const CString&, UINT n) {
        nType = n;
        return IDOK;
    });
    m_app.OnLanguage(ID_LANGUAGE_FIRST); // English, the language already in use
    EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION | MB_OK), nType);
}

// Whether the toolbar shows the picture exactly somewhere inside the rectangle (its opaque pixels).
bool ShowsPicture(const QImage& bar, const CRect& rc, const QImage& picture)
{
    const QImage pic = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y0 = rc.top; y0 + pic.height() <= rc.bottom; ++y0)
        for (int x0 = rc.left; x0 + pic.width() <= rc.right; ++x0) {
            bool bSame = true;
            for (int y = 0; y < pic.height() && bSame; ++y)
                for (int x = 0; x < pic.width() && bSame; ++x)
                    if (qAlpha(pic.pixel(x, y)) == 255)
                        bSame = (bar.pixel(x0 + x, y0 + y) & 0xFFFFFF) == (pic.pixel(x, y) & 0xFFFFFF);
            if (bSame)
                return true;
        }
    return false;
}

TEST_F(MainFrameTest, ToolbarButtonsFollowTheUpdateHandlersAndDrawTheirListsImages)
{
    StartUp();
    ASSERT_EQ(3, m_pFrame->m_nMode) << "the horizontal mode is part of the program";
    m_pFrame->ShowWindow(SW_SHOW);
    CTrueColorToolBar& bar = m_pFrame->m_wndToolBar;
    const auto check = [&](const char* name, std::initializer_list<std::pair<UINT, bool>> buttons) {
        SCOPED_TRACE(name);
        m_pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        const QImage shot = AfxGetWidget(&bar)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (const auto& [nID, bEnabled] : buttons) {
            SCOPED_TRACE(nID);
            const int nIndex = bar.CommandToIndex(nID);
            CRect rc;
            bar.GetItemRect(nIndex, &rc);
            // Images count the buttons only, not the separators.
            int nImage = 0;
            for (int i = 0; i < nIndex; ++i)
                nImage += bar.GetItemID(i) != ID_SEPARATOR ? 1 : 0;
            EXPECT_EQ(bEnabled, bar.GetToolBarCtrl().IsButtonEnabled(static_cast<int>(nID)) != FALSE);
            CImageList& list = bEnabled ? bar.m_ilNormal : bar.m_ilDisabled;
            EXPECT_TRUE(ShowsPicture(shot, rc, KpGdiQtImageListImage(list.m_hImageList, nImage)));
        }
    };
    check("horizontal", {{ID_VIEW_HORIZONTAL, false},
                         {ID_VIEW_GEOCENTRIC, true},
                         {ID_VIEW_HELIOCENTRIC, true},
                         {ID_SEARCH_FINDCOORDINATES, true}});
    Command(ID_VIEW_GEOCENTRIC);
    check("geocentric", {{ID_VIEW_HORIZONTAL, true},
                         {ID_VIEW_GEOCENTRIC, false},
                         {ID_VIEW_HELIOCENTRIC, true},
                         {ID_SEARCH_FINDCOORDINATES, true}});
}

TEST_F(MainFrameTest, CompactLayoutBelow900By610)
{
    StartUp();
    m_pFrame->ShowWindow(SW_SHOW);
    const struct {
        int cx, cy;
        BYTE compact;
    } rows[] = {{899, 700, 1}, {900, 700, 0}, {1000, 609, 1}, {1000, 610, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.cx << " x " << row.cy);
        // The frame is as much larger as its borders, menu and bars take, until the client area fits.
        CSize request(row.cx, row.cy);
        for (int pass = 0; pass < 3; ++pass) {
            m_pFrame->MoveWindow(0, 0, request.cx, request.cy);
            QTest::qWait(20);
            CRect rcClient;
            m_pFrame->GetClientRect(&rcClient);
            if (rcClient.Size() == CSize(row.cx, row.cy))
                break;
            request += CSize(row.cx, row.cy) - rcClient.Size();
        }
        CRect rcClient;
        m_pFrame->GetClientRect(&rcClient);
        ASSERT_EQ(CSize(row.cx, row.cy), rcClient.Size());
        EXPECT_EQ(row.compact, g_ProgramState.m_bCompact);
    }
}

TEST_F(MainFrameTest, MusicTimerStartsTheRealPlayerAndStartMusicWakesASilentOne)
{
    if (!std::filesystem::exists(std::string(GetProgramDataPath("dsh.dat"))))
        GTEST_SKIP() << "no music file built";
    SetString("Setup", "AudioDevice", "null");
    const struct {
        const char* name;
        BYTE bNoMusic;
        BYTE bReady;
    } rows[] = {{"music on", 0, 1}, {"silent start", 1, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (m_pFrame == nullptr)
            Open();
        g_ProgramState.m_bNoMusic = row.bNoMusic;
        Timer(CMainFrame::kMusicTimer);
        ASSERT_NE(nullptr, m_pFrame->m_pMp3) << "the player could not be made (decoder or device missing)";
        EXPECT_EQ(row.bReady, m_pFrame->m_bMusicReady);
        EXPECT_EQ(row.bReady == 1, m_pFrame->m_pMp3->IsPlaying() != 0);

        Command(ID_SOUND_STARTMUSIC);
        EXPECT_EQ(1, m_pFrame->m_bMusicReady);
        EXPECT_TRUE(m_pFrame->m_pMp3->IsPlaying());
        CCmdUI ui;
        ui.m_nID = ID_SOUND_STARTMUSIC;
        m_pFrame->OnUpdateStartMusic(&ui);
        EXPECT_EQ(1, g_ProgramState.m_bMusicOn);

        Command(ID_SOUND_STOPMUSIC);
        EXPECT_FALSE(m_pFrame->m_pMp3->IsPlaying());
        EXPECT_EQ(0, g_ProgramState.m_bMusicOn);
        Close();
    }
}

TEST_F(MainFrameTest, MenuHoldsThePopupsInOrder)
{
    CMenu* pMenu = m_pFrame->GetMenu();
    ASSERT_NE(nullptr, pMenu);
    const std::vector<std::string> expected = {"&File",     "&View",    "&Config", "Search",  "Mag Limit", "Sound",
                                               "&Language", "&Website", "&Manual", "&Donate", "&About"};
    std::vector<std::string> popups;
    for (UINT i = 0; i < pMenu->GetMenuItemCount(); ++i) {
        CString text;
        pMenu->GetMenuString(i, text, MF_BYPOSITION);
        popups.emplace_back(text);
    }
    EXPECT_EQ(expected, popups);
}

TEST_F(MainFrameTest, AboutStopsTheAnimationsThenOpensTheBox)
{
    struct Row {
        const char* name;
        bool bSky;
    };
    const Row rows[] = {{"horizontal sky animating", true}, {"intro screen, no pane", false}};
    // An earlier frame closed as main window asked the application to quit, which ends every modal
    // loop at once; a run of the application's own loop clears that.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Timer(CMainFrame::kStartTimer);
        if (row.bSky) {
            Timer(CMainFrame::kLoaderTimer);
            m_pFrame->SwitchMode(3);
            ASSERT_EQ(3, m_pFrame->m_nMode);
            // The pane's ">>" button.
            m_pFrame->SendMessageToDescendants(WM_COMMAND, static_cast<WPARAM>(MAKELONG(1057, BN_CLICKED)), 0);
            ASSERT_EQ(1, g_ProgramState.m_bHoriAnimating);
        }
        int nAnimatingWhileOpen = -1;
        std::string caption;
        QTimer::singleShot(0, [&] {
            nAnimatingWhileOpen = g_ProgramState.m_bHoriAnimating;
            for (QWidget* pTop : QApplication::topLevelWidgets())
                if (pTop->isVisible() && pTop->isModal()) {
                    caption = pTop->windowTitle().toStdString();
                    QWidget* pFocus = pTop->focusWidget();
                    QTest::keyClick(pFocus != nullptr ? pFocus : pTop, Qt::Key_Escape);
                }
        });
        Command(ID_APP_ABOUT);
        EXPECT_EQ(0, nAnimatingWhileOpen);
        EXPECT_EQ("Info about Kovra Razarevuzov", caption);
        EXPECT_EQ(0, g_ProgramState.m_bHoriAnimating);
    }
}

TEST_F(MainFrameTest, FrameShowsTheProgramIcon)
{
    ASSERT_TRUE(IsIconResource(IDR_MAINFRAME));
    ASSERT_NE(nullptr, m_pFrame->GetIcon(TRUE));
    SIZE size{};
    ASSERT_TRUE(KpGetIconSize(m_pFrame->GetIcon(TRUE), &size));
    EXPECT_EQ(48, size.cx);
    const QIcon icon = AfxGetWidget(m_pFrame)->window()->windowIcon();
    ASSERT_FALSE(icon.isNull());
    // The ringed planet sits right of the middle; the corners are clear.
    const QImage img = icon.pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(0, qAlpha(img.pixel(0, 0)));
    EXPECT_GT(qRed(img.pixel(28, 21)), 200);
}

TEST_F(MainFrameTest, KeysGoToTheNavigationPaneByMessageWhenTheOldKeysAreOn)
{
    StartUp();
    m_pFrame->SwitchMode(3);
    ASSERT_EQ(3, m_pFrame->m_nMode);
    struct Row {
        const char* name;
        int nOldKeyNav;
        bool bAnimatingBefore;
        UINT nKey;
        BYTE animatingAfter;
    };
    const Row rows[] = {
        {"F plays forward", 1, false, 'F', 1},
        {"B plays backward", 1, false, 'B', 1},
        {"Return stops", 1, true, VK_RETURN, 0},
        {"another key does nothing", 1, true, 'Q', 1},
        {"old keys off: F does nothing", 0, false, 'F', 0},
        {"old keys off: Return does nothing", 0, true, VK_RETURN, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_pFrame->StopAllAnimations();
        if (row.bAnimatingBefore)
            m_pFrame->SendMessageToDescendants(WM_COMMAND, static_cast<WPARAM>(MAKELONG(1057, BN_CLICKED)), 0);
        g_ProgramState.m_nOldKeyNav = row.nOldKeyNav;
        MSG msg{m_pFrame->m_hWnd, WM_KEYDOWN, row.nKey, 0, 0, {0, 0}};
        m_pFrame->PreTranslateMessage(&msg);
        EXPECT_EQ(row.animatingAfter, g_ProgramState.m_bHoriAnimating);
    }
    m_pFrame->StopAllAnimations();
}

} // namespace
