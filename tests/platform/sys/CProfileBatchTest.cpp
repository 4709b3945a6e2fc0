#include "platform/sys/CProfileBatch.h"

#include "platform/sys/DataPaths.h"
#include "tests/common/SettingsLockHolder.h"
#include "tests/common/SettingsReplacements.h"
#include "tests/platform/sys/SettingsFileFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The location section as the location editor writes it: 24 slots of five values, then two.
void WriteLocations(CProfileStore& store, const char* pszName)
{
    for (int i = 0; i < 24; ++i) {
        const std::string n = std::to_string(i);
        store.WriteProfileString("Locations", ("location" + n).c_str(), (pszName + n).c_str());
        store.WriteProfileString("Locations", ("longitude" + n).c_str(), "-15.9667");
        store.WriteProfileString("Locations", ("latitude" + n).c_str(), "45.8000");
        store.WriteProfileString("Locations", ("timezone" + n).c_str(), "1.0");
        store.WriteProfileInt("Locations", ("DLSID" + n).c_str(), 2);
    }
    store.WriteProfileInt("Locations", "DateFormat", 1);
    store.WriteProfileInt("Locations", "datasaved", 1);
}

class CProfileBatchTest : public SettingsFileFixture {};

} // namespace

TEST_F(CProfileBatchTest, ABatchIsOneChangeOfTheFileAndIsSeenAtOnce)
{
    CProfileStore store(m_file);
    ASSERT_TRUE(store.WriteProfileInt("Config", "Language", 1031));
    CSettingsReplacements replaced(m_file);
    {
        const CProfileBatch batch(store);
        WriteLocations(store, "Place ");
        {
            const CProfileBatch inner(store);
            EXPECT_TRUE(store.WriteProfileString("Locations", "location0", "Zagreb"));
        }
        // This process sees the values at once; the file gets them when the outer batch ends.
        EXPECT_EQ(store.GetProfileString("Locations", "location0"), "Zagreb");
        EXPECT_EQ(store.GetProfileString("Locations", "location23"), "Place 23");
        EXPECT_EQ(CProfileStore(m_file).GetProfileString("Locations", "location0", "none"), "none");
        // Another thread's write is neither held back by the batch nor takes half of it along.
        std::thread([&] { EXPECT_TRUE(store.WriteProfileInt("Update", "Status", 1)); }).join();
        CProfileStore fresh(m_file);
        EXPECT_EQ(fresh.GetProfileInt("Update", "Status", 0), 1u);
        EXPECT_EQ(fresh.GetProfileString("Locations", "location23", "none"), "none");
    }
    EXPECT_EQ(replaced.Count(), 2);
    EXPECT_FALSE(store.HasPendingWrites());
    CProfileStore check(m_file);
    EXPECT_EQ(check.GetProfileString("Locations", "location0"), "Zagreb");
    EXPECT_EQ(check.GetProfileString("Locations", "location23"), "Place 23");
    EXPECT_EQ(check.GetProfileInt("Locations", "datasaved", 0), 1u);
    EXPECT_EQ(check.GetProfileInt("Config", "Language", 0), 1031u);
}

TEST_F(CProfileBatchTest, WithTheLockHeldABatchWaitsOnceAndIsWrittenWholeOnceFree)
{
    CProfileStore store(m_file);
    ASSERT_TRUE(store.WriteProfileInt("Config", "Language", 1031));
    CSettingsLockHolder other(m_file);
    ASSERT_TRUE(other.IsHeld());
    testing::internal::CaptureStderr();
    {
        // The whole batch is the store's one bounded try, on any thread.
        CSettingsLockTries tries(store);
        {
            const CProfileBatch batch(store);
            WriteLocations(store, "Place ");
        }
        EXPECT_EQ(tries.Made(), (std::vector<CSettingsLockTries::LockTry>{{CProfileStore::kLockWait, true}}));
        EXPECT_LT(tries.Lasted(), kLockStepHangDeadline) << tries.Lasted().count() << " ms";
    }
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(store.HasPendingWrites());
    EXPECT_EQ(store.GetProfileString("Locations", "location6"), "Place 6");
    EXPECT_EQ(CProfileStore(m_file).GetProfileString("Locations", "location6", "none"), "none");

    other.AppendToSettings("[Other]\nKept=7\n");
    other.Release();
    CSettingsReplacements replaced(m_file);
    EXPECT_TRUE(store.WritePending(0ms));
    EXPECT_EQ(replaced.Count(), 1);
    CProfileStore check(m_file);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(check.GetProfileString("Locations", ("location" + std::to_string(i)).c_str()),
                  ("Place " + std::to_string(i)).c_str());
    EXPECT_EQ(check.GetProfileInt("Locations", "datasaved", 0), 1u);
    EXPECT_EQ(check.GetProfileInt("Other", "Kept", 0), 7u);
    EXPECT_EQ(check.GetProfileInt("Config", "Language", 0), 1031u);
}

