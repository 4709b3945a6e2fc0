/*
 * Pins the answer of CDaylightSaving, 1 or 0, for a rule code and a date with time. Code 600
 * answers 1 at any date, 500 follows the United States rule, and country codes go by listed
 * intervals, by a shared rule, or by one after the other. Tables of Case rows run through Check,
 * which names the failing row. Many rows come in pairs just before and at a switch, because the
 * rules differ in whether the end moment still counts.
 */
#include "dst/CDaylightSaving.h"

#include "dst/DlsCountryTable.h"

#include <gtest/gtest.h>

namespace {
struct Case {
    const char* name;
    int id;
    COleDateTime t;
    int expected;
};

// The default hour is noon, which keeps rows that give only a date well away from switches made at
// night.
COleDateTime T(int y, int mo, int d, int h = 12, int mi = 0, int s = 0) { return COleDateTime(y, mo, d, h, mi, s); }

// The array arrives as a pointer, so the caller passes its length. A failed row does not stop the
// loop, and one const object serves all rows, so an answer may not depend on earlier calls.
void Check(const Case* cases, size_t n)
{
    const CDaylightSaving dst;
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(dst.IsDaylightSaving(cases[i].id, cases[i].t), cases[i].expected)
            << cases[i].t.Format("%Y-%m-%d %H:%M:%S");
    }
}

// The status alone marks the date as unusable. Code 600 must still answer 1 for it, so that code
// has to be decided before the date is looked at; 500 and the country codes answer 0.
COleDateTime Invalid()
{
    COleDateTime t;
    t.SetStatus(COleDateTime::invalid);
    return t;
}
} // namespace

TEST(CDaylightSaving, SpecialCodesAndYearBounds)
{
    // Outside 1970 to 2100 the rules answer 0, even in July, and only 600 ignores the limits.
    // Codes with no rule, negative ones and ones not in the list also give 0 rather than an error.
    const Case cases[] = {
        {"always 1969", 600, T(1969, 6, 1), 1},
        {"always 2150", 600, T(2150, 1, 1), 1},
        {"always in winter", 600, T(2000, 1, 15), 1},
        {"always on an invalid date", 600, Invalid(), 1},
        {"never", 0, T(2000, 7, 1), 0},
        {"negative", -5, T(2000, 7, 1), 0},
        {"US 1969", 500, T(1969, 7, 1), 0},
        {"US 2101", 500, T(2101, 7, 1), 0},
        {"US 2100", 500, T(2100, 7, 4), 1},
        {"US invalid", 500, Invalid(), 0},
        {"country 1969", 61, T(1969, 7, 1), 0},
        {"country 2101", 61, T(2101, 7, 1), 0},
        {"country 2100", 61, T(2100, 7, 1), 1},
        {"country invalid", 61, Invalid(), 0},
        {"code without a rule", 66, T(2000, 7, 1), 0},
        {"Pakistan", 170, T(2008, 7, 1), 0},
        {"Qatar", 181, T(1990, 7, 1), 0},
        {"code not in the list", 1, T(2000, 7, 1), 0},
        {"code above the list", 250, T(2000, 7, 1), 0},
    };
    Check(cases, std::size(cases));
}

TEST(CDaylightSaving, UnitedStatesRule)
{
    // The start moves from the last Sunday of April to the first in 1987 and to the second Sunday
    // of March in 2007, with 1974 and 1975 starting early on dates of their own. The bounds change
    // too. Up to 2006 a period starts at 03:00 and its end at 01:00 is already outside; from 2007
    // it starts at 02:00 and the end second 02:00:00 is still inside, so 02:00:01 is the first
    // moment to give 0.
    const Case cases[] = {
        {"1970 start", 500, T(1970, 4, 26, 3, 0, 0), 1},
        {"1970 before start", 500, T(1970, 4, 26, 2, 59, 59), 0},
        {"1970 end", 500, T(1970, 10, 25, 1, 0, 0), 0},
        {"1974 before start", 500, T(1974, 1, 6, 2, 59, 59), 0},
        {"1974 start", 500, T(1974, 1, 6, 3, 0, 0), 1},
        {"1975 before start", 500, T(1975, 2, 23, 2, 59, 59), 0},
        {"1975 start", 500, T(1975, 2, 23, 3, 0, 0), 1},
        {"1987 start", 500, T(1987, 4, 5, 3, 0, 0), 1},
        {"1986 last Sunday of April", 500, T(1986, 4, 27, 3, 0, 0), 1},
        {"1986 first Sunday of April", 500, T(1986, 4, 6, 12, 0, 0), 0},
        {"2006 start", 500, T(2006, 4, 2, 3, 0, 0), 1},
        {"2006 before start", 500, T(2006, 4, 2, 2, 59, 59), 0},
        {"2006 before end", 500, T(2006, 10, 29, 0, 59, 59), 1},
        {"2006 end", 500, T(2006, 10, 29, 1, 0, 0), 0},
        {"2007 before start", 500, T(2007, 3, 11, 1, 59, 59), 0},
        {"2007 start", 500, T(2007, 3, 11, 2, 0, 0), 1},
        {"2007 end included", 500, T(2007, 11, 4, 2, 0, 0), 1},
        {"2007 after end", 500, T(2007, 11, 4, 2, 0, 1), 0},
        {"2007 winter", 500, T(2007, 12, 24), 0},
    };
    Check(cases, std::size(cases));
}

