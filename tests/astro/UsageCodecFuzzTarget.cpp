// The fuzz target of the usage text decoder: any bytes as a usage text. Built as a libFuzzer
// program with KP_FUZZ=ON (clang); the test below runs a fixed set of mutations in every run.

#include "astro/CUsageCodec.h"
#include "astro/CUsageRecord.h"

#include "tests/common/FuzzMutations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_~";

bool SameNumbers(const CUsageRecord& a, const CUsageRecord& b)
{
    return a.m_strInstallId == b.m_strInstallId && a.m_nDataVersion == b.m_nDataVersion &&
           a.m_nStartCount == b.m_nStartCount && a.m_nHelioSeconds == b.m_nHelioSeconds &&
           a.m_nGeoSeconds == b.m_nGeoSeconds && a.m_nHoriSeconds == b.m_nHoriSeconds;
}

// A rejected text leaves the record as it was; an accepted one gives numbers in their fields'
// ranges, and its re-encoding is a full 22-digit text that decodes to the same record.
bool CheckOne(const std::string& text)
{
    static CUsageCodec codec;
    CUsageRecord record;
    record.m_strInstallId = "kept";
    record.m_nStartCount = -5;
    record.m_nHelioSeconds = -6;
    codec.Decode(CString(text), record);

    const bool bWellFormed = text.size() >= 17 && text.size() <= 22 &&
                             text.find_first_not_of(kDigits) == std::string::npos;
    if (!bWellFormed)
        return record.m_bValid == 0 && record.m_strInstallId == "kept" && record.m_nStartCount == -5 &&
               record.m_nHelioSeconds == -6;
    if (record.m_bValid != 1 || record.m_strInstallId != CString(text.substr(0, 6)) ||
        record.m_strInstallDate != CString(text.substr(0, 4)))
        return false;
    const auto inRange = [](int v, int hi) { return v >= 0 && v <= hi; };
    if (!inRange(record.m_nDataVersion, 4095) || !inRange(record.m_nStartCount, CUsageCodec::kMaxStartCount) ||
        !inRange(record.m_nHelioSeconds, CUsageCodec::kMaxModeSeconds) ||
        !inRange(record.m_nGeoSeconds, CUsageCodec::kMaxModeSeconds) ||
        !inRange(record.m_nHoriSeconds, CUsageCodec::kMaxModeSeconds))
        return false;

    CUsageRecord encoded = record;
    codec.Encode(encoded);
    if (encoded.m_strText.GetLength() != 22 || encoded.m_nTextLength != 22)
        return false;
    CUsageRecord again;
    codec.Decode(encoded.m_strText, again);
    return again.m_bValid == 1 && SameNumbers(record, again);
}

} // namespace

// test_astro links both astro fuzz targets, so there the entry takes a name of its own.
#ifndef KP_FUZZ_PROGRAM
#define LLVMFuzzerTestOneInput UsageCodecFuzzEntry
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!CheckOne(std::string(reinterpret_cast<const char*>(data), size)))
        __builtin_trap();
    return 0;
}

TEST(UsageCodec, SurvivesMutatedTexts)
{
    CUsageCodec codec;
    CUsageRecord seedRecord;
    seedRecord.m_strInstallId = "A1b2_~";
    seedRecord.m_nDataVersion = 7;
    seedRecord.m_nStartCount = 123;
    seedRecord.m_nHelioSeconds = 3600;
    seedRecord.m_nGeoSeconds = 2621439;
    seedRecord.m_nHoriSeconds = 10;
    codec.Encode(seedRecord);
    const std::string seed(seedRecord.m_strText.View());
    ASSERT_EQ(seed.size(), 22u);
    ASSERT_TRUE(CheckOne(seed));

    const std::string alphabet = std::string(kDigits) + "~_ !/\x7F\xC3\xA4" + std::string(1, '\0');
    ForEachMutation(seed, alphabet, 2500, [](const std::string& text, int round) {
        const bool survived = CheckOne(text);
        EXPECT_TRUE(survived) << "round " << round << ": " << testing::PrintToString(text);
        return survived;
    });
}
