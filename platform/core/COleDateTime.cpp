/*
 * Converts calendar fields, date numbers and clock times to one count of whole seconds from the
 * zero date, and back. Setters check the fields and let DaysFromCivil number the day; the getters
 * and Format go the other way through Fields, which splits the count into day and second of day
 * and calls CivilFromDays. A status travels beside the count: Fields yields nothing unless it is
 * valid, and arithmetic hands an invalid or null operand on to its result.
 */
#include "platform/core/COleDateTime.h"

#include <array>
#include <cmath>
#include <string>

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;

constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonthNames = {"January",   "February", "March",    "April",
                                                     "May",       "June",     "July",     "August",
                                                     "September", "October",  "November", "December"};

// Rounds down for either sign, where plain division rounds toward zero. Second -1 must fall on day
// -1: -1 / 86400 is 0, and the non-zero remainder with differing signs takes one off.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

constexpr bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m)
{
    static constexpr std::array<int, 12> kLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be 1 to 12, as it indexes the table unchecked.
    return m == 2 && IsLeap(y) ? 29 : kLengths[static_cast<std::size_t>(m - 1)];
}

// Days since 1970-01-01 of a proleptic Gregorian date (the civil-from-days pair of algorithms).
constexpr std::int64_t DaysFromCivil(int y, int m, int d)
{
    // January and February count as the last months of the previous year, which puts the leap day
    // at the very end of the counted year.
    y -= m <= 2;
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    // Days before a month counted from March: April is month 1, and (153 * 1 + 2) / 5 = 31, the
    // length of March.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 moves the origin from 1 March of year 0 to
    // 1970-01-01. For 1899-12-30, era 4, yoe 299 and doy 304 give doe 109511 and the result
    // -25569.
    return era * 146097 + doe - 719468;
}

// Undoes DaysFromCivil step by step, so the two must keep the same origin and the same March-based
// year.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365, so the last day of an era stays in its year:
    // for doe 146096 this is (146096 - 100 + 4 - 1) / 365 = 399, not 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula: doy 31 gives 157 / 153 = 1, which is April, and the day becomes
    // 31 - 31 + 1 = 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// The zero date, 1899-12-30, in days since 1970-01-01. Constant-initialised, so that tables of
// date-times built before main see them.
constexpr std::int64_t kZeroDay = DaysFromCivil(1899, 12, 30);
constexpr std::int64_t kMinSeconds = (DaysFromCivil(kMinYear, 1, 1) - kZeroDay) * kSecondsPerDay;
// The added day less one second makes 23:59:59 on the last day the final value in range.
constexpr std::int64_t kMaxSeconds = (DaysFromCivil(kMaxYear, 12, 31) - kZeroDay) * kSecondsPerDay + kSecondsPerDay - 1;

bool InRange(std::int64_t seconds) { return seconds >= kMinSeconds && seconds <= kMaxSeconds; }

// Pads with zeros on the left but does not cut: 5 at width 2 gives 05, while 123 stays 123.
void AppendNumber(std::string& out, int value, int width)
{
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    out += digits;
}

} // namespace

COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

COleDateTime::COleDateTime(DATE dtSrc)
{
    // Turning away infinities, NaN and huge numbers first keeps the integer conversions below
    // defined. The limit is only coarse; InRange makes the exact check.
    if (!std::isfinite(dtSrc) || std::fabs(dtSrc) > 3.0e6) {
        Invalidate();
        return;
    }
    // The whole part counts days from the zero date; the fraction is the time of day even for
    // negative numbers (-1.25 is 29 December 1899, 06:00).
    const double days = std::trunc(dtSrc);
    // For -1.25, days is -1 and this is 21600, so the sum is -86400 + 21600 = -64800. Rounding can
    // reach a full 86400, which simply carries into the next day.
    const auto timeOfDay = static_cast<std::int64_t>(std::llround(std::fabs(dtSrc - days) * kSecondsPerDay));
    const std::int64_t seconds = static_cast<std::int64_t>(days) * kSecondsPerDay + timeOfDay;
    if (!InRange(seconds)) {
        Invalidate();
        return;
    }
    m_nSeconds = seconds;
}