TEST_F(CProfileBatchTest, AValueTheUserLeftAloneGivesWayToAnotherProgramsNewerOne)
{
    // As a dialog does: it reads its values, the user changes two, OK writes them all back in one
    // batch. Between the read and the write another program may rewrite the file: then what the user
    // changed is written, and what the user left alone keeps the other program's value (an entry
    // it removed is written again, beside the values written with it).
    constexpr char kBefore[] = "[Preferences]\nSTARCOLOR=1\nEQUGRID=1\nSHOWCONST=0\n";
    struct Case {
        const char* pszName;
        const char* pszOthers; // what the other program writes, null: nothing
        bool bLockHeldAcrossOk;
        const char* pszAfter;
    };
    constexpr char kOthers[] = "[Preferences]\nSTARCOLOR=7\nEQUGRID=5\nSHOWCONST=0\n\n[Other]\nKept=7\n";
    constexpr char kOthersAfter[] =
        "[Preferences]\nSTARCOLOR=7\nEQUGRID=0\nSHOWCONST=0\nCOLOURS=3\n\n[Other]\nKept=7\n";
    const Case cases[] = {
        {"no other writer", nullptr, false, "[Preferences]\nSTARCOLOR=1\nEQUGRID=0\nSHOWCONST=0\nCOLOURS=3\n"},
        {"another writer, lock free at OK", kOthers, false, kOthersAfter},
        {"another writer holding the lock across OK", kOthers, true, kOthersAfter},
        {"another writer removing a value", "[Preferences]\nSTARCOLOR=7\nEQUGRID=5\n", true,
         "[Preferences]\nSTARCOLOR=7\nEQUGRID=0\nCOLOURS=3\nSHOWCONST=0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_TRUE(WriteFileAtomically(m_file.c_str(), kBefore));
        CProfileStore store(m_file);
        std::map<std::string, int> shown;
        for (const char* pszEntry : {"STARCOLOR", "EQUGRID", "SHOWCONST", "COLOURS"})
            shown[pszEntry] = static_cast<int>(store.GetProfileInt("Preferences", pszEntry, 0));
        {
            CSettingsLockHolder other(m_file);
            ASSERT_TRUE(other.IsHeld());
            if (c.pszOthers) {
                ASSERT_TRUE(WriteFileAtomically(m_file.c_str(), c.pszOthers));
            }
            if (!c.bLockHeldAcrossOk)
                other.Release();
            shown["EQUGRID"] = 0;
            shown["COLOURS"] = 3;
            testing::internal::CaptureStderr();
            {
                const CProfileBatch batch(store);
                for (const auto& [strEntry, nValue] : shown)
                    store.WriteProfileInt("Preferences", strEntry.c_str(), nValue);
            }
            testing::internal::GetCapturedStderr();
            EXPECT_EQ(store.GetProfileInt("Preferences", "STARCOLOR", 0), c.pszOthers ? 7u : 1u);
            EXPECT_EQ(store.GetProfileInt("Preferences", "EQUGRID", 9), 0u);
        }
        EXPECT_TRUE(store.WritePending(0ms));
        EXPECT_EQ(ReadFile(m_file), c.pszAfter);
    }
}
