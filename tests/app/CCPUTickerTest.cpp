/*
 * Tests the tick counter against a scripted clock, so that frequency, overhead and elapsed time
 * come out as exact numbers. The fixture gives each test a fresh settings folder and a reset fake
 * machine, installs the fake as counter source, and undoes all of this afterwards. The last test
 * switches to the platform's own counter.
 */
#include "app/CCPUTicker.h"

#include "platform/sys/CProfileStore.h"
#include "platform/sys/WinThreads.h"
#include "platform/ui/CWinApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A scripted machine: the performance counter runs at 1 MHz and moves 0.1 s on every query; the
// time-stamp counter gives 2400 ticks per microsecond of that clock plus a set cost per read.
struct FakeMachine {
    static inline bool bHasCounter = true;
    static inline bool bHasPerfCounter = true;
    static inline LONGLONG nNowUs = 0;
    static inline ULONGLONG nExtraTicks = 0;
    static inline ULONGLONG nTicksPerRead = 0;
    static inline int nSleeps = 0;

    static BOOL HasCounter() { return bHasCounter; }
    static ULONGLONG ReadCounter()
    {
        // The cost is added before the value is returned, so two reads with no clock query between
        // them differ by exactly nTicksPerRead.
        nExtraTicks += nTicksPerRead;
        return static_cast<ULONGLONG>(nNowUs) * 2400 + nExtraTicks;
    }
    static BOOL QueryFrequency(LARGE_INTEGER* p)
    {
        // The frequency is filled in even when the call reports failure, so only the return value
        // tells the caller that no counter exists.
        p->QuadPart = 1000000;
        return bHasPerfCounter;
    }
    static BOOL QueryCounter(LARGE_INTEGER* p)
    {
        // Hands out the time before moving it: the first query gives 0, the second 100000.
        p->QuadPart = nNowUs;
        nNowUs += 100000;
        return TRUE;
    }
    // Only counts the calls. The fake clock stands still while the code under test sleeps.
    static void Sleep(DWORD) { ++nSleeps; }

    static void Reset()
    {
        bHasCounter = bHasPerfCounter = true;
        nNowUs = 0;
        nExtraTicks = 0;
        nTicksPerRead = 1; // so that the probe sees the counter advance
        nSleeps = 0;
    }
};
// The functions are matched by position, so their order has to follow the members of
// CounterSource.
constexpr CCPUTicker::CounterSource kFake = {FakeMachine::HasCounter, FakeMachine::ReadCounter,
                                             FakeMachine::QueryFrequency, FakeMachine::QueryCounter,
                                             FakeMachine::Sleep};

class CPUTickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char szTemplate[] = "/tmp/kp_ticker_test_XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_strFolder = szTemplate;
        // The old value is kept so that TearDown can tell a variable that was unset from one that
        // was set, and restore either state.
        const char* pszOld = std::getenv("KP_CONFIG_HOME");
        m_bHadConfig = pszOld != nullptr;
        if (m_bHadConfig)
            m_strOldConfig = pszOld;
        setenv("KP_CONFIG_HOME", m_strFolder.c_str(), 1);
        FakeMachine::Reset();
        CCPUTicker::SetCounterSource(&kFake);
    }
    void TearDown() override
    {
        CCPUTicker::SetCounterSource(nullptr);
        if (m_bHadConfig)
            setenv("KP_CONFIG_HOME", m_strOldConfig.c_str(), 1);
        else
            unsetenv("KP_CONFIG_HOME");
        std::error_code ec;
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::filesystem::remove_all(m_strFolder, ec);
    }
    static int Setting(const char* pszEntry)
    {
        // The default of -1 marks an entry that was not written, which a stored 0 could not.
        return static_cast<int>(AfxGetProfileStore().GetProfileInt("CPUSpeed", pszEntry, -1));
    }
    static void SetSetting(const char* pszEntry, int nValue)
    {
        AfxGetProfileStore().WriteProfileInt("CPUSpeed", pszEntry, nValue);
    }

    CWinApp m_app;
    std::string m_strFolder;
    bool m_bHadConfig = false;
    std::string m_strOldConfig;
};

TEST_F(CPUTickerTest, StoredFrequencyConvertsWithoutMeasuring)
{
    SetSetting("KHz", 2400000);
    SetSetting("NanoSecsDelay", 40);
    CCPUTicker ticker;
    // 2400000 KHz is 2.4e9 ticks per second, so this reading is exactly one second.
    ticker.m_nCounter = 2400000000LL;
    const LONGLONG nBefore = FakeMachine::nNowUs;
    EXPECT_DOUBLE_EQ(1.0, ticker.GetSeconds());
    EXPECT_EQ(nBefore, FakeMachine::nNowUs); // no performance-counter query: nothing measured
    // Half a second is 500000 microseconds, and the stored delay of 40 ns takes off 0.04. A gap of
    // 1e-8 s is only 10 ns, less than that delay, so the next check expects 0 rather than a
    // negative value.
    EXPECT_NEAR(499999.96, CCPUTicker::ElapsedMicroseconds(1.0, 0.5), 1e-6);
    // Closer together than one read's cost, or the wrong way round: never below 0.
    EXPECT_EQ(0.0, CCPUTicker::ElapsedMicroseconds(1.00000001, 1.0));
    EXPECT_EQ(0.0, CCPUTicker::ElapsedMicroseconds(0.5, 1.0));
}

