/*
 * Settles the fixed ids first, then looks the others up in the country table. A table row either
 * hands a range of years to the European or United States rule or has the moment searched in its
 * own intervals. Both rules get the days of the year's changeovers from GetNthSunday and compare
 * the resulting moments with t as plain local time.
 */
#include "dst/CDaylightSaving.h"

#include "dst/DlsCountryTable.h"

#include <algorithm>

namespace {
constexpr int kAlways = 600;
constexpr int kUnitedStates = 500;
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2100;

// February always counts 28 days: the search is asked only for March, April, October and November.
constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool InInterval(const DlsCountryRule& rule, std::int64_t nSeconds)
{
    // The last interval starting at or before the moment is the only one that can hold it.
    const DlsInterval* pEnd = rule.m_intervals + rule.m_nIntervals;
    // The search needs the intervals sorted by ascending start. With starts 100 and 300 and the
    // moment 250, pAfter points at the second interval, so the first is tested.
    const DlsInterval* pAfter = std::upper_bound(rule.m_intervals, pEnd, nSeconds,
                                                 [](std::int64_t n, const DlsInterval& iv) {
                                                     return n < iv.m_dtStart;
                                                 });
    // pAfter equals the first interval when the moment lies before all of them or the row is
    // empty; the test keeps pAfter - 1 inside the array. The end itself no longer counts.
    return pAfter != rule.m_intervals && nSeconds < (pAfter - 1)->m_dtEnd;
}
} // namespace

CDaylightSaving::~CDaylightSaving() = default;

int CDaylightSaving::IsDaylightSaving(int nDlsId, COleDateTime t) const
{
    // Tested before the status and the year, so that this id gives 1 even for an invalid date.
    if (nDlsId == kAlways)
        return 1;
    if (t.GetStatus() != COleDateTime::valid)
        return 0;
    const int nYear = t.GetYear();
    if (nYear < kFirstYear || nYear > kLastYear || nDlsId <= 0)
        return 0;
    if (nDlsId == kUnitedStates)
        return IsUsDls(t, nYear);

    const DlsCountryRule* pRule = DlsFindCountryRule(nDlsId);
    if (pRule == nullptr)
        return 0;
    // The end year is excluded and 0 leaves the range open: a switch year of 1996 with an end year
    // of 2011 covers 1996 to 2010.
    const bool bSwitched = pRule->m_nSwitchRule != DlsSwitchNone && nYear >= pRule->m_nSwitchYear &&
                           (pRule->m_nSwitchEndYear == 0 || nYear < pRule->m_nSwitchEndYear);
    if (bSwitched)
        return pRule->m_nSwitchRule == DlsSwitchEuropean ? IsEuropeanDls(t, nYear) : IsUsDls(t, nYear);
    return InInterval(*pRule, t.GetSecondsSinceZero()) ? 1 : 0;
}

int CDaylightSaving::IsEuropeanDls(COleDateTime t, int nYear) const
{
    if (nYear < 1996)
        return 0;
    // In 2021 this gives 28 March and 31 October.
    const COleDateTime start(nYear, 3, GetNthSunday(nYear, 3, 2), 2, 0, 0);
    const COleDateTime end(nYear, 10, GetNthSunday(nYear, 10, 2), 2, 0, 0);
    return (start <= t && t <= end) ? 1 : 0;
}

int CDaylightSaving::IsUsDls(COleDateTime t, int nYear) const
{
    if (nYear < kFirstYear)
        return 0;
    if (nYear >= 2007) {
        const COleDateTime start(nYear, 3, GetNthSunday(nYear, 3, 12), 2, 0, 0);
        const COleDateTime end(nYear, 11, GetNthSunday(nYear, 11, 1), 2, 0, 0);
        return (start <= t && t <= end) ? 1 : 0;
    }

    // The yearly rows of 1970 to 2006, with the energy-crisis starts of 1974 and 1975.
    COleDateTime start;
    // Outside these two years the start is the last Sunday of April up to 1986 and the first from
    // 1987: 27 April 1986, 5 April 1987.
    if (nYear == 1974)
        start = COleDateTime(1974, 1, 6, 3, 0, 0);
    else if (nYear == 1975)
        start = COleDateTime(1975, 2, 23, 3, 0, 0);
    else
        start = COleDateTime(nYear, 4, GetNthSunday(nYear, 4, nYear <= 1986 ? 2 : 1), 3, 0, 0);
    const COleDateTime end(nYear, 10, GetNthSunday(nYear, 10, 2), 1, 0, 0);
    return (start <= t && t < end) ? 1 : 0;
}

int CDaylightSaving::GetNthSunday(int nYear, int nMonth, int nSelector) const
{
    if (nMonth < 1 || nMonth > 12)
        return -1;
    int nFirst = -1;
    // Day-of-week 1 is Sunday; the loop stops at the first one found.
    for (int nDay = 1; nDay <= 32 && nFirst < 0; ++nDay)
        if (COleDateTime(nYear, nMonth, nDay, 0, 0, 0).GetDayOfWeek() == 1)
            nFirst = nDay;
    if (nFirst < 0)
        return -1;

    switch (nSelector) {
    case 1: return nFirst;
    case 12: return nFirst + 7;
    case 13: return nFirst + 14;
    case 14: return nFirst + 21;
    // A fifth Sunday counts only if the month reaches it: in a month of 31 days a first Sunday on
    // the 3rd gives 31, one on the 4th gives 25.
    case 2: return nFirst + 28 > kMonthLength[nMonth - 1] ? nFirst + 21 : nFirst + 28;
    default: return -1;
    }
}
