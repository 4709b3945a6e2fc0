#include "ShellTestSupport.h"

#include "app/CStartupLoader.h"
#include "platform/ui/CWinApp.h"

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

} // namespace
