// What the settings store tells of its tries for the file's lock: the seam through which tests of
// the dialogs and the first start see whether they waited for another program, without a clock.

#include "platform/sys/CProfileBatch.h"
#include "platform/sys/CProfileStore.h"
#include "platform/sys/CProfileStoreTestSeam.h"

#include "tests/common/SettingsLockHolder.h"
#include "tests/platform/sys/SettingsFileFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

class CProfileStoreLockTest : public SettingsFileFixture {};

using namespace std::chrono_literals;
using Try = CProfileStoreTestSeam::LockTry;

} // namespace

TEST_F(CProfileStoreLockTest, EachTryIsToldOnItsThreadWithTheLongestItCouldWait)
{
    CProfileStore store(m_file);
    ASSERT_TRUE(store.WriteProfileInt("Config", "Language", 1031));
    std::vector<std::pair<std::thread::id, Try>> told;
    CProfileStoreTestSeam::SetLockTryNotice(store, [&told](const Try& lockTry) {
        told.emplace_back(std::this_thread::get_id(), lockTry);
    });
    const std::thread::id self = std::this_thread::get_id();
    std::thread::id worker;
    // Each step, and the tries it makes: reads never try, a batch is one try as it ends.
    const struct {
        const char* name;
        std::function<void()> step;
        std::vector<Try> tries;
    } steps[] = {
        {"a read", [&] { store.GetProfileInt("Config", "Language", 0); }, {}},
        {"the first write while another program holds the lock",
         [&] { store.WriteProfileInt("A", "k0", 1); },
         {{CProfileStore::kLockWait, true}}},
        {"a write while it still does", [&] { store.WriteProfileInt("A", "k1", 1); }, {{0ms, true}}},
        {"a batch",
         [&] {
             const CProfileBatch batch(store);
             for (const char* entry : {"b0", "b1", "b2"})
                 store.WriteProfileInt("A", entry, 2);
         },
         {{0ms, true}}},
        {"an asked wait for what is kept", [&] { store.WritePending(20ms); }, {{20ms, true}}},
        {"a write of another thread",
         [&] {
             std::thread other([&] { store.WriteProfileInt("B", "k", 3); });
             worker = other.get_id();
             other.join();
         },
         {}},
    };
    {
        CSettingsLockHolder other(m_file);
        ASSERT_TRUE(other.IsHeld());
        testing::internal::CaptureStderr();
        for (const auto& s : steps) {
            SCOPED_TRACE(s.name);
            told.clear();
            s.step();
            std::vector<Try> onThisThread;
            for (const auto& [thread, lockTry] : told)
                if (thread == self)
                    onThisThread.push_back(lockTry);
            EXPECT_EQ(onThisThread, s.tries);
        }
        testing::internal::GetCapturedStderr();
    }
    // The other thread's try was told on that thread, and only looked, as the lock was known held.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front().first, worker);
    EXPECT_EQ(told.front().second, (Try{0ms, true}));
    // Once it is free, the kept values go with the next try, which gets the lock.
    told.clear();
    EXPECT_TRUE(store.WritePending(0ms));
    EXPECT_TRUE(store.WriteProfileInt("A", "k2", 4));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].second, (Try{0ms, false}));
    EXPECT_EQ(told[1].second, (Try{CProfileStore::kLockWait, false}));
    // Nothing is told once the notice is taken away.
    CProfileStoreTestSeam::SetLockTryNotice(store, {});
    told.clear();
    EXPECT_TRUE(store.WriteProfileInt("A", "k3", 5));
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(CProfileStore(m_file).GetProfileInt("B", "k", 0), 3u);
}
