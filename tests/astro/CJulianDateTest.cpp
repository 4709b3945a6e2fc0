/*
 * Checks the conversion between calendar dates and Julian days in both directions, along with leap
 * years, weekdays, day of the year and the change between the Julian and Gregorian calendars. Set
 * and DateToJD take the calendar as a flag, whereas Get picks it from the Julian day, and several
 * tests turn on that difference. GetAll and ExpectDate carry the fields read back. The last tests
 * run long round trips and inputs far outside any real date.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "astro/CJulianDate.h"

namespace {

struct DateTime {
    int year, month, day, hour, minute;
    double second;
};

DateTime GetAll(const CJulianDate& date)
{
    DateTime t{};
    date.Get(t.year, t.month, t.day, t.hour, t.minute, t.second);
    return t;
}

// Seconds are left to the caller, because Get does not round them and each test needs its own
// tolerance.
void ExpectDate(const DateTime& t, int year, int month, int day, int hour, int minute)
{
    EXPECT_EQ(t.year, year);
    EXPECT_EQ(t.month, month);
    EXPECT_EQ(t.day, day);
    EXPECT_EQ(t.hour, hour);
    EXPECT_EQ(t.minute, minute);
}

} // namespace

TEST(CJulianDate, DefaultIsDayZeroGregorian)
{
    const CJulianDate date;
    EXPECT_EQ(date.GetJD(), 0.0);
    EXPECT_TRUE(date.IsGregorian());
    // Julian day 0 is -4712 January 1 at 12h of the Julian calendar.
    const DateTime t = GetAll(date);
    ExpectDate(t, -4712, 1, 1, 12, 0);
    EXPECT_EQ(t.second, 0.0);
}

TEST(CJulianDate, J2000)
{
    CJulianDate date;
    date.Set(2000, 1, 1, 12, 0, 0, TRUE);
    EXPECT_EQ(date.GetJD(), 2451545.0);
    const DateTime t = GetAll(date);
    ExpectDate(t, 2000, 1, 1, 12, 0);
    EXPECT_EQ(t.second, 0.0);
}

// Astronomical Algorithms example 7.a (p. 61): the launch of Sputnik 1.
TEST(CJulianDate, Example7a)
{
    // The day may carry a fraction: 0.81 of a day is 19.44 hours, that is 19:26:24.
    EXPECT_NEAR(CJulianDate::DateToJD(1957, 10, 4.81, TRUE), 2436116.31, 1e-9);
    const DateTime t = GetAll(CJulianDate(2436116.31, TRUE));
    ExpectDate(t, 1957, 10, 4, 19, 26);
    EXPECT_NEAR(t.second, 24.0000048, 0.5e-7);
}

// Astronomical Algorithms example 7.b (p. 61): a date of the Julian calendar.
TEST(CJulianDate, Example7b)
{
    // Julian days begin at noon, so day 27.5 gives a whole number.
    EXPECT_EQ(CJulianDate::DateToJD(333, 1, 27.5, FALSE), 1842713.0);
    const DateTime t = GetAll(CJulianDate(1842713.0, FALSE));
    ExpectDate(t, 333, 1, 27, 12, 0);
    EXPECT_EQ(t.second, 0.0);
}

TEST(CJulianDate, CalendarReform)
{
    // 4 October 1582 was followed directly by 15 October, so the two Julian days differ by just 1.
    EXPECT_EQ(CJulianDate::DateToJD(1582, 10, 15, TRUE), 2299160.5);
    EXPECT_EQ(CJulianDate::DateToJD(1582, 10, 4, FALSE), 2299159.5);
    ExpectDate(GetAll(CJulianDate(2299160.5, TRUE)), 1582, 10, 15, 0, 0);
    // A tenth of a day before midnight is 21:36. Without rounding it reads 21:35:59.99999, and the
    // date is Julian although the flag says Gregorian.
    const DateTime before = GetAll(CJulianDate(2299160.4, TRUE));
    ExpectDate(before, 1582, 10, 4, 21, 35);
    EXPECT_NEAR(before.second, 59.99999, 0.5e-5);
}

TEST(CJulianDate, GetIgnoresTheCalendarFlag)
{
    CJulianDate date;
    // Set reads this as Gregorian, but the day lies before 2299160.5, so Get answers in the Julian
    // calendar, nine days behind. Set and Get therefore do not undo each other here.
    date.Set(1500, 3, 1, 0, 0, 0, TRUE);
    ExpectDate(GetAll(date), 1500, 2, 20, 0, 0);
}

// The Gregorian century rule is carried back before year one. It needs -1/4 rounded down to -1, as
// cutting towards zero would shift the result by a day.
TEST(CJulianDate, GregorianBeforeYearOne) { EXPECT_EQ(CJulianDate::DateToJD(-100, 3, 1, TRUE), 1684594.5); }

TEST(CJulianDate, DateToJDDoesNotValidate)
{
    // Day 0 of March 2001 is 28 February 2001.
    EXPECT_EQ(CJulianDate::DateToJD(2001, 3, 0, TRUE), CJulianDate::DateToJD(2001, 2, 28, TRUE));
}

TEST(CJulianDate, INTRoundsDown)
{
    struct Case {
        const char* name;
        double x;
        int expected;
    };
    // Cutting towards zero would turn -2.5 into -2. Converting NaN or an out-of-range double to
    // int is undefined in C++, so those inputs have fixed answers: 0 and the int limits.
    const Case cases[] = {
        {"-3.0", -3.0, -3},
        {"-2.5", -2.5, -3},
        {"2.9", 2.9, 2},
        {"0.0", 0.0, 0},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 0},
        {"1e300", 1e300, INT_MAX},
        {"-1e300", -1e300, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CJulianDate::INT(c.x), c.expected);
    }
}

TEST(CJulianDate, TimeOfDayIsNotRounded)
{
    CJulianDate date;
    date.Set(2024, 6, 15, 10, 30, 0, TRUE);
    // 10:30 is 22.5 hours after noon, and 22.5/24 is exactly 0.9375. The loss comes when the time
    // is taken out again, so a caller who shows whole seconds must round first.
    EXPECT_EQ(date.GetJD(), 2460476.9375);
    const DateTime t = GetAll(date);
    ExpectDate(t, 2024, 6, 15, 10, 29);
    EXPECT_NEAR(t.second, 59.99999999999829, 0.5e-14);

    date.Set(2000, 1, 1, 12, 0, 1, TRUE);
    // Near this Julian day neighbouring doubles are about 40 microseconds apart, so one second
    // cannot be held exactly.
    EXPECT_NEAR(date.Second(), 0.9999945759773254, 0.5e-16);
}

TEST(CJulianDate, FieldAccessors)
{
    const CJulianDate date(1957, 10, 4, 19, 26, 24, TRUE);
    EXPECT_EQ(date.Year(), 1957);
    EXPECT_EQ(date.Month(), 10);
    EXPECT_EQ(date.Day(), 4);
    EXPECT_EQ(date.Hour(), 19);
    EXPECT_EQ(date.Minute(), 26);
    EXPECT_NEAR(date.Second(), 24, 1e-4);
    const CJulianDate noon(1988, 4, 22.5, TRUE);
    EXPECT_EQ(noon.Hour(), 12);
}

TEST(CJulianDate, LeapYears)
{
    struct Case {
        const char* name;
        int year;
        BOOL gregorian;
        BOOL expected;
    };
    // Century years are leap years in the Gregorian calendar only when divisible by 400, which
    // rules out 1900 and -100. The Julian calendar needs just divisibility by 4, also for negative
    // years.
    const Case cases[] = {
        {"1900 Gregorian", 1900, TRUE, FALSE}, {"1900 Julian", 1900, FALSE, TRUE},
        {"2000 Gregorian", 2000, TRUE, TRUE},  {"-4 Julian", -4, FALSE, TRUE},
        {"-100 Gregorian", -100, TRUE, FALSE}, {"2023 Gregorian", 2023, TRUE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CJulianDate::IsLeapYear(c.year, c.gregorian), c.expected);
    }
}

TEST(CJulianDate, DayOfWeek)
{
    // Sunday is 0: this is a Wednesday, and 1 January 2000 a Saturday.
    EXPECT_EQ(CJulianDate(2434923.5, TRUE).DayOfWeek(), 3);
    EXPECT_EQ(CJulianDate(2451545.0, TRUE).DayOfWeek(), 6);
    // The remainder of a negative number is negative in C++, so days before zero need care to stay
    // within 0 to 6.
    const int weekday = CJulianDate(-10.0, FALSE).DayOfWeek();
    EXPECT_GE(weekday, 0);
    EXPECT_LE(weekday, 6);
}

TEST(CJulianDate, YearLengthsAndDayOfYear)
{
    EXPECT_EQ(CJulianDate(1978, 11, 14, TRUE).DayOfYear(), 318.0);
    EXPECT_EQ(CJulianDate(1988, 4, 22, TRUE).DayOfYear(), 113.0);
    // Counting starts at 1, so noon on 1 January is 1.5. The fractional year below takes the half
    // day elapsed over 366 days, about 0.001366.
    EXPECT_EQ(CJulianDate(2000, 1, 1, 12, 0, 0, TRUE).DayOfYear(), 1.5);
    EXPECT_NEAR(CJulianDate(2451545.0, TRUE).FractionalYear(), 2000.0013661202186, 0.5e-12);

    EXPECT_EQ(CJulianDate(2000, 2, 10, TRUE).DaysInMonth(), 29);
    EXPECT_EQ(CJulianDate(1900, 2, 10, TRUE).DaysInMonth(), 28);
    EXPECT_EQ(CJulianDate(1900, 2, 10, FALSE).DaysInMonth(), 29);
    EXPECT_EQ(CJulianDate(2023, 4, 10, TRUE).DaysInMonth(), 30);
    EXPECT_EQ(CJulianDate(2000, 6, 1, TRUE).DaysInYear(), 366);
    EXPECT_EQ(CJulianDate(1999, 6, 1, TRUE).DaysInYear(), 365);
    EXPECT_TRUE(CJulianDate(2024, 6, 1, TRUE).IsLeap());
    EXPECT_FALSE(CJulianDate(2100, 6, 1, TRUE).IsLeap());
}

TEST(CJulianDate, DayOfYearToDayAndMonth)
{
    struct Case {
        const char* name;
        int dayOfYear;
        BOOL leap;
        int day, month;
    };
    const Case cases[] = {
        {"113 leap", 113, TRUE, 22, 4},
        {"318 common", 318, FALSE, 14, 11},
        {"60 leap", 60, TRUE, 29, 2},
        {"59 common", 59, FALSE, 28, 2},
        {"32", 32, FALSE, 1, 2},
        {"1", 1, FALSE, 1, 1},
        {"365 common", 365, FALSE, 31, 12},
        {"366 leap", 366, TRUE, 31, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int day = 0;
        int month = 0;
        // The outputs are day first, then month, and the caller has to supply the leap year flag.
        CJulianDate::DayOfYearToDayAndMonth(c.dayOfYear, c.leap, day, month);
        EXPECT_EQ(day, c.day);
        EXPECT_EQ(month, c.month);
    }
}

TEST(CJulianDate, CalendarConversions)
{
    struct Case {
        const char* name;
        CalendarDate from, to;
    };
    // Dates up to 4 October 1582 come back unchanged, and the next day jumps ten days ahead. The
    // gap has grown to 13 days by 2000. 29 February 1900 exists only in the Julian calendar and
    // becomes 13 March.
    const Case julianToGregorian[] = {
        {"1582-10-05", {1582, 10, 5}, {1582, 10, 15}}, {"1582-10-04", {1582, 10, 4}, {1582, 10, 4}},
        {"2000-01-01", {2000, 1, 1}, {2000, 1, 14}},   {"1900-02-29", {1900, 2, 29}, {1900, 3, 13}},
        {"1999-12-25", {1999, 12, 25}, {2000, 1, 7}},  {"1582-12-25", {1582, 12, 25}, {1583, 1, 4}},
    };
    for (const Case& c : julianToGregorian) {
        SCOPED_TRACE(c.name);
        const CalendarDate got = CJulianDate::JulianToGregorian(c.from.year, c.from.month, c.from.day);
        EXPECT_EQ(got.year, c.to.year);
        EXPECT_EQ(got.month, c.to.month);
        EXPECT_EQ(got.day, c.to.day);
    }
    const Case gregorianToJulian[] = {
        {"1582-10-15", {1582, 10, 15}, {1582, 10, 5}},
        {"2000-03-01", {2000, 3, 1}, {2000, 2, 17}},
    };
    for (const Case& c : gregorianToJulian) {
        SCOPED_TRACE(c.name);
        const CalendarDate got = CJulianDate::GregorianToJulian(c.from.year, c.from.month, c.from.day);
        EXPECT_EQ(got.year, c.to.year);
        EXPECT_EQ(got.month, c.to.month);
        EXPECT_EQ(got.day, c.to.day);
    }
}

TEST(CJulianDate, RoundTrips)
{
    // Date and Julian day, from the Julian calendar's ancient dates to the far future.
    for (double jd = 0.25; jd < 5373484.5; jd += 37199.875) {
        SCOPED_TRACE(jd);
        const DateTime t = GetAll(CJulianDate(jd, TRUE));
        CJulianDate back;
        // The flag must name the calendar Get has chosen, which changes at 2299160.5. A fixed TRUE
        // would miss for the older dates.
        back.Set(t.year, t.month, t.day, t.hour, t.minute, t.second, (jd >= 2299160.5) ? TRUE : FALSE);
        // 1e-6 of a day is 0.0864 seconds.
        EXPECT_NEAR(back.GetJD(), jd, 1e-6);
    }
    // Gregorian to Julian calendar and back, for dates after the reform.
    for (int year = 1583; year < 2500; year += 37) {
        for (int month = 1; month <= 12; month += 5) {
            SCOPED_TRACE(testing::Message() << year << "-" << month);
            // The years start after the reform, since JulianToGregorian leaves earlier dates as
            // they are.
            const CalendarDate julian = CJulianDate::GregorianToJulian(year, month, 17);
            const CalendarDate back = CJulianDate::JulianToGregorian(julian.year, julian.month, julian.day);
            EXPECT_EQ(back.year, year);
            EXPECT_EQ(back.month, month);
            EXPECT_EQ(back.day, 17);
        }
    }
}

TEST(CJulianDate, AbsurdInputsGiveSomeDateWithoutFailing)
{
    // -2.5e9 and 4.0e9 are ordinary doubles but exceed the range of a 32-bit int. No date is
    // expected, only that the calls return and the weekday stays within range.
    for (double jd : {1e300, -1e300, std::numeric_limits<double>::quiet_NaN(), -2.5e9, 4.0e9}) {
        SCOPED_TRACE(jd);
        const CJulianDate date(jd, TRUE);
        const DateTime t = GetAll(date);
        (void)t;
        const int weekday = date.DayOfWeek();
        EXPECT_GE(weekday, 0);
        EXPECT_LE(weekday, 6);
        EXPECT_GE(date.DaysInMonth(), 0);
    }
    int day = 0;
    int month = 0;
    // The int limits would overflow in plain day arithmetic. The results are not checked, as no
    // correct date exists.
    CJulianDate::DayOfYearToDayAndMonth(INT_MAX, TRUE, day, month);
    CJulianDate::DayOfYearToDayAndMonth(INT_MIN, FALSE, day, month);
    const CalendarDate far = CJulianDate::JulianToGregorian(INT_MAX, 12, INT_MAX);
    (void)far;
}