TEST(CDaylightSaving, EuropeanRule)
{
    const CDaylightSaving dst;
    struct EuCase {
        COleDateTime t;
        int expected;
    };
    // Both ends count here: 02:00:00 on the last Sunday of March and 02:00:00 on the last Sunday
    // of October give 1. July 1995 gives 0 because the rule does not answer for years before 1996.
    const EuCase cases[] = {
        {T(1996, 3, 31, 1, 59, 59), 0}, {T(1996, 3, 31, 2, 0, 0), 1}, {T(1996, 10, 27, 2, 0, 0), 1},
        {T(1996, 10, 27, 2, 0, 1), 0},  {T(1995, 7, 1), 0},           {T(2010, 10, 31, 2, 0, 0), 1},
    };
    for (const EuCase& c : cases)
        EXPECT_EQ(dst.IsEuropeanDls(c.t, c.t.GetYear()), c.expected) << c.t.Format("%Y-%m-%d %H:%M:%S");
}

TEST(CDaylightSaving, CountryTable)
{
    // Listed intervals include their start and exclude their end: Albania in 1995 gives 1 at 03:00
    // on 26 March and 0 at 02:00 on 24 September. Where one interval ends at the moment the next
    // begins, as in the joint rows, the answer is 1. An interval may have begun in an earlier
    // year, as for Chile in January 2009, so looking only at those starting in the year asked for
    // would miss it. Bermuda on 20 March 2007 tells the March start from the older April one.
    const Case cases[] = {
        {"Albania start", 2, T(1995, 3, 26, 3, 0), 1},
        {"Albania before start", 2, T(1995, 3, 26, 2, 59), 0},
        {"Albania before end", 2, T(1995, 9, 24, 1, 59), 1},
        {"Albania end", 2, T(1995, 9, 24, 2, 0), 0},
        {"Albania after its intervals in 1995", 2, T(1995, 10, 15), 0},
        {"Albania European 1996", 2, T(1996, 7, 1), 1},
        {"Albania European winter", 2, T(1996, 12, 1), 0},
        {"Latvia own interval 1996", 125, T(1996, 7, 1), 1},
        {"Latvia 1996 after it", 125, T(1996, 10, 15), 0},
        {"Latvia European 1997", 125, T(1997, 10, 15), 1},
        {"Azerbaijan 1993", 14, T(1993, 7, 1), 0},
        {"Azerbaijan 1994", 14, T(1994, 7, 1), 0},
        {"Azerbaijan 1995", 14, T(1995, 7, 1), 0},
        {"Azerbaijan European 1996", 14, T(1996, 7, 1), 1},
        {"Chile across the year end", 45, T(2009, 1, 15), 1},
        {"Chile end", 45, T(2009, 3, 14, 23, 0), 0},
        {"Chile no interval starts in 2009", 45, T(2009, 11, 15), 0},
        {"Cuba long interval", 58, T(2005, 1, 15), 1},
        {"Georgia joint", 85, T(1991, 4, 9, 0, 0), 1},
        {"Georgia second joint", 85, T(2004, 6, 26, 23, 0), 1},
        {"Turkey joint", 227, T(1978, 10, 15, 1, 0), 1},
        {"Turkey year-long interval", 227, T(1979, 3, 1), 1},
        {"Bermuda before end", 24, T(2006, 10, 29, 0, 59), 1},
        {"Bermuda end", 24, T(2006, 10, 29, 1, 0), 0},
        {"Bermuda United States 2007", 24, T(2007, 7, 1), 1},
        {"Bermuda United States March 2007", 24, T(2007, 3, 20), 1},
        {"Australia expanded example", 12, T(1984, 10, 28, 3, 0), 1},
        {"Australia expanded example end", 12, T(1985, 3, 3, 2, 0), 0},
        {"Albania expanded example", 2, T(1990, 3, 25, 3, 0), 1},
        {"Albania expanded example end", 2, T(1990, 9, 30, 2, 0), 0},
        {"Nicaragua two-year interval", 161, T(1974, 6, 1), 1},
        {"Canada 2009 end", 40, T(2009, 11, 1, 1, 0), 0},
        {"Canada 2009 before end", 40, T(2009, 11, 1, 0, 59), 1},
    };
    Check(cases, std::size(cases));
}

