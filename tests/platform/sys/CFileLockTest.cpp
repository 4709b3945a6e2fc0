#include "platform/sys/CFileLock.h"

#include "tests/common/SettingsLockHolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <stdlib.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class CFileLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kp_file_lock_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_file = m_dir + "/KovraPlanetarium.ini";
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string m_dir;
    std::string m_file;
};

} // namespace

TEST_F(CFileLockTest, ThreadsOfOneProcessTakeTurnsInsteadOfTimingOut)
{
    // The other thread holds the lock far longer than this one would wait for another program,
    // and names the file another way: the lock is still the same, and it is waited for.
    std::atomic<bool> held{false};
    std::atomic<bool> releasing{false};
    std::thread holder([&] {
        const CFileLock lock(m_file);
        EXPECT_TRUE(lock.IsLocked());
        held = true;
        std::this_thread::sleep_for(300ms);
        releasing = true;
    });
    while (!held)
        std::this_thread::yield();
    const CFileLock lock(m_dir + "/./KovraPlanetarium.ini", 20ms);
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_FALSE(lock.TimedOut());
    EXPECT_TRUE(releasing) << "both threads held the lock at once";
    holder.join();
}

TEST_F(CFileLockTest, AnotherProcessIsWaitedForAtMostTheGivenTime)
{
    CSettingsLockHolder other(m_file);
    ASSERT_TRUE(other.IsHeld());
    for (const auto wait : {0ms, 150ms}) {
        SCOPED_TRACE(wait.count());
        const auto started = Clock::now();
        const CFileLock lock(m_file, wait);
        const auto took = Clock::now() - started;
        EXPECT_FALSE(lock.IsLocked());
        EXPECT_TRUE(lock.TimedOut());
        EXPECT_GE(took, wait);
        // Far above the given time: reached only by a wait for the other program (minutes).
        EXPECT_LT(took, 10 * wait + 5s);
    }
    other.Release();
    // Released by the other program, and by this process after each use.
    for (int i = 0; i < 2; ++i) {
        const CFileLock lock(m_file, 0ms);
        EXPECT_TRUE(lock.IsLocked());
    }
}
