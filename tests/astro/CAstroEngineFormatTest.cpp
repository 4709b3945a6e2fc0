/*
 * Checks the text CAstroEngine produces for angles and dates, its zodiac lookup and its table of
 * body colors. The tests with many inputs walk a local table of cases, each row holding the
 * arguments and the exact result, under a SCOPED_TRACE that names the row on failure. The engine
 * is created inside each test and no fixture is used, so the one state that could leak between
 * tests is the C locale, which the locale test puts back itself.
 */
#include "astro/CAstroEngine.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace {

TEST(CAstroEngineFormat, FormatAngleStyles)
{
    struct Case {
        const char* name;
        double value;
        int style;
        const char* expected;
    };
    // Style 0 pads degrees to three digits, style 1 puts a sign in front and style 2 writes hours.
    // For 123.456 the fraction gives 0.456 * 60 = 27.36 minutes, then 0.36 * 60 = 21.6 seconds.
    // Rounding to tenths must happen before the split into fields: 59.96 seconds become 60.0 and
    // have to show as one full minute.
    const Case cases[] = {
        {"three-digit degrees", 5.5, 0, "005° 30' 00.0\""},
        {"hundreds", 123.456, 0, "123° 27' 21.6\""},
        {"zero unsigned", 0.0, 0, "000° 00' 00.0\""},
        {"positive signed", 23.4392911, 1, "+ 23° 26' 21.4\""},
        {"negative signed", -23.4392911, 1, "-  23° 26' 21.4\""},
        {"negative below one degree", -0.5, 1, "-  00° 30' 00.0\""},
        {"zero counts as negative", 0.0, 1, "-  00° 00' 00.0\""},
        {"hours", 6.75, 2, "06h 45m 00.0s"},
        {"hours with seconds", 18.123456, 2, "18h 07m 24.4s"},
        {"degrees of two digits in style 1", 45.0, 1, "+ 45° 00' 00.0\""},
        {"no leading zero from 100 on", 359.5, 0, "359° 30' 00.0\""},
        {"seconds just below ten", 9.96 / 3600.0, 0, "000° 00' 10.0\""},
        {"seconds rounding to 60 carry into the minute", 59.96 / 3600.0, 0, "000° 01' 00.0\""},
        {"minutes carry into the degree", 29.99999, 1, "+ 30° 00' 00.0\""},
        {"a whole minute that is not exact in binary", 10.0 + 7.0 / 60.0, 2, "10h 07m 00.0s"},
        {"half past ten", 10.5, 2, "10h 30m 00.0s"},
        {"unknown style", 12.0, 3, ""},
        {"negative style", 12.0, -1, ""},
    };
    CAstroEngine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine.FormatAngle(c.value, c.style), c.expected);
    }
}

TEST(CAstroEngineFormat, FormatAngleNeverShowsSixty)
{
    CAstroEngine engine;
    for (int i = 0; i < 36000; ++i) {
        // Steps of 1/600 degree are 6 arc seconds, so the loop covers 0 to just under 60 degrees.
        // The offset cycles through -1e-12, 0 and +1e-12, which puts values a hair below and above
        // the exact steps, where a late rounding would print 60.
        const double value = i / 600.0 + 1e-12 * (i % 3 - 1);
        const CString text = engine.FormatAngle(value, 0);
        ASSERT_EQ(text.Find("60.0"), -1) << text.View();
        // The leading space ties the match to the minutes field.
        ASSERT_EQ(text.Find(" 60'"), -1) << text.View();
    }
}

TEST(CAstroEngineFormat, UnusableValuesGiveEmptyText)
{
    CAstroEngine engine;
    // NaN, infinity and a number far too large to split into fields must all end in an empty text,
    // whatever the style.
    EXPECT_EQ(engine.FormatAngle(std::numeric_limits<double>::quiet_NaN(), 1), "");
    EXPECT_EQ(engine.FormatAngle(std::numeric_limits<double>::infinity(), 0), "");
    EXPECT_EQ(engine.FormatAngle(1e300, 2), "");
}

TEST(CAstroEngineFormat, NumbersIgnoreTheUserLocale)
{
    const char* pszOld = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the string the pointer
    // refers to.
    const std::string old = pszOld ? pszOld : "C";
    // German writes a decimal comma, so locale-dependent formatting would give 21,6 here. A failed
    // setlocale changes nothing, so skipping needs no restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no German locale installed";
    CAstroEngine engine;
    EXPECT_EQ(engine.FormatAngle(123.456, 0), "123° 27' 21.6\"");
    std::setlocale(LC_NUMERIC, old.c_str());
}

