// The usage record, the update check's report (its places and its reminder) and the report at exit.

#include "MainFrameFixture.h"

#include "app/CStartupLoader.h"
#include "online/OnlineWorkers.h"
#include "platform/ui/CComboBox.h"
#include "tests/online/TestHttpServer.h"

#include <QCoreApplication>

#include <chrono>

namespace {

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

} // namespace
