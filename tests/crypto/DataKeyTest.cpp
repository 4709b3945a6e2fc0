/*
 * Checks which text GetDataKey returns, the default or the profile string Setup/DataKey when that
 * is not empty, and that this text works as a Blowfish key. The fixture sets KP_CONFIG_HOME to an
 * empty folder before each test body runs, so a setting written by one test cannot change the
 * answer in another.
 */
#include "crypto/DataKey.h"

#include "crypto/CBlowfishCipher.h"
#include "platform/sys/CProfileStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {
// Points the settings store at a folder of the test's own and restores the environment after.
class DataKeyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Copied into a string because the setenv below may invalidate the pointer. The optional
        // keeps "unset" apart from "set to empty", which TearDown restores differently.
        if (const char* old = std::getenv("KP_CONFIG_HOME"))
            m_oldHome = old;
        m_dir = std::filesystem::temp_directory_path() /
                ("kp_datakey_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder of the same name, with settings in it.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        setenv("KP_CONFIG_HOME", m_dir.c_str(), 1);
    }

    void TearDown() override
    {
        if (m_oldHome)
            setenv("KP_CONFIG_HOME", m_oldHome->c_str(), 1);
        else
            unsetenv("KP_CONFIG_HOME");
        std::filesystem::remove_all(m_dir);
    }

    std::filesystem::path m_dir;
    std::optional<std::string> m_oldHome;
};
} // namespace

TEST_F(DataKeyTest, DefaultIsTheKeyExistingFilesUse)
{
    EXPECT_EQ(std::string(GetDataKey()), "Rq!9wL#t2Vb%z");
    EXPECT_EQ(GetDataKey().GetLength(), 13);
}

TEST_F(DataKeyTest, SettingOverridesAndEmptyFallsBack)
{
    AfxGetProfileStore().WriteProfileString("Setup", "DataKey", "another key");
    EXPECT_EQ(std::string(GetDataKey()), "another key");
    // The lower-case names must reach the entry written above; otherwise "another key" would
    // remain and the last check would fail.
    AfxGetProfileStore().WriteProfileString("setup", "datakey", "");
    EXPECT_EQ(std::string(GetDataKey()), "Rq!9wL#t2Vb%z");
}

// What one user enciphers with the data key another deciphers.
TEST_F(DataKeyTest, KeysACipher)
{
    const CString key = GetDataKey();
    CBlowfishCipher writer(static_cast<LPCTSTR>(key), DWORD(key.GetLength()), CipherBlock(0, 0));
    const CString hex = writer.EncryptToHex("user@example.org", 40);
    CBlowfishCipher reader(static_cast<LPCTSTR>(key), DWORD(key.GetLength()), CipherBlock(0, 0));
    CString text;
    EXPECT_TRUE(reader.DecryptFromHex(hex, 40, text));
    EXPECT_EQ(std::string(text), "user@example.org");
}
