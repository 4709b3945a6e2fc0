/*
 * Checks date-time values built from calendar fields, from DATE numbers and by adding or
 * subtracting spans. Tables drive the field, weekday and number checks, and SCOPED_TRACE names the
 * row that failed. Validity travels in the value's status: the setters return 0 or 1, year and
 * weekday read -1 on an invalid value, and arithmetic on an invalid value gives another invalid
 * result. The last test changes the process-wide TZ variable and restores it before checking its
 * results.
 */
#include "platform/core/COleDateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Calendar fields in the order of the six-argument constructor, so a table row reads like the call
// it stands for.
struct Fields {
    int y, mo, d, h, mi, s;
};

} // namespace

TEST(COleDateTime, DefaultIsTheValidZeroDate)
{
    const COleDateTime dt;
    EXPECT_EQ(dt.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(dt.GetYear(), 1899);
    EXPECT_EQ(dt.GetMonth(), 12);
    EXPECT_EQ(dt.GetDay(), 30);
    // Weekdays count from Sunday = 1, so the Saturday of the zero date is 7.
    EXPECT_EQ(dt.GetDayOfWeek(), 7);
    EXPECT_DOUBLE_EQ(static_cast<DATE>(dt), 0.0);
}

TEST(COleDateTime, FieldValidation)
{
    struct Case {
        const char* name;
        Fields f;
        bool valid;
    };
    // Each refused row breaks one field only, so a failure points at the rule for that field. The
    // February rows cover the century rule: 2000 divides by 400 and is a leap year, while 1900 and
    // 2100 divide by 100 only and are not.
    const Case cases[] = {
        {"lower range end", {100, 1, 1, 0, 0, 0}, true},
        {"upper range end", {9999, 12, 31, 23, 59, 59}, true},
        {"year 99", {99, 12, 31, 23, 59, 59}, false},
        {"year 10000", {10000, 1, 1, 0, 0, 0}, false},
        {"month 0", {2000, 0, 1, 0, 0, 0}, false},
        {"month 13", {2000, 13, 1, 0, 0, 0}, false},
        {"day 0", {2000, 1, 0, 0, 0, 0}, false},
        {"31 April", {2001, 4, 31, 0, 0, 0}, false},
        {"29 February leap", {2000, 2, 29, 12, 0, 0}, true},
        {"29 February 1900", {1900, 2, 29, 0, 0, 0}, false},
        {"29 February 2100", {2100, 2, 29, 0, 0, 0}, false},
        {"29 February 2024", {2024, 2, 29, 0, 0, 0}, true},
        {"day 32", {2000, 1, 32, 0, 0, 0}, false},
        {"hour 24", {2000, 1, 1, 24, 0, 0}, false},
        {"minute 60", {2000, 1, 1, 0, 60, 0}, false},
        {"second 60", {2000, 1, 1, 0, 0, 60}, false},
        {"negative second", {2000, 1, 1, 0, 0, -1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        COleDateTime dt(c.f.y, c.f.mo, c.f.d, c.f.h, c.f.mi, c.f.s);
        EXPECT_EQ(dt.GetStatus() == COleDateTime::valid, c.valid);
        COleDateTime set;
        // The setter reports 0 for success and 1 for refusal, the reverse of a truth value. It
        // must agree with the constructor on every row.
        EXPECT_EQ(set.SetDateTime(c.f.y, c.f.mo, c.f.d, c.f.h, c.f.mi, c.f.s), c.valid ? 0 : 1);
        if (c.valid) {
            EXPECT_EQ(dt.GetYear(), c.f.y);
            EXPECT_EQ(dt.GetMonth(), c.f.mo);
            EXPECT_EQ(dt.GetDay(), c.f.d);
            EXPECT_EQ(dt.GetHour(), c.f.h);
            EXPECT_EQ(dt.GetMinute(), c.f.mi);
            EXPECT_EQ(dt.GetSecond(), c.f.s);
        } else {
            EXPECT_EQ(dt.GetYear(), -1);
            EXPECT_EQ(dt.GetDayOfWeek(), -1);
            EXPECT_EQ(dt.Format(), "Invalid DateTime");
        }
    }
}

TEST(COleDateTime, DayOfWeekAndDayOfYear)
{
    struct Case {
        const char* name;
        int y, mo, d;
        int dayOfWeek, dayOfYear;
    };
    const Case cases[] = {
        {"2000-01-01 Saturday", 2000, 1, 1, 7, 1},
        {"2026-12-13 Sunday", 2026, 12, 13, 1, 347},
        {"2024-12-31 Tuesday leap", 2024, 12, 31, 3, 366},
        {"1970-01-01 Thursday", 1970, 1, 1, 5, 1},
        {"0100-01-01 Friday", 100, 1, 1, 6, 1},
        {"9999-12-31 Friday", 9999, 12, 31, 6, 365},
        {"1899-12-29 Friday", 1899, 12, 29, 6, 363},
        {"1582-10-15 Friday", 1582, 10, 15, 6, 288},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hour of 13 shows that a time of day does not push a date into the next weekday or
        // day of the year, also before 30 December 1899, where the DATE number is negative.
        const COleDateTime dt(c.y, c.mo, c.d, 13, 0, 0);
        EXPECT_EQ(dt.GetDayOfWeek(), c.dayOfWeek);
        EXPECT_EQ(dt.GetDayOfYear(), c.dayOfYear);
    }
}

TEST(COleDateTime, SpanArithmeticInWholeSeconds)
{
    const COleDateTime start(2024, 2, 28, 23, 59, 30);
    EXPECT_EQ(start + COleDateTimeSpan(0, 0, 0, 30), COleDateTime(2024, 2, 29, 0, 0, 0));
    // 2024 has a 29 February, so one day and 30 seconds after 28 February 23:59:30 is midnight on
    // 1 March.
    EXPECT_EQ(start + COleDateTimeSpan(1, 0, 0, 30), COleDateTime(2024, 3, 1, 0, 0, 0));
    // 28 days back reach 31 January and 31 more reach 31 December, which makes the 59.
    EXPECT_EQ(start - COleDateTimeSpan(59, 0, 0, 0), COleDateTime(2023, 12, 31, 23, 59, 30));
    EXPECT_EQ(COleDateTime(2000, 1, 1, 0, 0, 0) + COleDateTimeSpan(0, 0, 0, -1),
              COleDateTime(1999, 12, 31, 23, 59, 59));
    // No time zone enters: the hour a European clock skips in spring still exists.
    COleDateTime dt(2024, 3, 31, 1, 30, 0);
    dt += COleDateTimeSpan(0, 1, 0, 0);
    EXPECT_EQ(dt.GetHour(), 2);
    EXPECT_EQ(dt.GetMinute(), 30);

    // The leap day lies between the two dates: 2 days and 6 hours, or 54 hours, or 54 * 3600 =
    // 194400 seconds.
    const COleDateTimeSpan diff = COleDateTime(2024, 3, 1, 6, 0, 0) - COleDateTime(2024, 2, 28, 0, 0, 0);
    EXPECT_EQ(diff.GetDays(), 2);
    EXPECT_EQ(diff.GetHours(), 6);
    EXPECT_DOUBLE_EQ(diff.GetTotalHours(), 54.0);
    EXPECT_DOUBLE_EQ(diff.GetTotalSeconds(), 194400.0);

    // Negation shows in each component, so the parts of a negative span all carry the sign instead
    // of borrowing from the days.
    const COleDateTimeSpan negative = -COleDateTimeSpan(1, 2, 3, 4);
    EXPECT_EQ(negative.GetDays(), -1);
    EXPECT_EQ(negative.GetHours(), -2);
    EXPECT_EQ(negative.GetMinutes(), -3);
    EXPECT_EQ(negative.GetSeconds(), -4);
    EXPECT_EQ(COleDateTimeSpan(0.5).GetWholeSeconds(), 43200);
    // 0.6 of a second rounds to 1; cutting off the fraction would give 0.
    EXPECT_EQ(COleDateTimeSpan(1.0 / 86400.0 * 0.6).GetWholeSeconds(), 1);
    EXPECT_TRUE(COleDateTimeSpan(0, 0, 0, 1) > COleDateTimeSpan(0, 0, 0, 0));
}

TEST(COleDateTime, RangeEndsAndInvalidOperands)
{
    // One second past either end of the range makes the result invalid; it neither wraps nor
    // sticks to the end.
    const COleDateTime last(9999, 12, 31, 23, 59, 59);
    EXPECT_EQ((last + COleDateTimeSpan(0, 0, 0, 1)).GetStatus(), COleDateTime::invalid);
    const COleDateTime first(100, 1, 1, 0, 0, 0);
    EXPECT_EQ((first - COleDateTimeSpan(0, 0, 0, 1)).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((first + COleDateTimeSpan(0, 0, 0, 1)).GetSecond(), 1);

    // 2001 is no leap year, so this value is invalid from the start, and both the sum and the
    // difference take that over.
    const COleDateTime bad(2001, 2, 29, 0, 0, 0);
    EXPECT_EQ((bad + COleDateTimeSpan(1, 0, 0, 0)).GetStatus(), COleDateTime::invalid);
    EXPECT_EQ((bad - first).GetStatus(), COleDateTimeSpan::invalid);
    COleDateTime repaired = bad;
    // SetDate replaces the whole value, so it turns an invalid one valid again and leaves the time
    // at midnight.
    EXPECT_EQ(repaired.SetDate(2001, 2, 28), 0);
    EXPECT_EQ(repaired.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(repaired.GetHour(), 0);
}

TEST(COleDateTime, ComparisonOrdersByValue)
{
    const COleDateTime a(1970, 4, 26, 1, 0, 0);
    const COleDateTime b(1970, 4, 26, 1, 0, 1);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a <= a);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a == COleDateTime(1970, 4, 26, 1, 0, 0));
    // The day before the zero date has a negative number and must still sort below it.
    EXPECT_TRUE(COleDateTime(1899, 12, 29, 0, 0, 0) < COleDateTime());
}

TEST(COleDateTime, DateNumbersRoundTrip)
{
    struct Case {
        const char* name;
        DATE value;
        Fields f;
    };
    // Below zero the whole part counts days back, but the fraction still counts forward from
    // midnight. So -1.25 is 29 December at 06:00, not 28 December at 18:00.
    const Case cases[] = {
        {"zero", 0.0, {1899, 12, 30, 0, 0, 0}},
        {"noon of 2000-01-01", 36526.5, {2000, 1, 1, 12, 0, 0}},
        {"before zero", -1.25, {1899, 12, 29, 6, 0, 0}},
        {"two days before", -2.0, {1899, 12, 28, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const COleDateTime dt(c.value);
        EXPECT_EQ(dt, COleDateTime(c.f.y, c.f.mo, c.f.d, c.f.h, c.f.mi, c.f.s));
        EXPECT_DOUBLE_EQ(static_cast<DATE>(dt), c.value);
    }
    // A number of days far beyond year 9999 gives an invalid value.
    EXPECT_EQ(COleDateTime(1.0e9).GetStatus(), COleDateTime::invalid);
}

TEST(COleDateTime, SetTimeAndFormat)
{
    COleDateTime t;
    // SetTime leaves the zero date in place, and the default format then prints the time alone. In
    // the same way a value at midnight prints its date alone.
    EXPECT_EQ(t.SetTime(7, 5, 9), 0);
    EXPECT_EQ(t.GetYear(), 1899);
    EXPECT_EQ(t.Format(), "07:05:09");
    EXPECT_EQ(t.SetTime(24, 0, 0), 1);

    const COleDateTime dt(2026, 3, 4, 15, 6, 7);
    EXPECT_EQ(dt.Format(), "03/04/2026 15:06:07");
    EXPECT_EQ(COleDateTime(2026, 3, 4, 0, 0, 0).Format(), "03/04/2026");
    EXPECT_EQ(dt.Format("%d.%m.%Y %H:%M:%S"), "04.03.2026 15:06:07");
    EXPECT_EQ(dt.Format("%#d.%#m.%y %I:%M %p"), "4.3.26 03:06 PM");
    // 4 March is day 31 + 28 + 4 = 63. %w counts from Sunday = 0, so Wednesday is 3 here although
    // GetDayOfWeek counts from 1.
    EXPECT_EQ(dt.Format("%A %a %B %b %j %w %%"), "Wednesday Wed March Mar 063 3 %");
    COleDateTime empty;
    // A null value formats as empty text, unlike an invalid one, which prints a message.
    empty.SetStatus(COleDateTime::null);
    EXPECT_EQ(empty.Format(), "");
}

TEST(COleDateTime, TimeZoneNeverEnters)
{
    // Naive values give the same fields whatever TZ says.
    const char* saved = std::getenv("TZ");
    // The text is copied because the pointer from getenv may stop being valid once setenv changes
    // the variable.
    const std::string savedValue = saved ? saved : "";
    setenv("TZ", "America/New_York", 1);
    // Makes the C library read the new TZ, so any local-time conversion in the class would show up
    // below.
    tzset();
    const COleDateTime dt(2024, 3, 10, 2, 30, 0); // a skipped hour in New York
    const COleDateTime later = dt + COleDateTimeSpan(0, 24, 0, 0);
    // Tests the pointer, not the copy, because only the pointer tells an unset TZ from an empty
    // one.
    if (saved)
        setenv("TZ", savedValue.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    EXPECT_EQ(dt.GetHour(), 2);
    EXPECT_EQ(later, COleDateTime(2024, 3, 11, 2, 30, 0));
}