// A code that names another country's rule answers as that country at every date.
TEST(CDaylightSaving, SameRuleCodesAgree)
{
    const CDaylightSaving dst;
    const std::pair<int, int> pairs[] = {{132, 21}, {86, 61}, {234, 95}, {215, 130}, {249, 57}};
    for (auto [alias, source] : pairs)
        for (int year = 1975; year <= 2012; year += 1)
            for (int month : {1, 4, 7, 10}) {
                // The day runs from 3 to 22, valid in every month, and shifts with the year: 1975
                // gives the 18th, 1980 the 3rd. The dates thus do not all fall on the same day of
                // the month.
                const COleDateTime t = T(year, month, 3 + year % 20);
                EXPECT_EQ(dst.IsDaylightSaving(alias, t), dst.IsDaylightSaving(source, t)) << alias << " " << year;
            }
}

// The table stops in 2009; from 2010 each country answers by the rule it follows since.
TEST(CDaylightSaving, RulesFrom2010)
{
    // Some countries continue with listed intervals, others with a shared rule that may stop.
    // Chile must answer 1 from the first moment of 2010, although November 2009 gives 0 above.
    // Australia gives 0 in January 2040 because its list has run out by then. Turkey on 1 November
    // 2015 is past the European end of 25 October, so that answer has to come from an interval of
    // its own.
    const Case cases[] = {
        {"Canada summer 2010", 40, T(2010, 7, 1), 1},
        {"Canada winter 2010", 40, T(2010, 1, 15), 0},
        {"Canada 2025 start", 40, T(2025, 3, 9, 3, 0), 1},
        {"Canada 2025 before start", 40, T(2025, 3, 9, 1, 59), 0},
        {"Canada 2025 end", 40, T(2025, 11, 2, 1, 0), 0},
        {"Australia summer 2025", 12, T(2025, 1, 15), 1},
        {"Australia winter 2025", 12, T(2025, 7, 1), 0},
        {"Chile first days of 2010", 45, T(2010, 1, 1, 0, 0), 1},
        {"Chile January 2010", 45, T(2010, 1, 15), 1},
        {"Chile winter 2024", 45, T(2024, 7, 1), 0},
        {"Mexico 2020", 146, T(2020, 7, 1), 1},
        {"Mexico after abolishing it", 146, T(2023, 7, 1), 0},
        {"Israel 2024", 111, T(2024, 7, 1), 1},
        {"Russia 2010", 184, T(2010, 7, 1), 1},
        {"Russia 2012", 184, T(2012, 7, 1), 0},
        {"Kazakhstan 2010", 119, T(2010, 7, 1), 0},
        {"Egypt 2024", 67, T(2024, 7, 1), 1},
        {"Jersey 2015", 116, T(2015, 7, 1), 1},
        {"Paraguay 2024", 175, T(2024, 1, 15), 1},
        {"Paraguay 2026", 175, T(2026, 1, 15), 0},
        {"Australia beyond 2037", 12, T(2040, 1, 15), 0},
        {"Germany keeps the European rule", 86, T(2030, 7, 1), 1},
        {"Bermuda keeps the United States rule", 24, T(2030, 7, 1), 1},
        {"Belarus European 2010", 20, T(2010, 7, 1), 1},
        {"Belarus after 2011", 20, T(2015, 7, 1), 0},
        {"Turkey 2015 late end", 227, T(2015, 11, 1), 1},
        {"Turkey after 2016", 227, T(2020, 7, 1), 0},
        {"Armenia after 2012", 9, T(2020, 7, 1), 0},
        {"Azerbaijan 2015", 14, T(2015, 7, 1), 1},
        {"Azerbaijan after 2016", 14, T(2020, 7, 1), 0},
        {"Ireland keeps the European rule", 109, T(2020, 7, 1), 1},
    };
    Check(cases, std::size(cases));
}

TEST(CDaylightSaving, GetNthSunday)
{
    const CDaylightSaving dst;
    struct SundayCase {
        int year, month, selector, expected;
    };
    // Selector 1 is the first Sunday, 2 the last, and 12 to 14 the second to fourth; other
    // selectors and months outside 1 to 12 give -1. November 2009 has five Sundays, 1, 8, 15, 22
    // and 29, so 14 gives 22 but 2 gives 29. February 2015 has only four, and its last is the
    // 22nd.
    const SundayCase cases[] = {
        {2007, 3, 12, 11}, {2007, 11, 1, 4},  {1996, 3, 2, 31},   {1996, 10, 2, 27},
        {2010, 10, 2, 31}, {2009, 11, 1, 1},  {2009, 11, 13, 15}, {2009, 11, 14, 22},
        {2009, 11, 2, 29}, {2015, 2, 2, 22},  {2007, 3, 0, -1},   {2007, 3, 3, -1},
        {2007, 3, 11, -1}, {2007, 3, 15, -1}, {2007, 13, 1, -1},  {2007, 0, 1, -1},
    };
    for (const SundayCase& c : cases)
        EXPECT_EQ(dst.GetNthSunday(c.year, c.month, c.selector), c.expected)
            << c.year << "-" << c.month << " selector " << c.selector;
}
