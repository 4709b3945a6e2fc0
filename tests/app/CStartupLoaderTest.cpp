#include "ShellTestSupport.h"

#include "app/CStartupLoader.h"
#include "online/OnlineWorkers.h"
#include "platform/ui/CWinApp.h"
#include "tests/common/SettingsLockHolder.h"
#include "tests/common/SettingsReplacements.h"
#include "tests/online/HeldResolver.h"
#include "tests/online/TestHttpServer.h"

#include <chrono>
#include <filesystem>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

namespace {

class StartupLoaderTest : public ShellFixture {
protected:
    CWinApp m_app;
    CStartupLoader m_loader;
};

TEST_F(StartupLoaderTest, LaterStartsCountOnAndKeepTheLocations)
{
    m_loader.Run();
    EXPECT_EQ(1, g_ProgramState.m_UsageRecord.m_nStartCount);
    const CString strInstallId = g_ProgramState.m_UsageRecord.m_strInstallId;
    // The frame stores the record at exit; a user edits a location in between.
    g_ProgramState.m_UsageCodec.Encode(g_ProgramState.m_UsageRecord);
    SetString("Installed", "Data", g_ProgramState.m_UsageRecord.m_strText);
    SetString("Locations", "location0", "Home");

    m_loader.Run();
    EXPECT_EQ(2, g_ProgramState.m_UsageRecord.m_nStartCount);
    EXPECT_STREQ(strInstallId, g_ProgramState.m_UsageRecord.m_strInstallId);
    EXPECT_STREQ("Home", GetString("Locations", "location0"));
    EXPECT_STREQ("Home", g_SkyState.m_strLocationName);
}

TEST_F(StartupLoaderTest, DamagedUsageTextIsReplacedOnce)
{
    SetInt("Locations", "datasaved", 1);
    SetInt("Preferences", "CHECK", 1);
    SetString("Installed", "Data", "not a usage record!!!");
    m_loader.Run();
    EXPECT_EQ(1, g_ProgramState.m_UsageRecord.m_nStartCount);
    g_ProgramState.m_UsageCodec.Encode(g_ProgramState.m_UsageRecord);
    SetString("Installed", "Data", g_ProgramState.m_UsageRecord.m_strText);
    m_loader.Run();
    EXPECT_EQ(2, g_ProgramState.m_UsageRecord.m_nStartCount);
}

TEST_F(StartupLoaderTest, RecordOfAnotherDataVersionIsRewrittenKeepingItsCounts)
{
    SetInt("Locations", "datasaved", 1);
    SetInt("Preferences", "CHECK", 1);
    SetString("Installed", "NBFD", "old");
    g_ProgramState.m_nDataVersion = 270; // the frame sets it; this test has none
    CUsageRecord old;
    old.m_nDataVersion = 260;
    old.m_strInstallId = "AbCdEf";
    old.m_nStartCount = 7;
    old.m_nGeoSeconds = 110; // the text keeps tens of seconds
    old.m_nHelioSeconds = 220;
    old.m_nHoriSeconds = 330;
    g_ProgramState.m_UsageCodec.Encode(old);
    SetString("Installed", "Data", old.m_strText);

    m_loader.Run();
    const CUsageRecord& rec = g_ProgramState.m_UsageRecord;
    EXPECT_EQ(270, rec.m_nDataVersion);
    EXPECT_STREQ("AbCdEf", rec.m_strInstallId);
    EXPECT_EQ(8, rec.m_nStartCount);
    EXPECT_EQ(110, rec.m_nGeoSeconds);
    EXPECT_EQ(220, rec.m_nHelioSeconds);
    EXPECT_EQ(330, rec.m_nHoriSeconds);
    EXPECT_STREQ("", GetString("Installed", "NBFD"));
    // The stored copy has the new version at once, still without this start's count.
    CUsageRecord stored;
    g_ProgramState.m_UsageCodec.Decode(GetString("Installed", "Data"), stored);
    EXPECT_EQ(270, stored.m_nDataVersion);
    EXPECT_EQ(7, stored.m_nStartCount);
    EXPECT_STREQ("AbCdEf", stored.m_strInstallId);
}

TEST_F(StartupLoaderTest, StoredMagnitudeLevelIsClamped)
{
    SetInt("Locations", "datasaved", 1);
    SetInt("Preferences", "CHECK", 1);
    struct Row {
        const char* name;
        int nStored;
        int nLevel;
        double dLimit;
    };
    const Row rows[] = {
        {"first item", 0, 0, 5.2},
        {"last item", 7, 7, 6.7},
        {"above the menu", 12, 7, 6.7},
        {"below the menu", -1, 0, 5.2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetInt("Preferences", "MAGLIMIT", row.nStored);
        m_loader.Run();
        EXPECT_EQ(row.nLevel, g_ProgramState.m_nMagLimit);
        EXPECT_EQ(row.nStored, GetInt("Preferences", "MAGLIMIT"));
        const int nShown = g_ProgramState.m_nStarsShown;
        EXPECT_EQ(g_ProgramState.m_Catalogue.ApplyMagLimit(row.dLimit), nShown);
    }
}

TEST_F(StartupLoaderTest, DefaultLocationsFollowTheCountry)
{
    struct Row {
        const char* name;
        const char* country;
        int nDateFormat;
        const char* first;
        const char* last;
        double dLastLongitude;
        int nLastDls;
    };
    const Row rows[] = {
        {"Canada", "CA", 0, "Sherbrooke, QC, Canada", "Vancouver, BC, Canada", 123.141, 40},
        {"United States", "US", 0, "Thousand Oaks, CA, USA", "New York, NY, USA", 74.006, 500},
        {"Austria", "AT", 1, "Berlin, Deutschland ", "Wien, Österreich", -16.37, 13},
        {"Switzerland", "CH", 1, "Berlin, Deutschland ", "Wien, Österreich", -16.37, 13},
        {"lower case is another country", "us", 1, "Thousand Oaks, California, USA", "London, England", 0.1278, 234},
        {"none", "", 1, "Thousand Oaks, California, USA", "London, England", 0.1278, 234},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_SkyState.m_strLocName[4] = "untouched";
        m_loader.SetDefaultLocations(row.country);
        EXPECT_EQ(row.nDateFormat, g_SkyState.m_nDateFormat);
        EXPECT_STREQ(row.first, g_SkyState.m_strLocName[0]);
        EXPECT_STREQ(row.last, g_SkyState.m_strLocName[3]);
        EXPECT_DOUBLE_EQ(row.dLastLongitude, g_SkyState.m_dLocLongitude[3]);
        EXPECT_EQ(row.nLastDls, g_SkyState.m_nLocDlsId[3]);
        EXPECT_STREQ("untouched", g_SkyState.m_strLocName[4]);
    }
}

TEST_F(StartupLoaderTest, UntouchedFallbackPlacesGiveWayToACountryNamedLater)
{
    // The first start met no country; a later start finds one stored (its exit report, or a check
    // that answered after the window went).
    struct Row {
        const char* name;
        const char* country;
        std::vector<std::pair<const char*, const char*>> edits; // "Locations" values changed meanwhile
        int nCitySel;
        const char* first; // place of slot 0 afterwards, in the settings and current
        int nDateFormat;
    };
    const Row rows[] = {
        {"untouched, United States", "US", {}, 0, "Thousand Oaks, CA, USA", 0},
        {"a country without places of its own", "FR", {}, 0, "Thousand Oaks, California, USA", 1},
        {"a place renamed", "US", {{"location2", "Home"}}, 0, "Thousand Oaks, California, USA", 1},
        {"a place moved", "US", {{"latitude1", "47.3300"}}, 0, "Thousand Oaks, California, USA", 1},
        {"a fifth place added", "US", {{"location4", "Cabin"}}, 0, "Thousand Oaks, California, USA", 1},
        {"another place chosen", "US", {}, 1, "Thousand Oaks, California, USA", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A first start, in a program that has loaded no places yet.
        std::destroy_at(&g_SkyState);
        std::construct_at(&g_SkyState);
        SetInt("Locations", "datasaved", 0);
        SetString("Installed", "Country", "");
        SetInt("Preferences", "CITYSEL", 0);
        m_loader.Run();
        ASSERT_STREQ("Thousand Oaks, California, USA", GetString("Locations", "location0"));
        for (const auto& [entry, value] : row.edits)
            SetString("Locations", entry, value);
        SetInt("Preferences", "CITYSEL", row.nCitySel);
        SetString("Installed", "Country", row.country);

        m_loader.Run();
        EXPECT_STREQ(row.first, GetString("Locations", "location0"));
        EXPECT_EQ(row.nDateFormat, GetInt("Locations", "DateFormat"));
        EXPECT_EQ(row.nDateFormat, g_SkyState.m_nDateFormat);
        EXPECT_STREQ(row.nCitySel == 0 ? row.first : "Zurich, Switzerland", g_SkyState.m_strLocationName);
        for (const auto& [entry, value] : row.edits)
            EXPECT_STREQ(value, GetString("Locations", entry));
    }
}

TEST_F(StartupLoaderTest, ReminderSchedule)
{
    struct Row {
        int nCount;
        bool bStale;
        bool bCurrent;
    };
    const Row rows[] = {{1, false, false}, {4, false, false}, {5, true, true},   {9, true, false},  {18, true, false},
                        {25, false, true}, {45, true, false}, {50, false, true}, {225, true, true}, {10, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.nCount);
        EXPECT_EQ(row.bStale, CStartupLoader::ReminderDue(row.nCount, 0));
        EXPECT_EQ(row.bCurrent, CStartupLoader::ReminderDue(row.nCount, 1));
    }
}

// The start-up loader against a server of the test's own on the loopback interface.
class StartupLoaderServerTest : public StartupLoaderTest {
protected:
    void SetUp() override
    {
        StartupLoaderTest::SetUp();
        SetInt("Setup", "ServerPort", m_server.Port());
        const std::string reply = "xVersion:0260 Country=*US Campain=*007";
        m_server.Script(
            SimpleReply("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(reply.size()) + "\r\n\r\n" + reply));
    }
    void TearDown() override
    {
        EXPECT_TRUE(WaitForOnlineWorkers(10000));
        StartupLoaderTest::TearDown();
    }

    // The entries of one section of the settings file, in the order they stand there.
    std::vector<std::string> EntriesOf(const std::string& section) const
    {
        std::ifstream in(m_strFolder + "/KovraPlanetarium.ini");
        std::vector<std::string> entries;
        bool bInside = false;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line[0] == '[')
                bInside = line == "[" + section + "]";
            else if (bInside && line.find('=') != std::string::npos)
                entries.push_back(line.substr(0, line.find('=')));
        }
        return entries;
    }

    static bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

    CTestHttpServer m_server;
};

TEST_F(StartupLoaderServerTest, AFirstStartWritesItsDefaultsTogetherAndNeverWaitsForAnotherProgramsLock)
{
    const std::string strFile = m_strFolder + "/KovraPlanetarium.ini";
    {
        // The update check's results are a change of their own.
        CSettingsReplacements replaced(strFile);
        m_loader.Run();
        ASSERT_TRUE(WaitForOnlineWorkers(60000));
        EXPECT_LE(replaced.Count(), 2);
        EXPECT_EQ(1, GetInt("Locations", "datasaved"));
    }
    // A first start's settings: only the server's, with an exchange deadline of an hour. The update
    // check's worker writes nothing before its exchange ends, and the exchange waits for its name
    // look-up, which only that deadline bounds: with the look-ups held, the worker makes no try
    // during the loader's run, however long that takes, so that every try then, on any thread, is
    // the loader's own.
    std::filesystem::remove(strFile);
    SetString("Setup", "ServerHost", "127.0.0.1");
    SetInt("Setup", "ServerPort", m_server.Port());
    SetInt("Setup", "ExchangeDeadline", 3600);
    const auto fileText = [&strFile] {
        std::ifstream in(strFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string strBefore = fileText();
    // Another program holds the settings file's lock through a whole first start: the loader
    // ends without waiting for it, and the places are this run's current ones.
    CSettingsLockHolder other(strFile);
    ASSERT_TRUE(other.IsHeld());
    testing::internal::CaptureStderr();
    {
        const CHeldResolver held;
        {
            CSettingsLockTries tries;
            m_loader.Run();
            // The loader's writes are one batch: the store's one bounded try, which met the other
            // program. Waiting any longer for it would be a longer or a second try.
            EXPECT_EQ(tries.Made(), (std::vector<CSettingsLockTries::LockTry>{{CProfileStore::kLockWait, true}}));
            EXPECT_LT(tries.Lasted(), kLockStepHangDeadline) << tries.Lasted().count() << " ms";
        }
        EXPECT_FALSE(CHeldResolver::GaveUp());
    }
    EXPECT_TRUE(other.IsStillHeld());
    ASSERT_TRUE(WaitForOnlineWorkers(60000));
    testing::internal::GetCapturedStderr();
    const CString strFirst = g_SkyState.m_strLocName[0];
    EXPECT_FALSE(strFirst.IsEmpty());
    EXPECT_STREQ(strFirst, GetString("Locations", "location0"));
    EXPECT_STREQ(strFirst, g_SkyState.m_strLocationName);
    EXPECT_EQ(fileText(), strBefore);
    // Once the other program lets go, all of it is written in one change.
    other.Release();
    CSettingsReplacements replaced(strFile);
    EXPECT_TRUE(AfxGetProfileStore().WritePending(std::chrono::milliseconds(0)));
    EXPECT_EQ(1, replaced.Count());
    CProfileStore check(strFile);
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_STREQ(g_SkyState.m_strLocName[i], check.GetProfileString("Locations", ("location" + n).c_str()));
        EXPECT_NE("", check.GetProfileString("Locations", ("longitude" + n).c_str()));
    }
    EXPECT_EQ(1u, check.GetProfileInt("Locations", "datasaved", 0));
    EXPECT_EQ(1u, check.GetProfileInt("Preferences", "CHECK", 0));
    EXPECT_EQ(22, check.GetProfileString("Installed", "Data").GetLength());
}

TEST_F(StartupLoaderServerTest, FirstStartDownloadsDedicationsChecksAndWritesTheDefaultsInOrder)
{
    // The loader does not wait for the server: before its answer, the first places are the
    // fallback set.
    m_server.HoldReplies(true);
    m_loader.Run();
    EXPECT_STREQ("Thousand Oaks, California, USA", g_SkyState.m_strLocationName);
    m_server.HoldReplies(false);
    ASSERT_TRUE(WaitForOnlineWorkers(10000));
    const std::vector<std::string> requests = m_server.Requests();
    // The dedications and the update check with the stored usage text, each on its own worker.
    const auto find = [&](const char* prefix) {
        for (const std::string& request : requests)
            if (StartsWith(request, prefix))
                return request;
        return std::string();
    };
    EXPECT_FALSE(find("POST /PHP/cppstardedication.php").empty());
    const std::string check = find("GET /versioncheck/versioncheck.php");
    const std::string usage(GetString("Installed", "Data"));
    EXPECT_EQ(22u, usage.size());
    EXPECT_NE(std::string::npos, check.find("Referer: http://www.kovraplanetarium.com/" + usage + "\r\n"));

    // Once the check reports, the server's country chooses the places.
    EXPECT_STREQ("US", GetString("Installed", "Country"));
    EXPECT_TRUE(m_loader.FinishAfterUpdateCheck(true));
    EXPECT_STREQ("Thousand Oaks, CA, USA", g_SkyState.m_strLocationName);
    EXPECT_STREQ("Thousand Oaks, CA, USA", GetString("Locations", "location0"));
    EXPECT_EQ(0, GetInt("Locations", "DateFormat"));
    EXPECT_EQ(1, GetInt("Locations", "datasaved"));

    std::vector<std::string> expected;
    for (int i = 0; i < 24; ++i)
        for (const char* entry : {"location", "longitude", "latitude", "timezone", "DLSID"})
            expected.push_back(entry + std::to_string(i));
    expected.push_back("DateFormat");
    expected.push_back("datasaved");
    EXPECT_EQ(expected, EntriesOf("Locations"));
    const std::vector<std::string> preferences = {"EW",       "NS",       "PLANETMODE", "SHOWCONST", "STARSVISIBLE",
                                                  "NOSTARS",  "CHECK",    "STARCOLOR",  "EQUGRID",   "AZIGRID",
                                                  "CITYSEL",  "EQUGRIDA", "AZIGRIDA",   "OLDKEYNAV", "MAGLIMIT",
                                                  "ECLIPTIC", "ECLIA",    "GEONS"};
    EXPECT_EQ(preferences, EntriesOf("Preferences"));
}

TEST_F(StartupLoaderServerTest, LaterStartAsksNoDedicationsAndKeepsTheDefaults)
{
    m_loader.Run();
    ASSERT_TRUE(WaitForOnlineWorkers(10000));
    g_ProgramState.m_UsageCodec.Encode(g_ProgramState.m_UsageRecord);
    SetString("Installed", "Data", g_ProgramState.m_UsageRecord.m_strText);
    SetInt("Preferences", "MAGLIMIT", 5);
    const size_t nFirst = m_server.Requests().size();

    m_loader.Run();
    ASSERT_TRUE(WaitForOnlineWorkers(10000));
    EXPECT_EQ(2, g_ProgramState.m_UsageRecord.m_nStartCount);
    // The check is not due again for a day, and the dedications come only with the first start.
    EXPECT_EQ(nFirst, m_server.Requests().size());
    EXPECT_EQ(5, GetInt("Preferences", "MAGLIMIT"));
    EXPECT_EQ(5, g_ProgramState.m_nMagLimit);
}

} // namespace
