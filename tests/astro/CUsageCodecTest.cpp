/*
 * Checks a codec that writes a usage record as text in base 64 and reads it back. Encode places
 * the six-character install id first, then 13 packed digits and three check digits, 22 characters
 * in all. The packed part holds the data version and start count in two digits each and three
 * times in three digits each, so a field of the wrong width would shift those after it. Decode
 * reads by position and marks in m_bValid whether it accepted the text.
 */
#include "astro/CUsageCodec.h"

#include <gtest/gtest.h>

#include <ctime>
#include <random>

namespace {

class CUsageCodecTest : public ::testing::Test {
protected:
    // The text of a run of digit values.
    CString Digits(std::initializer_list<int> values)
    {
        CString s;
        for (int v : values)
            s += codec.DigitChar(v);
        return s;
    }
    CUsageCodec codec;
};

TEST_F(CUsageCodecTest, NumberTextPadsAndNeverCuts)
{
    struct Case {
        const char* name;
        int value;
        int width;
        CString expected;
    };
    // The width is a minimum: 4096 is 1 * 64 * 64 and keeps its three digits even when two are
    // asked for. Four digits end at 64^4 - 1 = 16777215, and the next number comes out as zeros.
    const Case cases[] = {
        {"zero", 0, 3, Digits({0, 0, 0})},
        {"63 in two", 63, 2, Digits({0, 63})},
        {"64 in two", 64, 2, Digits({1, 0})},
        {"4095 in three", 4095, 3, Digits({0, 63, 63})},
        {"4096 in three", 4096, 3, Digits({1, 0, 0})},
        {"4096 wider than two", 4096, 2, Digits({1, 0, 0})},
        {"262143 in four", 262143, 4, Digits({0, 63, 63, 63})},
        {"262144 in four", 262144, 4, Digits({1, 0, 0, 0})},
        {"largest", 16777215, 4, Digits({63, 63, 63, 63})},
        {"2^24 has no digits", 16777216, 4, Digits({0, 0, 0, 0})},
        {"negative counts as zero", -5, 2, Digits({0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codec.NumberText(c.value, c.width), c.expected);
    }
}

TEST_F(CUsageCodecTest, DigitsAreDistinctPrintableAndRoundTrip)
{
    for (int v = 0; v < 64; ++v) {
        const CString d = codec.DigitChar(v);
        ASSERT_EQ(d.GetLength(), 1);
        EXPECT_GE(static_cast<unsigned char>(d[0]), 48);
        EXPECT_LE(static_cast<unsigned char>(d[0]), 126);
        // This also proves the digits distinct, because a character shared by two values could be
        // read back as only one of them.
        EXPECT_EQ(codec.DigitValue(d), v);
    }
    EXPECT_TRUE(codec.DigitChar(64).IsEmpty());
    EXPECT_TRUE(codec.DigitChar(-1).IsEmpty());
    EXPECT_EQ(codec.DigitValue(""), 0);

    // The step is 4096 - 3, so the last two digits change each time and run through all their
    // combinations while the leading digits climb.
    for (int v = 0; v < (1 << 24); v += 4093)
        for (int w = 1; w <= 5; ++w)
            ASSERT_EQ(codec.DigitValue(codec.NumberText(v, w)), v) << v << " width " << w;
    for (int v : {63, 64, 4095, 4096, 262143, 262144, 16777215})
        EXPECT_EQ(codec.DigitValue(codec.NumberText(v, 1)), v);
}

TEST_F(CUsageCodecTest, ForeignCharacterCountsAsTheDigitBefore)
{
    // The foreign character repeats the 1 before it, giving 1 * 64 + 1 = 65. At the start there is
    // no digit before it, so it counts as 0.
    EXPECT_EQ(codec.DigitValue(Digits({1}) + "#"), 65);
    EXPECT_EQ(codec.DigitValue("#" + Digits({1})), 1);
}

TEST_F(CUsageCodecTest, EncodeDecodeRoundTrip)
{
    CUsageRecord record;
    record.m_strInstallId = Digits({1, 2, 3, 4, 5, 6});
    record.m_nDataVersion = 270;
    record.m_nStartCount = 0;
    record.m_nHelioSeconds = 12345;
    record.m_nGeoSeconds = 9;
    record.m_nHoriSeconds = 2621439;
    codec.Encode(record);
    // The positions read below rely on this length, so the test stops here if it is wrong.
    ASSERT_EQ(record.m_strText.GetLength(), 22);
    EXPECT_EQ(record.m_nTextLength, 22);
    EXPECT_EQ(record.m_strPacked.GetLength(), 13);
    EXPECT_EQ(record.m_strCounters, record.m_strPacked);
    // A start count of 0 is stored as 800, in exactly two digits.
    EXPECT_EQ(record.m_strPacked.Mid(2, 2), codec.NumberText(800, 2));
    // The check of values within the limits begins with the zero digit.
    EXPECT_EQ(record.m_strText.Mid(19, 1), codec.DigitChar(0));
    // The check digits cover the 19 characters before them, the id and the packed part.
    EXPECT_EQ(record.m_strText.Right(3), codec.CheckDigits(record.m_strText.Left(19)));

    CUsageRecord back;
    codec.Decode(record.m_strText, back);
    EXPECT_EQ(back.m_bValid, 1);
    EXPECT_EQ(back.m_strInstallId, record.m_strInstallId);
    EXPECT_EQ(back.m_strInstallDate, record.m_strInstallId.Left(4));
    EXPECT_EQ(back.m_nDataVersion, 270);
    EXPECT_EQ(back.m_nStartCount, 0);
    // Times are stored in tens of seconds and lose the remainder: 12345 is kept as 1234 and
    // returns as 12340, and 9 returns as 0. The largest three-digit value, 262143, returns as
    // 2621430.
    EXPECT_EQ(back.m_nHelioSeconds, 12340);
    EXPECT_EQ(back.m_nGeoSeconds, 0);
    EXPECT_EQ(back.m_nHoriSeconds, 2621430);
}

TEST_F(CUsageCodecTest, CountersPastTheirLimitsSaturateInsteadOfShifting)
{
    CUsageRecord record;
    record.m_strInstallId = Digits({9, 9, 9, 9, 9, 9});
    // With the 800 added, 5000 would be 5800, above the two-digit limit of 4095, and 3000000
    // seconds would need four digits. The unchanged length and the intact version 270 show that
    // neither field spilled over.
    record.m_nStartCount = 5000;
    record.m_nHelioSeconds = 3000000;
    record.m_nGeoSeconds = -40;
    record.m_nDataVersion = 270;
    codec.Encode(record);
    ASSERT_EQ(record.m_strText.GetLength(), 22);
    CUsageRecord back;
    codec.Decode(record.m_strText, back);
    EXPECT_EQ(back.m_nStartCount, CUsageCodec::kMaxStartCount);
    EXPECT_EQ(back.m_nHelioSeconds, 2621430);
    EXPECT_EQ(back.m_nGeoSeconds, 0);
    EXPECT_EQ(back.m_nDataVersion, 270);
}

TEST_F(CUsageCodecTest, DecodeOfShortTextsAndDamagedTexts)
{
    CUsageRecord record;
    // These values must survive each rejected text, since Decode clears m_bValid but leaves the
    // other fields checked here alone.
    record.m_strInstallId = "keep";
    record.m_nStartCount = 7;
    record.m_nHelioSeconds = 70;

    struct Case {
        const char* name;
        CString text;
    };
    // This text has 22 characters, a full record, so the three added below make it 25.
    const CString twenty(Digits({1}) + CString('0', 21));
    // The two texts with a bad character are 10 + 1 + 11 = 22 long, so their length cannot be the
    // reason for rejection.
    const Case rejected[] = {
        {"empty", ""},
        {"sixteen characters", CString('1', 16)},
        {"longer than a record", twenty + "000"},
        {"character outside the digits", CString('1', 10) + "#" + CString('1', 11)},
        {"blank inside", CString('1', 10) + " " + CString('1', 11)},
    };
    for (const Case& c : rejected) {
        SCOPED_TRACE(c.name);
        // Set again for each case, so that the 0 below must come from this call.
        record.m_bValid = 1;
        codec.Decode(c.text, record);
        EXPECT_EQ(record.m_bValid, 0);
        EXPECT_EQ(record.m_strInstallId, "keep");
        EXPECT_EQ(record.m_nStartCount, 7);
        EXPECT_EQ(record.m_nHelioSeconds, 70);
    }

    // 17 characters: the horizontal seconds come from the one character present.
    const CString text17 = Digits({1, 2, 3, 4, 5, 6}) + codec.NumberText(270, 2) + codec.NumberText(805, 2) +
                           codec.NumberText(10, 3) + codec.NumberText(20, 3) + Digits({3});
    // Seventeen is the shortest length accepted here, as sixteen was rejected above. The single
    // last digit 3 gives 30 seconds, and the stored 805 gives a start count of 5.
    ASSERT_EQ(text17.GetLength(), 17);
    codec.Decode(text17, record);
    EXPECT_EQ(record.m_bValid, 1);
    EXPECT_EQ(record.m_strInstallId, Digits({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(record.m_nDataVersion, 270);
    EXPECT_EQ(record.m_nStartCount, 5);
    EXPECT_EQ(record.m_nHelioSeconds, 100);
    EXPECT_EQ(record.m_nGeoSeconds, 200);
    EXPECT_EQ(record.m_nHoriSeconds, 30);

    // Damaged start digits below 800 never give a negative count.
    const CString low = Digits({1, 2, 3, 4, 5, 6}) + codec.NumberText(270, 2) + Digits({0, 1}) + CString('0', 12);
    // The start digits {0, 1} mean 1, and 1 - 800 is raised to 0. The record held 5 from the text
    // before, so the 0 is newly written.
    codec.Decode(low, record);
    EXPECT_EQ(record.m_nStartCount, 0);
}

TEST_F(CUsageCodecTest, InstallIdFromTheMoment)
{
    // Midnight of 2005 January 1 in local time; the -1 lets mktime work out whether daylight
    // saving applies.
    std::tm epoch{};
    epoch.tm_year = 105;
    epoch.tm_mday = 1;
    epoch.tm_isdst = -1;
    const std::time_t tEpoch = std::mktime(&epoch);

    const CString early = codec.NewInstallId(tEpoch + 15 * 1000);
    ASSERT_EQ(early.GetLength(), 6);
    // The first four digits count quarter-minutes since that moment, so 15 * 1000 seconds give
    // 1000.
    EXPECT_EQ(codec.DigitValue(early.Left(4)), 1000);
    EXPECT_LT(codec.DigitValue(early.Right(2)), 4060);

    // 2^24 quarter-minutes after the epoch and later: four zero digits; so before the epoch.
    EXPECT_EQ(codec.NewInstallId(tEpoch + 251658240).Left(4), Digits({0, 0, 0, 0}));
    EXPECT_EQ(codec.NewInstallId(tEpoch - 3600).Left(4), Digits({0, 0, 0, 0}));
    // One quarter-minute before the limit the count is 2^24 - 1, the largest that four digits can
    // hold.
    EXPECT_EQ(codec.NewInstallId(tEpoch + 251658240 - 15).Left(4), Digits({63, 63, 63, 63}));
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(codec.NewInstallId(tEpoch + i * 7).GetLength(), 6);
}

TEST_F(CUsageCodecTest, RandomTextsDecodeToSaneCounters)
{
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 random(270);
    for (int round = 0; round < 2000; ++round) {
        CString text;
        // Lengths run from 15 to 24, on both sides of the accepted range. About one character in
        // twenty is drawn from printable ASCII instead of the digits.
        const int nLength = 15 + static_cast<int>(random() % 10);
        for (int i = 0; i < nLength; ++i)
            text += random() % 20 == 0 ? CString(static_cast<char>(32 + random() % 95))
                                       : codec.DigitChar(random() % 64);
        CUsageRecord record;
        codec.Decode(text, record);
        ASSERT_GE(record.m_nStartCount, 0);
        ASSERT_GE(record.m_nHelioSeconds, 0);
        ASSERT_LE(record.m_nDataVersion, 4095);
        if (record.m_bValid) {
            // Whatever counters an accepted text yields, encoding them again must produce a record
            // of full length.
            codec.Encode(record);
            ASSERT_EQ(record.m_strText.GetLength(), 22) << text.View();
        }
    }
}

TEST_F(CUsageCodecTest, EmptyInstallIdEncodesToATextDecodeIgnores)
{
    CUsageRecord record;
    codec.Encode(record);
    // Without an id only the 13 packed and three check digits remain. That is one short of the 17
    // Decode needs, so the start count of 3 below stays.
    EXPECT_EQ(record.m_strText.GetLength(), 16);
    CUsageRecord other;
    other.m_nStartCount = 3;
    codec.Decode(record.m_strText, other);
    EXPECT_EQ(other.m_nStartCount, 3);
}

} // namespace
