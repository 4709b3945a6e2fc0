// The fuzz target of the settings file parser: any bytes as a settings file. Built as a libFuzzer
// program with KP_FUZZ=ON (clang); the test below runs a fixed set of mutations in every run.

#include "platform/sys/ProfileFormat.h"

#include "tests/common/FuzzMutations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

bool SameData(const ProfileData& a, const ProfileData& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].m_strName != b[i].m_strName || a[i].m_entries.size() != b[i].m_entries.size())
            return false;
        for (std::size_t k = 0; k < a[i].m_entries.size(); ++k) {
            const ProfileEntry& x = a[i].m_entries[k];
            const ProfileEntry& y = b[i].m_entries[k];
            if (x.m_strName != y.m_strName || x.m_strValue != y.m_strValue || x.m_bBinary != y.m_bBinary)
                return false;
        }
    }
    return true;
}

// Whatever parses must survive being written and read again unchanged.
bool CheckOne(const std::string& text)
{
    ProfileData data;
    int line = 0;
    if (!ParseProfile(text, data, line))
        return line >= 1 && data.empty();
    ProfileData again;
    return ParseProfile(SerializeProfile(data), again, line) && SameData(data, again);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!CheckOne(std::string(reinterpret_cast<const char*>(data), size)))
        __builtin_trap();
    return 0;
}

TEST(ProfileFormat, SurvivesMutatedFiles)
{
    const std::string seed = "; settings\n[Preferences]\nMAGLIMIT=5\n[Locations]\nlocation0=\"Wien, \\\"Ö\\\"\\n\"\n"
                             "longitude0=-16.3667\n[Settings]\nvar10=hex:0A0BFF\n[ a\\x3Db ]\n x\\x20 = \" y \"\n";
    ASSERT_TRUE(CheckOne(seed));
    const std::string alphabet = "[]=\"\\x;#\n\r\t hex:0aF\xC3\xA4\xFF";
    ForEachMutation(seed, alphabet, 3000, [](const std::string& text, int round) {
        const bool survived = CheckOne(text);
        EXPECT_TRUE(survived) << "round " << round << ": " << testing::PrintToString(text);
        return survived;
    });
}
