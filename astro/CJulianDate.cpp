/*
 * Converts between calendar dates and Julian days and derives weekday, day of year and leap years
 * from them. An object stores only the Julian day and a calendar flag; Get works out the fields
 * anew on each call, and the single-field accessors go through it. DateToJD leads from date to day
 * number, CorrectedA and FromB lead back. The static calendar conversions use the same helpers
 * without an object. INT underlies all of this arithmetic and must round downwards.
 */
#include "astro/CJulianDate.h"

#include <climits>
#include <cmath>

namespace {

// First Julian day of the Gregorian calendar at 0h (1582 October 15) and its whole-day threshold.
constexpr double kGregorianStartZ = 2299161;

const int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Steps 3 to 5 of the inverse of eq. 7.1: from B to the day value, the month and the year.
struct DayMonthYear {
    // Day of the month with the time of day as its fraction.
    double dayValue;
    int month;
    int year;
};

// Whole numbers far outside the calendar (from absurd Julian days) saturate instead of overflowing.
int ClampToInt(long long value)
{
    if (value < INT_MIN) {
        return INT_MIN;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    return static_cast<int>(value);
}

DayMonthYear FromB(double B, double F)
{
    // For 2000 January 1 at noon, B = 2453082 and F = 0.5 give C = 6715, D = 2452653 and E = 14,
    // hence day 1.5, month 14 - 13 = 1 and year 6715 - 4715 = 2000.
    const int C = CJulianDate::INT((B - 122.1) / 365.25);
    const int D = CJulianDate::INT(365.25 * C);
    const int E = CJulianDate::INT((B - D) / 30.6001);
    DayMonthYear result;
    result.dayValue = (B - D - CJulianDate::INT(30.6001 * E)) + F;
    // The LL constants force 64-bit subtraction, as E or C may already be saturated at INT_MIN.
    result.month = ClampToInt((E < 14) ? E - 1LL : E - 13LL);
    result.year = ClampToInt((result.month > 2) ? C - 4716LL : C - 4715LL);
    return result;
}

// Step 2: the century correction from 1582 October 15 on.
double CorrectedA(double Z)
{
    if (Z < kGregorianStartZ) {
        return Z;
    }
    // In 2000 alpha is 15, so the shift is 1 + 15 - 3 = 13 days, the gap between the two
    // calendars.
    const int alpha = CJulianDate::INT((Z - 1867216.25) / 36524.25);
    return Z + 1 + alpha - CJulianDate::INT(alpha / 4.0);
}

// The broken-down date, for the accessors that each return one field.
struct CalendarFields {
    int year, month, day, hour, minute;
    double second;
};

CalendarFields Split(const CJulianDate& date)
{
    CalendarFields f;
    date.Get(f.year, f.month, f.day, f.hour, f.minute, f.second);
    return f;
}
} // namespace

CJulianDate::CJulianDate() : m_dJD(0.0), m_bGregorian(TRUE) {}

CJulianDate::CJulianDate(int y, int m, double d, BOOL gregorian) : CJulianDate() { Set(y, m, d, 0, 0, 0, gregorian); }

CJulianDate::CJulianDate(int y, int m, double d, double h, double mi, double s, BOOL gregorian) : CJulianDate()
{
    Set(y, m, d, h, mi, s, gregorian);
}

CJulianDate::CJulianDate(double jd, BOOL gregorian) : CJulianDate() { SetJD(jd, gregorian); }

void CJulianDate::Set(int y, int m, double d, double h, double mi, double s, BOOL gregorian)
{
    // Nothing is range-checked; excess time simply carries over, so 30 hours add 1.25 days.
    const double dayValue = h / 24 + d + mi / 1440 + s / 86400;
    m_bGregorian = gregorian;
    m_dJD = DateToJD(y, m, dayValue, m_bGregorian);
}

void CJulianDate::SetJD(double jd, BOOL gregorian)
{
    m_dJD = jd;
    m_bGregorian = gregorian;
}

void CJulianDate::Get(int& year, int& month, int& day, int& hour, int& minute, double& second) const
{
    // Julian days begin at noon; the added half day makes the whole part change at midnight.
    const double shifted = m_dJD + 0.5;
    const double Z = std::floor(shifted);
    const double F = shifted - Z;
    const double B = CorrectedA(Z) + 1524;
    const DayMonthYear dmy = FromB(B, F);
    day = INT(dmy.dayValue);
    month = dmy.month;
    year = dmy.year;
    // A fraction of 0.76 gives 18 hours, then 0.01 day gives 14 minutes, and 24 seconds remain.
    // The seconds stay unrounded.
    const double f = dmy.dayValue - day;
    hour = INT(24 * f);
    minute = INT((f - hour / 24.0) * 1440);
    second = ((f - hour / 24.0) - minute / 1440.0) * 86400;
}

double CJulianDate::GetJD() const { return m_dJD; }

BOOL CJulianDate::IsGregorian() const { return m_bGregorian; }

int CJulianDate::Year() const { return Split(*this).year; }

int CJulianDate::Month() const { return Split(*this).month; }

int CJulianDate::Day() const { return Split(*this).day; }

int CJulianDate::Hour() const { return Split(*this).hour; }

int CJulianDate::Minute() const { return Split(*this).minute; }

double CJulianDate::Second() const { return Split(*this).second; }

double CJulianDate::DateToJD(int y, int m, double d, BOOL gregorian)
{
    // eq. 7.1; January and February count as months 13 and 14 of the year before.
    double year = y;
    double month = m;
    if (month < 3) {
        year = y - 1.0;
        month = m + 12.0;
    }
    int B = 0;
    if (gregorian) {
        const int A = INT(year / 100);
        // January 2000 counts as month 13 of 1999: A = 19 and B = 2 - 19 + 4 = -13, the days
        // dropped by the Gregorian calendar.
        B = 2 - A + INT(A / 4.0);
    }
    // The two integer parts are added as integers (in 64 bits, so no extreme year overflows).
    const long long days = static_cast<long long>(INT(365.25 * (year + 4716))) + INT(30.6001 * (month + 1));
    return static_cast<double>(days) + d + B - 1524.5;
}

int CJulianDate::INT(double x)
{
    // Converting NaN or an out-of-range double to int is undefined, so NaN becomes 0 and large
    // values saturate.
    if (std::isnan(x)) {
        return 0;
    }
    // Floor, not truncation: -0.5 gives -1, which keeps the century and year steps even for
    // negative years.
    const double whole = std::floor(x);
    if (whole <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    if (whole >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    return static_cast<int>(whole);
}

BOOL CJulianDate::IsLeapYear(int year, BOOL gregorian)
{
    if (!gregorian) {
        return (year % 4 == 0) ? TRUE : FALSE;
    }
    return ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? TRUE : FALSE;
}

int CJulianDate::DayOfWeek() const
{
    // 0 stands for Sunday: JD 2451544.5, 2000 January 1 at 0h, gives 2451546 % 7 = 6, a Saturday.
    const int weekday = INT(m_dJD + 1.5) % 7;
    return (weekday < 0) ? weekday + 7 : weekday; // days before JD -1.5 still count 0..6
}

int CJulianDate::DaysInMonth() const
{
    int year, month, day, hour, minute;
    double second;
    Get(year, month, day, hour, minute, second);
    if (month < 1 || month > 12) {
        return 0; // only outside the defined range of Julian days
    }
    if (month == 2 && IsLeapYear(year, m_bGregorian)) {
        return 29;
    }
    return kDaysInMonth[month - 1];
}

int CJulianDate::DaysInYear() const { return IsLeap() ? 366 : 365; }

// January 1 at 0h gives 1 and noon of that day 1.5.
double CJulianDate::DayOfYear() const { return m_dJD - DateToJD(Year(), 1, 1.0, m_bGregorian) + 1; }

double CJulianDate::FractionalYear() const
{
    const int year = Year();
    const double daysInYear = IsLeapYear(year, m_bGregorian) ? 366 : 365;
    // 2000 July 2 at 0h is 183 days into a year of 366, giving 2000.5.
    return year + (m_dJD - DateToJD(year, 1, 1.0, m_bGregorian)) / daysInYear;
}

BOOL CJulianDate::IsLeap() const { return IsLeapYear(Year(), m_bGregorian); }

void CJulianDate::DayOfYearToDayAndMonth(int dayOfYear, BOOL leap, int& day, int& month)
{
    const int K = leap ? 1 : 2;
    // Day 60 gives month 2 and day 29 in a leap year (K = 1), month 3 and day 1 otherwise (K = 2).
    month = INT(9.0 * (K + static_cast<double>(dayOfYear)) / 275 + 0.98);
    // The formula already yields month 2 for day 31, so January is set by hand.
    if (dayOfYear < 32) {
        month = 1;
    }
    day = ClampToInt(dayOfYear - static_cast<long long>(INT(275.0 * month / 9)) +
                     K * static_cast<long long>(INT((month + 9.0) / 12.0)) + 30);
}

CalendarDate CJulianDate::JulianToGregorian(int y, int m, int d)
{
    // Day number within the Julian-calendar year, then the Julian day at noon of that date.
    const int K = IsLeapYear(y, FALSE) ? 1 : 2;
    const double N = static_cast<double>(INT(275.0 * m / 9)) - K * INT((m + 9.0) / 12.0) + d - 30;
    const double J = static_cast<double>(INT(365.25 * (y - 1.0))) + N + 1721423;
    // 1582 October 5 gives N = 278 and J = 2299161; the correction adds 10 days and the result is
    // October 15. Earlier dates come back unchanged.
    const DayMonthYear dmy = FromB(CorrectedA(J) + 1524, 0.0);
    return CalendarDate{dmy.year, dmy.month, INT(dmy.dayValue)};
}

CalendarDate CJulianDate::GregorianToJulian(int y, int m, int d)
{
    // Adding 1524.5 to the 0h value makes B whole. CorrectedA is left out on purpose, as FromB
    // alone yields the Julian calendar: October 15 of 1582 becomes October 5.
    const double B = DateToJD(y, m, d, TRUE) + 1524.5;
    const DayMonthYear dmy = FromB(B, 0.0);
    return CalendarDate{dmy.year, dmy.month, INT(dmy.dayValue)};
}
