#include "platform/sys/ServerHost.h"

#include "platform/sys/CProfileStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// An empty settings folder for the test, and the old one back after it.
class ServerHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kp_server_host_XXXXXX";
        m_dir = mkdtemp(pattern);
        if (const char* old = std::getenv("KP_CONFIG_HOME"))
            m_saved = old;
        setenv("KP_CONFIG_HOME", m_dir.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_saved)
            setenv("KP_CONFIG_HOME", m_saved->c_str(), 1);
        else
            unsetenv("KP_CONFIG_HOME");
        std::filesystem::remove_all(m_dir);
    }

    std::string m_dir;
    std::optional<std::string> m_saved;
};

} // namespace

TEST_F(ServerHostTest, SettingOrDefault)
{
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
        AfxGetProfileStore().WriteProfileString(kSetupSection, kServerHostEntry, c.setting);
        EXPECT_STREQ(GetServerHost(), c.expected);
    }
}
