/*
 * Points the process's settings folder at a new temporary directory through an environment
 * variable, and reads files back byte for byte.
 */
#pragma once

// Tests of the settings store: each gets an empty settings folder, pointed to by KP_CONFIG_HOME,
// and the old value back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <stdlib.h>

// A file that cannot be opened reads as an empty string, so a test cannot tell it from an empty
// file.
inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SettingsFileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An array, not a pointer to a literal: mkdtemp writes the chosen name over the X's.
        char pattern[] = "/tmp/kp_profile_XXXXXX";
        m_dir = mkdtemp(pattern);
        if (const char* old = std::getenv("KP_CONFIG_HOME"))
            m_saved = old;
        setenv("KP_CONFIG_HOME", m_dir.c_str(), 1);
        m_file = m_dir + "/KovraPlanetarium.ini";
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
    std::string m_file;
    // Empty when the variable was not set, so TearDown unsets it again rather than leaving it set
    // to "".
    std::optional<std::string> m_saved;
};
