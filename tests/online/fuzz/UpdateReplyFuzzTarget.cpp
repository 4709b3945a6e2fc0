// The fuzz target of the update check's reply reader: any bytes as the server's reply. Built as a
// libFuzzer program with KP_FUZZ=ON (clang); the test below runs a fixed set of mutations in every
// run.

#include "online/CUpdateCheck.h"

#include "tests/common/FuzzMutations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

using namespace std::string_view_literals;

namespace {

// Every value read stays within what its few characters can say.
bool CheckUpdateReply(const std::string& bytes)
{
    const CUpdateReply parsed = CUpdateCheck::ParseReply(CString(bytes));
    const std::size_t version = bytes.find("Version:");
    if (parsed.m_nNewest.has_value() != (version != std::string::npos && version > 0))
        return false;
    if (parsed.m_nNewest && (*parsed.m_nNewest < -999 || *parsed.m_nNewest > 9999))
        return false;
    if (parsed.m_strCountry.GetLength() > 2 ||
        (bytes.find("Country=*") == std::string::npos && parsed.m_strCountry != "00"))
        return false;
    return parsed.m_nCampaign != 0 && parsed.m_nCampaign >= -99 && parsed.m_nCampaign <= 999;
}

} // namespace

#ifdef KP_FUZZ_PROGRAM
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!CheckUpdateReply(std::string(reinterpret_cast<const char*>(data), size)))
        __builtin_trap();
    return 0;
}
#endif

TEST(CUpdateCheckFuzz, SurvivesMutatedReplies)
{
    const std::string seed = " Version:0261\r\nCountry=*DE\r\nCampain=*042\r\n";
    ASSERT_TRUE(CheckUpdateReply(seed));
    ForEachMutation(seed, "VersionCountryCampain:=*-+09 \r\n\0\xFF"sv, 3000, [](const std::string& text, int round) {
        const bool survived = CheckUpdateReply(text);
        EXPECT_TRUE(survived) << "round " << round << ": " << testing::PrintToString(text);
        return survived;
    });
}
