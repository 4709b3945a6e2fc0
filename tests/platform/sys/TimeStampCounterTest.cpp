/*
 * Measures the time stamp counter against the steady clock over a short sleep and checks that the
 * rate is believable.
 */
#include "platform/sys/TimeStampCounter.h"
#include "platform/sys/WinThreads.h"

#include <gtest/gtest.h>

#include <chrono>

TEST(TimeStampCounterTest, AdvancesAtAPlausibleRateWithoutFaulting)
{
    // The clock is read outside both counter readings, so dSeconds is slightly long and the rate
    // errs low.
    const auto t0 = std::chrono::steady_clock::now();
    const ULONGLONG n0 = KpReadTimeStampCounter();
    Sleep(20);
    const ULONGLONG n1 = KpReadTimeStampCounter();
    const double dSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_GT(n1, n0);
    // A cycle counter runs between 10 MHz and 10 GHz; the clock fallback at exactly 1 GHz.
    const double dRate = static_cast<double>(n1 - n0) / dSeconds;
    if (KpIsCycleCounter()) {
        EXPECT_GT(dRate, 1e7);
        EXPECT_LT(dRate, 1e10);
    } else {
        EXPECT_NEAR(1e9, dRate, 2e8);
    }
}