COleDateTime::COleDateTime(std::time_t timeSrc)
{
    std::tm tm{};
    if (!localtime_r(&timeSrc, &tm)) {
        Invalidate();
        return;
    }
    // The tm year counts from 1900 and its month from 0. A leap second of 60 is lowered to 59,
    // since SetDateTime would reject it.
    SetDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec);
}

COleDateTime COleDateTime::GetCurrentTime() { return COleDateTime(std::time(nullptr)); }

// Returns the failure code, so that a setter can end with it directly.
int COleDateTime::Invalidate()
{
    m_nSeconds = 0;
    m_status = invalid;
    return 1;
}

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec)
{
    // The month is tested before DaysInMonth uses it as an index, so the order of these conditions
    // matters. A failed check discards the earlier value.
    if (nYear < kMinYear || nYear > kMaxYear || nMonth < 1 || nMonth > 12 || nDay < 1 ||
        nDay > DaysInMonth(nYear, nMonth) || nHour < 0 || nHour > 23 || nMin < 0 || nMin > 59 || nSec < 0 || nSec > 59)
        return Invalidate();
    // 31 December 1899 01:00:00 is day 1, so the count is 86400 + 3600 = 90000.
    m_nSeconds = (DaysFromCivil(nYear, nMonth, nDay) - kZeroDay) * kSecondsPerDay + nHour * 3600 + nMin * 60 + nSec;
    m_status = valid;
    return 0;
}

int COleDateTime::SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }

// On the zero date the day part is 0, which leaves the count as the bare time of day, 0 to 86399.
int COleDateTime::SetTime(int nHour, int nMin, int nSec) { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }

// On false the output arguments are left unset, so callers must test the result before reading
// them.
bool COleDateTime::Fields(int& year, int& month, int& day, int& hour, int& minute, int& second) const
{
    if (m_status != valid)
        return false;
    const std::int64_t days = FloorDiv(m_nSeconds, kSecondsPerDay);
    // Rounding the day down keeps this within 0 to 86399 before the zero date too: -64800 is day
    // -1 and second 21600, 06:00.
    const auto secondOfDay = static_cast<int>(m_nSeconds - days * kSecondsPerDay);
    CivilFromDays(days + kZeroDay, year, month, day);
    hour = secondOfDay / 3600;
    minute = secondOfDay / 60 % 60;
    second = secondOfDay % 60;
    return true;
}

// Each field of a valid date-time, or -1 for an invalid one.
int COleDateTime::Field(int index) const
{
    int f[6];
    // The index follows the argument order of Fields, year 0 to second 5.
    return Fields(f[0], f[1], f[2], f[3], f[4], f[5]) ? f[index] : -1;
}

int COleDateTime::GetYear() const { return Field(0); }

int COleDateTime::GetMonth() const { return Field(1); }

int COleDateTime::GetDay() const { return Field(2); }

int COleDateTime::GetHour() const { return Field(3); }

int COleDateTime::GetMinute() const { return Field(4); }

int COleDateTime::GetSecond() const { return Field(5); }

int COleDateTime::GetDayOfWeek() const
{
    if (m_status != valid)
        return -1;
    // The zero date was a Saturday (7).
    const std::int64_t days = FloorDiv(m_nSeconds, kSecondsPerDay);
    // The second modulo lifts negative remainders: day -8 gives -2, then 5, then 6 for Friday, the
    // same as day -1.
    return static_cast<int>(((days + 6) % 7 + 7) % 7) + 1;
}

int COleDateTime::GetDayOfYear() const
{
    int y, mo, d, h, mi, s;
    if (!Fields(y, mo, d, h, mi, s))
        return -1;
    // Subtracting day numbers takes care of leap years: 1 March is day 61 in a leap year and day
    // 60 otherwise.
    return static_cast<int>(DaysFromCivil(y, mo, d) - DaysFromCivil(y, 1, 1)) + 1;
}

