/*
 * Converts between local calendar fields and a time_t through the C library, and formats the local
 * time as text.
 */
#include "platform/core/CTime.h"

#include <locale.h>

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
{
    std::tm tm{};
    tm.tm_year = nYear - 1900;
    tm.tm_mon = nMonth - 1;
    tm.tm_mday = nDay;
    tm.tm_hour = nHour;
    tm.tm_min = nMin;
    tm.tm_sec = nSec;
    tm.tm_isdst = nDST < 0 ? -1 : (nDST > 0 ? 1 : 0);
    const std::time_t t = std::mktime(&tm);
    // mktime reports failure as -1, which is stored as 0, the value of a default CTime.
    m_time = t == static_cast<std::time_t>(-1) ? 0 : t;
}

CTime CTime::GetCurrentTime() { return CTime(std::time(nullptr)); }

std::tm CTime::Local() const
{
    std::tm tm{};
    localtime_r(&m_time, &tm);
    return tm;
}

CString CTime::Format(const char* pszFormat) const
{
    if (!pszFormat || !*pszFormat)
        return CString();
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const std::tm tm = Local();
    char buffer[512];
    // Returns 0 when the text does not fit the buffer, which yields an empty string.
    const std::size_t n = strftime_l(buffer, sizeof buffer, pszFormat, &tm, cLocale);
    return CString(buffer, static_cast<int>(n));
}
