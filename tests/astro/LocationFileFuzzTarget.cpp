// The fuzz target of the location file's record parser: any bytes as the deciphered text of
// "locdata.dat". Built as a libFuzzer program with KP_FUZZ=ON (clang); the test below runs a fixed
// set of mutations in every run.

#include "astro/CAstroEngine.h"
#include "astro/CSkyState.h"
#include "platform/core/Windows1252.h"

#include "tests/common/FuzzMutations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr int kFirstOnlineSlot = 4;
constexpr int kOnlineSlots = kLocationSlots - kFirstOnlineSlot;
// Three name parts of at most 99 bytes, each at most three UTF-8 bytes per source byte, and the
// two ", " between them.
constexpr int kLongestLocName = 3 * 99 * 3 + 4;

bool InRange(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// Records land in slots 4 on, at most 20 of them, with bounded names and in-range places; the
// slots before 4 and after the last record are left alone.
bool CheckOne(std::string_view text)
{
    static const auto sky = std::make_unique<CSkyState>();
    for (int n = 0; n < kLocationSlots; ++n) {
        sky->m_strLocName[n] = "untouched";
        sky->m_dLocLongitude[n] = 999.0;
        sky->m_nLocDlsId[n] = -7;
    }
    const int nRecords = CAstroEngine::ReadLocationRecords(text, *sky);
    if (nRecords < 0 || nRecords > kOnlineSlots)
        return false;
    for (int n = 0; n < kLocationSlots; ++n) {
        const bool bFilled = n >= kFirstOnlineSlot && n < kFirstOnlineSlot + nRecords;
        if (!bFilled) {
            if (sky->m_strLocName[n] != "untouched" || sky->m_dLocLongitude[n] != 999.0 || sky->m_nLocDlsId[n] != -7)
                return false;
            continue;
        }
        const CString& strName = sky->m_strLocName[n];
        if (strName.GetLength() < 2 || strName.GetLength() > kLongestLocName || !IsValidUtf8(strName.View()))
            return false;
        if (!InRange(sky->m_dLocLongitude[n], -180.0, 180.0) || !InRange(sky->m_dLocLatitude[n], -90.0, 90.0) ||
            !InRange(sky->m_dLocTimeZone[n], -14.0, 14.0))
            return false;
    }
    return true;
}

} // namespace

// test_astro links both astro fuzz targets, so there the entry takes a name of its own.
#ifndef KP_FUZZ_PROGRAM
#define LLVMFuzzerTestOneInput LocationFileFuzzEntry
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!CheckOne(std::string_view(reinterpret_cast<const char*>(data), size)))
        __builtin_trap();
    return 0;
}

TEST(LocationFile, SurvivesMutatedRecords)
{
    const std::string seed = "header\r\n*|17|Wien|Wien|AT||-16.3667|48.2|1|3|1|**\r\n"
                             "*|18|M\xC3\xBCnchen|M\xC3\xBCnchen|DE|Bayern|-11.58|48.14|1.0|3|0|**\r\n"
                             "*|19|Z\xFCrich|Zurich|CH||-8.55|47.37|+1|3|1|**\r\n"
                             "*|20|Quito|Quito|EC||78.5|-0.22|-5|0|1|**";
    ASSERT_TRUE(CheckOne(seed));
    auto sky = std::make_unique<CSkyState>();
    ASSERT_EQ(CAstroEngine::ReadLocationRecords(seed, *sky), 4);
    EXPECT_EQ(sky->m_strLocName[5], "M\xC3\xBCnchen, Bayern, DE");
    EXPECT_DOUBLE_EQ(sky->m_dLocLongitude[7], -78.5);

    const std::string alphabet = "*|-+.eE019 \r\n\xC3\xBC\xFC\xE2\x82\xAC\x80";
    ForEachMutation(seed, alphabet, 2500, [](const std::string& text, int round) {
        const bool survived = CheckOne(text);
        EXPECT_TRUE(survived) << "round " << round << ": " << testing::PrintToString(text);
        return survived;
    });
}

TEST(LocationFile, HoldsAtTwentyRecords)
{
    std::string text;
    for (int n = 0; n < 30; ++n)
        text += "*|1|A|A|B||1e400|-1e9|nan|3|1|**";
    ASSERT_TRUE(CheckOne(text));
    auto sky = std::make_unique<CSkyState>();
    EXPECT_EQ(CAstroEngine::ReadLocationRecords(text, *sky), 20);
}