TEST(CAstroEngineFormat, FormatDateTime)
{
    struct Case {
        const char* name;
        int year, month, day, hour, minute;
        double second;
        int style, mark;
        const char* expected;
    };
    // Style 0 is month/day/year with a 12-hour clock, style 1 day.month.year with 24 hours; a mark
    // of 1 appends the asterisk. Seconds are cut, not rounded: 59.9 stays 59, so no carry can
    // reach the date. Year -44 prints as 44 BC without a shift, and year 0 counts as AD.
    const Case cases[] = {
        {"afternoon with mark", 2005, 7, 4, 15, 5, 9.7, 0, 1, "07/04/2005 AD  03:05:09 PM*"},
        {"24-hour clock", 2005, 7, 4, 15, 5, 9.7, 1, 0, "04.07.2005 AD  15:05:09"},
        {"24-hour clock with mark", 2005, 7, 4, 15, 5, 9.7, 1, 1, "04.07.2005 AD  15:05:09*"},
        {"midnight is 12 AM", 2005, 1, 1, 0, 0, 0.0, 0, 0, "01/01/2005 AD  12:00:00 AM"},
        {"noon is 12 PM", 2005, 1, 1, 12, 0, 0.0, 0, 0, "01/01/2005 AD  12:00:00 PM"},
        {"hour 23 is 11 PM", 2005, 1, 1, 23, 59, 59.9, 0, 0, "01/01/2005 AD  11:59:59 PM"},
        {"year before 0", -44, 3, 15, 9, 0, 0.0, 1, 0, "15.03.  44 BC  09:00:00"},
        {"year 0", 0, 3, 15, 9, 0, 0.0, 1, 0, "15.03.   0 AD  09:00:00"},
        {"unknown style", 2005, 1, 1, 0, 0, 0.0, 2, 0, ""},
        {"non-finite seconds", 2005, 1, 1, 0, 0, std::numeric_limits<double>::quiet_NaN(), 1, 0,
         "01.01.2005 AD  00:00:00"},
    };
    CAstroEngine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine.FormatDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, c.style, c.mark),
                  c.expected);
    }
}

TEST(CAstroEngineFormat, ZodiacSignFollowsRightAscension)
{
    struct Case {
        const char* name;
        double ra;
        const char* sign;
        double degrees;
    };
    // A sign spans two hours of right ascension, or 30 degrees: 23.999 lies 1.999 hours into the
    // last sign, and 1.999 * 15 = 29.985.
    const Case cases[] = {
        {"start of Aries", 0.0, "Aries", 0.0},
        {"inside Aries", 1.5, "Aries", 22.5},
        {"Tarus from two hours", 2.0, "Tarus", 0.0},
        {"end of Pisces", 23.999, "Pisces", 29.985},
        {"24 hours is 0 hours", 24.0, "Aries", 0.0},
        {"negative wraps", -1.0, "Pisces", 15.0},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), "Aries", 0.0},
    };
    CAstroEngine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CString name;
        // No case expects -1, so a call that leaves the output unset fails.
        double degrees = -1.0;
        engine.GetZodiacSign(c.ra, &name, &degrees);
        EXPECT_EQ(name, c.sign);
        EXPECT_NEAR(degrees, c.degrees, 1e-9);
    }
}

TEST(CAstroEngineFormat, BodyColors)
{
    // COLORREF keeps red in the low byte, so 0x000000FF is red and 0x00FF0000 is blue.
    const COLORREF expected[] = {0x0000FFFF, 0x000000FF, 0x0000FF00, 0x00FF0000, 0x002828C8, 0x0050A0FF,
                                 0x0080FFFF, 0x007878A0, 0x00FF8080, 0x00C81414, 0x00FFFFFF};
    CAstroEngine engine;
    for (unsigned i = 0; i < 11; ++i)
        EXPECT_EQ(engine.GetBodyColor(i), expected[i]) << i;
    EXPECT_EQ(engine.GetBodyColor(11), 0u);
    // The largest unsigned value must fail the range check too, not index the table.
    EXPECT_EQ(engine.GetBodyColor(static_cast<unsigned>(-1)), 0u);
}

} // namespace
