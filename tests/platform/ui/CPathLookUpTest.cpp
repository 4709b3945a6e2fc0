// A look-up on a thread of its own gives its result, gives nothing when its work throws, and is
// given up, not waited for, when it does not answer; a path asked for again while its look-up
// runs starts no other.

#include "platform/ui/CPathLookUp.h"
#include "tests/common/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>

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
