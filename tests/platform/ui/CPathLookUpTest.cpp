// A look-up on a thread of its own gives its result, gives nothing when its work throws, and is
// given up, not waited for, when it does not answer.

#include "platform/ui/CPathLookUp.h"

#include <gtest/gtest.h>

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
