/*
 * Checks that the server host comes from the settings entry when that holds text, and falls back
 * to the default when the entry is missing or empty.
 */
#include "platform/sys/ServerHost.h"

#include "tests/common/UserFolderFixture.h"

#include <gtest/gtest.h>

using ServerHostTest = UserFolderFixture;

TEST_F(ServerHostTest, SettingOrDefault)
{
    // Must come before the loop, whose first case already stores the entry.
    EXPECT_STREQ(GetServerHost(), kDefaultServerHost) << "unset";
    struct Case {
        const char* name;
        const char* setting;
        const char* expected;
    };
    const Case cases[] = {
        {"empty", "", kDefaultServerHost},
        {"set", "stars.example.org", "stars.example.org"},
        {"loopback", "127.0.0.1", "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetString(kSetupSection, kServerHostEntry, c.setting);
        EXPECT_STREQ(GetServerHost(), c.expected);
    }
}
