#pragma once

// A fixture that gives each test its own settings file and data folder (environment variables
// KP_CONFIG_HOME and KP_DATA_HOME point into a fresh temporary folder, restored afterwards) and a
// loopback HTTP server that the online settings point at.

#include "TestHttpServer.h"

#include "online/OnlineSettings.h"
#include "online/OnlineWorkers.h"
#include "platform/sys/CProfileStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

class OnlineTestEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = std::filesystem::temp_directory_path() /
                 ("kp-online-" + std::to_string(::getpid()) + "-" + std::to_string(++s_nCounter));
        std::filesystem::create_directories(m_root / "config");
        std::filesystem::create_directories(m_root / "data");
        Save("KP_CONFIG_HOME", m_savedConfig);
        Save("KP_DATA_HOME", m_savedData);
        ::setenv("KP_CONFIG_HOME", (m_root / "config").c_str(), 1);
        ::setenv("KP_DATA_HOME", (m_root / "data").c_str(), 1);
        AfxGetProfileStore().WriteProfileString(kOnlineSection, kServerHostEntry, "127.0.0.1");
        AfxGetProfileStore().WriteProfileInt(kOnlineSection, kServerPortEntry, m_server.Port());
    }

    void TearDown() override
    {
        // Every worker a test started is joined before its server and folders go.
        StopOnlineWorkers();
        Restore("KP_CONFIG_HOME", m_savedConfig);
        Restore("KP_DATA_HOME", m_savedData);
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    std::filesystem::path DataFile(const char* name) const { return m_root / "data" / name; }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    CProfileStore& Profile() { return AfxGetProfileStore(); }

    CTestHttpServer m_server;
    std::filesystem::path m_root;

private:
    static void Save(const char* name, std::optional<std::string>& slot)
    {
        const char* v = std::getenv(name);
        slot = v ? std::optional<std::string>(v) : std::nullopt;
    }
    static void Restore(const char* name, const std::optional<std::string>& slot)
    {
        if (slot)
            ::setenv(name, slot->c_str(), 1);
        else
            ::unsetenv(name);
    }

    inline static int s_nCounter = 0;
    std::optional<std::string> m_savedConfig;
    std::optional<std::string> m_savedData;
};