TEST_F(CPUTickerTest, SteadyCounterEndsTheMeasurementAfterOneFurtherPassAndStoresIt)
{
    CCPUTicker ticker;
    ASSERT_EQ(1, ticker.HasTimeStampCounter());
    // Set only after the constructor has probed, because the probe needs a counter that advances.
    // With free reads the measured frequency is exact: 2400 ticks per microsecond give 2.4e9.
    FakeMachine::nTicksPerRead = 0;
    double dFrequency = 0.0;
    double dTolerance = 0.0;
    ASSERT_EQ(1, CCPUTicker::MeasureFrequency(dFrequency, dTolerance, 1000, 20));
    EXPECT_DOUBLE_EQ(2.4e9, dFrequency);
    EXPECT_EQ(0.0, dTolerance);
    // Ten queries per second of the fake clock, two passes, one query each to set the deadline.
    EXPECT_EQ(2 * 11 * 100000, FakeMachine::nNowUs);

    ticker.m_nCounter = 4800000000LL;
    // No frequency is stored yet, so this first conversion measures it, saves it and calibrates
    // the overhead: 4.8e9 / 2.4e9 = 2 seconds.
    EXPECT_DOUBLE_EQ(2.0, ticker.GetSeconds());
    EXPECT_EQ(2400000, Setting("KHz"));
    EXPECT_EQ(3, FakeMachine::nSleeps); // the overhead's waits
    EXPECT_EQ(0, Setting("NanoSecsDelay"));
}

TEST_F(CPUTickerTest, OverheadIsTheMeanOfFivePairsInNanoseconds)
{
    SetSetting("KHz", 2400000);
    CCPUTicker ticker;
    // Each pair of reads lies 120 ticks apart, and 120 / 2400 = 0.05 microseconds, so the mean is
    // 50 ns.
    FakeMachine::nTicksPerRead = 120; // 0.05 microseconds at 2.4 GHz
    CCPUTicker::CalibrateOverhead();
    EXPECT_EQ(50, Setting("NanoSecsDelay"));
    EXPECT_EQ(50.0, CCPUTicker::m_dOverheadNs);
}

TEST_F(CPUTickerTest, WithoutACounterOrPerformanceCounterEveryResultIsZero)
{
    struct Row {
        const char* name;
        bool bCounter;
        bool bPerfCounter;
    };
    const Row rows[] = {{"no time-stamp counter", false, true}, {"no performance counter", true, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Reset turns both flags on, so it has to come before the row's own values.
        FakeMachine::Reset();
        FakeMachine::bHasCounter = row.bCounter;
        FakeMachine::bHasPerfCounter = row.bPerfCounter;
        // Installed again for each row, since a probe result is otherwise kept and the second row
        // would still see no time-stamp counter.
        CCPUTicker::SetCounterSource(&kFake);
        CCPUTicker ticker;
        ticker.ReadCounter();
        EXPECT_EQ(row.bCounter ? 1 : 0, ticker.HasTimeStampCounter());
        // With the clock still at 0, the reading is nonzero only through the cost per read that
        // Reset sets to 1.
        EXPECT_EQ(row.bCounter, ticker.m_nCounter != 0);
        EXPECT_EQ(0.0, ticker.GetSeconds());
        // A failed measurement must leave neither a calibrated state nor a stored frequency
        // behind.
        EXPECT_EQ(0, CCPUTicker::m_bCalibrated);
        EXPECT_EQ(-1, Setting("KHz"));
    }
}

TEST_F(CPUTickerTest, OnlyTheFirstConstructionProbesAndCopiesKeepTheReading)
{
    CCPUTicker first;
    EXPECT_EQ(1, CCPUTicker::m_bProbed);
    // The machine loses its counter after the first probe. The second object must still report it,
    // which shows that the result is shared and not probed again.
    FakeMachine::bHasCounter = false;
    CCPUTicker second;
    EXPECT_EQ(1, second.HasTimeStampCounter());
    second.ReadCounter();
    const CCPUTicker copy(second);
    EXPECT_EQ(second.m_nCounter, copy.m_nCounter);
    EXPECT_STREQ("CCPUTicker", copy.GetRuntimeClass()->m_lpszClassName);
    // This system offers no kernel module by that name, so it does not count as NT.
    EXPECT_EQ(0, CCPUTicker::IsNtPlatform());
}

TEST_F(CPUTickerTest, PlatformCounterAdvancesAndConvertsWithAStoredFrequency)
{
    CCPUTicker::SetCounterSource(nullptr);
    // The stored value spares a real measurement and need not match the machine, since the checks
    // compare only the order of the readings.
    SetSetting("KHz", 1000000);
    CCPUTicker a;
    CCPUTicker b;
    ASSERT_EQ(1, a.HasTimeStampCounter());
    a.ReadCounter();
    // This is the platform's Sleep, not the fake's, so real time passes between the readings.
    Sleep(5);
    b.ReadCounter();
    EXPECT_GT(b.m_nCounter, a.m_nCounter);
    EXPECT_GT(b.GetSeconds(), a.GetSeconds());
}

} // namespace
