/*
 * Redirects two environment variables to a new folder around each test and offers shortcuts to the
 * shared profile store. SetUp records each variable before overwriting it; TearDown puts both back
 * from those records and then deletes the folder. A derived fixture that overrides either method
 * must call this one too.
 */
#pragma once

// A fixture for tests that read or write the settings and the per-user data folder: each test gets
// a fresh folder that KP_CONFIG_HOME and KP_DATA_HOME both point to, and the old values back.

#include "platform/core/CString.h"
#include "platform/sys/CProfileStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class UserFolderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char szTemplate[] = "/tmp/kp_user_folder_XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_strFolder = szTemplate;
        for (Saved& saved : m_saved) {
            const char* pszOld = std::getenv(saved.pszName);
            // A variable set to an empty string counts as had; only an unset one is removed again
            // in TearDown.
            saved.bHad = pszOld != nullptr;
            if (pszOld)
                saved.strValue = pszOld;
            setenv(saved.pszName, m_strFolder.c_str(), 1);
        }
    }

    void TearDown() override
    {
        for (const Saved& saved : m_saved) {
            if (saved.bHad)
                setenv(saved.pszName, saved.strValue.c_str(), 1);
            else
                unsetenv(saved.pszName);
        }
        std::error_code ec;
        // With the error code, a failed removal neither throws nor fails the test.
        std::filesystem::remove_all(m_strFolder, ec);
    }

    static void SetString(const char* pszSection, const char* pszEntry, const char* pszValue)
    {
        AfxGetProfileStore().WriteProfileString(pszSection, pszEntry, pszValue);
    }
    static void SetInt(const char* pszSection, const char* pszEntry, int nValue)
    {
        AfxGetProfileStore().WriteProfileInt(pszSection, pszEntry, nValue);
    }
    static CString GetString(const char* pszSection, const char* pszEntry)
    {
        return AfxGetProfileStore().GetProfileString(pszSection, pszEntry, "");
    }
    static int GetInt(const char* pszSection, const char* pszEntry, int nDefault = -12345)
    {
        return static_cast<int>(AfxGetProfileStore().GetProfileInt(pszSection, pszEntry, nDefault));
    }

    std::string m_strFolder;

private:
    struct Saved {
        const char* pszName;
        bool bHad = false;
        std::string strValue;
    };
    // SetUp and TearDown both loop over this table, so another variable needs only a row and a
    // larger bound.
    Saved m_saved[2] = {{"KP_DATA_HOME", false, {}}, {"KP_CONFIG_HOME", false, {}}};
};