COleDateTime::operator DATE() const
{
    // Mirrors the constructor from a date number: -64800 splits into day -1 and fraction 0.25,
    // which gives -1.25.
    const std::int64_t days = FloorDiv(m_nSeconds, kSecondsPerDay);
    const double fraction = static_cast<double>(m_nSeconds - days * kSecondsPerDay) / kSecondsPerDay;
    // Before the zero date the fraction counts away from zero.
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const
{
    COleDateTime r;
    if (m_status != valid || span.GetStatus() != COleDateTimeSpan::valid) {
        // Invalid is set first and then replaced when either operand is null, so null outranks
        // invalid.
        r.Invalidate();
        if (m_status == null || span.GetStatus() == COleDateTimeSpan::null)
            r.m_status = null;
        return r;
    }
    const std::int64_t seconds = m_nSeconds + span.GetWholeSeconds();
    // A sum outside the years 100 to 9999 becomes invalid; it is neither wrapped nor clamped.
    if (!InRange(seconds))
        r.Invalidate();
    else
        r.m_nSeconds = seconds;
    return r;
}

// Works for invalid and null spans as well, because negating a span keeps its status.
COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const { return *this + (-span); }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const
{
    // FromSeconds yields a valid span, so the operands' status has to be put on afterwards.
    COleDateTimeSpan r = COleDateTimeSpan::FromSeconds(m_nSeconds - other.m_nSeconds);
    if (m_status != valid || other.m_status != valid)
        r.SetStatus(m_status == null || other.m_status == null ? COleDateTimeSpan::null : COleDateTimeSpan::invalid);
    return r;
}

CString COleDateTime::Format(const char* pszFormat) const
{
    int y, mo, d, h, mi, s;
    if (m_status == null)
        return CString();
    if (!Fields(y, mo, d, h, mi, s))
        return CString("Invalid DateTime");
    if (!pszFormat) {
        // The zero date stands for "no date" only when there is a time to show; at midnight it is
        // printed as 12/30/1899.
        const bool zeroDate = FloorDiv(m_nSeconds, kSecondsPerDay) == 0;
        const bool midnight = h == 0 && mi == 0 && s == 0;
        pszFormat = zeroDate && !midnight ? "%H:%M:%S" : midnight ? "%m/%d/%Y" : "%m/%d/%Y %H:%M:%S";
    }
    const std::string_view pattern = pszFormat;
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A percent sign at the very end has no letter after it and is copied as it stands.
        if (pattern[i] != '%' || i + 1 >= pattern.size()) {
            out += pattern[i];
            continue;
        }
        char c = pattern[++i];
        bool noPad = false;
        // The flag drops leading zeros: on the 5th, %d gives 05 and %#d gives 5. It needs a letter
        // after it, so a closing "%#" comes out unchanged.
        if (c == '#' && i + 1 < pattern.size()) {
            noPad = true;
            c = pattern[++i];
        }
        const int w2 = noPad ? 1 : 2;
        switch (c) {
        case 'Y': out += std::to_string(y); break;
        case 'y': AppendNumber(out, y % 100, w2); break;
        case 'm': AppendNumber(out, mo, w2); break;
        case 'd': AppendNumber(out, d, w2); break;
        case 'H': AppendNumber(out, h, w2); break;
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        case 'I': AppendNumber(out, h % 12 == 0 ? 12 : h % 12, w2); break;
        case 'M': AppendNumber(out, mi, w2); break;
        case 'S': AppendNumber(out, s, w2); break;
        case 'p': out += h < 12 ? "AM" : "PM"; break;
        case 'j': AppendNumber(out, GetDayOfYear(), noPad ? 1 : 3); break;
        // This pattern counts from Sunday as 0, while GetDayOfWeek starts at 1.
        case 'w': out += std::to_string(GetDayOfWeek() - 1); break;
        case 'a': out.append(kDayNames[static_cast<std::size_t>(GetDayOfWeek() - 1)], 3); break;
        case 'A': out += kDayNames[static_cast<std::size_t>(GetDayOfWeek() - 1)]; break;
        case 'b': out.append(kMonthNames[static_cast<std::size_t>(mo - 1)], 3); break;
        case 'B': out += kMonthNames[static_cast<std::size_t>(mo - 1)]; break;
        // The composite patterns call Format again with numeric patterns only, so the recursion
        // ends after one level.
        case 'c': out += Format("%m/%d/%Y %H:%M:%S").Str(); break;
        case 'x': out += Format("%m/%d/%Y").Str(); break;
        case 'X': out += Format("%H:%M:%S").Str(); break;
        case '%': out += '%'; break;
        // An unknown letter keeps its percent sign, so %q comes out as %q.
        default:
            out += '%';
            out += c;
            break;
        }
    }
    return CString(std::move(out));
}
