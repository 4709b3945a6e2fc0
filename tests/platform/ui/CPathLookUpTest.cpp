// A look-up on a thread of its own gives its result, gives nothing when its work throws, and is
// given up, not waited for, when it does not answer; a path asked for again while its look-up
// runs starts no other; and look-ups left behind never cost another its turn.

#include "platform/ui/CPathLookUp.h"
#include "tests/common/WaitFor.h"
#include "tests/platform/ui/PathLookUpFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace path_lookup_test;

TEST(CPathLookUpTest, ALookUpAnswersWithItsResultOrNothing)
{
    EXPECT_EQ(AfxLookUp<int>([] { return 7; }), 7);

    // A work that throws has answered nothing, and the program goes on.
    EXPECT_EQ(AfxLookUp<int>([]() -> int { throw std::runtime_error("no such user"); }), std::nullopt);

    // A work held until the wait has given it up: nothing, and the wait returns.
    auto pRelease = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = pRelease->get_future().share();
    EXPECT_EQ(AfxLookUp<int>([released] {
                  released.wait();
                  return 1;
              }),
              std::nullopt);
    pRelease->set_value();
}

TEST(CPathLookUpTest, APathAskedAgainWhileItsLookUpRunsStartsNoOtherThread)
{
    // The first look-up of a path held, as one on a mount that stopped answering is.
    auto pRelease = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = pRelease->get_future().share();
    // Those of the tests before have returned (the deadline is only for one that never does).
    ASSERT_TRUE(WaitFor([] { return CPathLookUp::Running() == 0; })) << "a look-up never returned";
    const CPathLookUp first([released] { released.wait(); }, "/mnt/share/folder");
    ASSERT_EQ(CPathLookUp::Running(), 1);

    struct Row {
        const char* name;
        const char* key;
        bool bStarts;
    };
    const Row rows[] = {
        {"the same path", "/mnt/share/folder", false},
        {"another path", "/mnt/share/other", true},
        {"no path named", "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto pRan = std::make_shared<std::atomic<bool>>(false);
        const CPathLookUp again([pRan] { *pRan = true; }, row.key);
        EXPECT_EQ(again.Wait(), row.bStarts);
        EXPECT_EQ(pRan->load(), row.bStarts);
        EXPECT_EQ(again.IsOverdue(), !row.bStarts) << "a look-up not started is not told at once";
    }
    EXPECT_EQ(CPathLookUp::Running(), 1);

    // Once the first has returned, the path is looked up again.
    pRelease->set_value();
    ASSERT_TRUE(first.Wait());
    EXPECT_EQ(AfxLookUp<int>([] { return 3; }, "/mnt/share/folder"), 3);
}

TEST(CPathLookUpTest, LookUpsLeftBehindNeverCostAHealthyOneItsTurn)
{
    ASSERT_TRUE(WaitFor([] { return CPathLookUp::Running() == 0; })) << "a look-up never returned";
    struct Row {
        const char* name;
        int nHeld;      // look-ups held, as on a mount that stopped answering
        bool bGivenUp;  // and given up by their callers before the healthy one is asked
    };
    const Row rows[] = {
        {"40 left behind, more than run at once", 40, true},
        {"as many as run at once, not yet given up", kAfxLookUpsAtOnce, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CSteppedClock clock;
        CHeldLookUps held("/mnt/dead/");
        std::vector<std::unique_ptr<CPathLookUp>> stuck;
        for (int i = 0; i < row.nHeld; ++i) {
            stuck.push_back(std::make_unique<CPathLookUp>([] {}, "/mnt/dead/" + std::to_string(i)));
            if (row.bGivenUp && stuck.back()->IsOverdue())
                break; // not started: the healthy one below shows it
            if (row.bGivenUp && i % 8 == 7)
                clock.Step(2 * kAfxLookUpAnswer); // the user asked again after each "does not answer"
        }
        // Asked a little after them: given up after them too.
        clock.Step(row.bGivenUp ? 2 * kAfxLookUpAnswer : kAfxLookUpAnswer * 3 / 5);

        auto pRan = std::make_shared<std::atomic<bool>>(false);
        const CPathLookUp healthy([pRan] { *pRan = true; }, "/home/user/ok.pdf");
        if (!row.bGivenUp) {
            // Its turn comes once those running are given up; until then it waits, not refused.
            EXPECT_FALSE(healthy.IsOverdue()) << "refused while its turn was to come";
            EXPECT_FALSE(healthy.IsAnswered()) << "more ran at once than may";
            clock.Step(kAfxLookUpAnswer * 3 / 5);
        }
        EXPECT_TRUE(WaitFor([&] { return healthy.IsAnswered() || healthy.IsOverdue(); }));
        EXPECT_TRUE(healthy.IsAnswered()) << "a healthy path was not looked up";
        EXPECT_TRUE(pRan->load());
        held.Release();
        ASSERT_TRUE(WaitFor([] { return CPathLookUp::Running() == 0; })) << "a look-up never returned";
    }
}
