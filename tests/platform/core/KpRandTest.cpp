/*
 * Checks the range, repeatability and thread behaviour of the shared random sequence. KpSRand
 * restarts that one sequence for the whole process, so each test seeds it before drawing.
 */
#include "platform/core/KpRand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>
#include <vector>

TEST(KpRand, StaysInFifteenBitsAndCoversTheRange)
{
    KpSRand(7);
    int lo = KP_RAND_MAX;
    int hi = 0;
    std::set<int> seen;
    // 200000 draws are about six for each of the 32768 possible values, enough to meet both ends.
    // The fixed seed makes the outcome the same on each run.
    for (int i = 0; i < 200000; ++i) {
        const int r = KpRand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, KP_RAND_MAX);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
        seen.insert(r);
    }
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, KP_RAND_MAX);
    EXPECT_GT(seen.size(), 30000u);
}

TEST(KpRand, SameSeedSameSequenceOtherSeedOther)
{
    auto draw = [](unsigned seed) {
        KpSRand(seed);
        std::vector<int> v;
        for (int i = 0; i < 16; ++i)
            v.push_back(KpRand());
        return v;
    };
    EXPECT_EQ(draw(1234), draw(1234));
    EXPECT_NE(draw(1234), draw(1235));
}

TEST(KpRand, ThreadsDrawFromOneSequence)
{
    // Four threads share the sequence: together they draw exactly what one thread would.
    constexpr int kEach = 5000;
    KpSRand(99);
    // A multiset ignores the order in which threads take turns but still notices a number drawn
    // twice or lost.
    std::multiset<int> single;
    for (int i = 0; i < 4 * kEach; ++i)
        single.insert(KpRand());
    KpSRand(99);
    // Sized before the threads start, so their references stay valid, and each thread writes to
    // its own vector only.
    std::vector<std::vector<int>> parts(4);
    std::vector<std::thread> threads;
    for (auto& part : parts)
        threads.emplace_back([&part] {
            for (int i = 0; i < kEach; ++i)
                part.push_back(KpRand());
        });
    for (auto& t : threads)
        t.join();
    std::multiset<int> shared;
    for (const auto& part : parts)
        shared.insert(part.begin(), part.end());
    EXPECT_EQ(shared, single);
}
