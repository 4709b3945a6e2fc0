/*
 * Two value types over a count of seconds: CTime is a point in time and CTimeSpan a distance.
 * Subtracting two times gives a span, and adding a span to a time gives another time. Comparisons
 * and arithmetic work on the raw seconds; the time zone matters only in the field constructor, the
 * calendar getters and Format.
 */
#pragma once

/// The framework's calendar time: seconds since 1970 UTC, read through the computer's local time
/// zone (unlike COleDateTime, which is a naive wall clock). CTimeSpan counts seconds.

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

#include <compare>
#include <ctime>

class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(std::time_t seconds) : m_span(seconds) {}
    // The days are widened to time_t before multiplying. 1 day, 2 hours, 3 minutes and 4 seconds
    // give 93784.
    CTimeSpan(long lDays, int nHours, int nMins, int nSecs)
        : m_span(((static_cast<std::time_t>(lDays) * 24 + nHours) * 60 + nMins) * 60 + nSecs)
    {}

    long GetDays() const { return static_cast<long>(m_span / 86400); }
    long GetTotalHours() const { return static_cast<long>(m_span / 3600); }
    // The remainder after whole days: 93784 seconds are 26 hours, so 2. Division truncates toward
    // zero, so the parts of a negative span are negative too: -90 seconds are -1 minute and -30
    // seconds.
    int GetHours() const { return static_cast<int>(GetTotalHours() % 24); }
    long GetTotalMinutes() const { return static_cast<long>(m_span / 60); }
    int GetMinutes() const { return static_cast<int>(GetTotalMinutes() % 60); }
    std::time_t GetTotalSeconds() const { return m_span; }
    int GetSeconds() const { return static_cast<int>(m_span % 60); }

    CTimeSpan operator+(CTimeSpan other) const { return CTimeSpan(m_span + other.m_span); }
    CTimeSpan operator-(CTimeSpan other) const { return CTimeSpan(m_span - other.m_span); }
    auto operator<=>(const CTimeSpan&) const = default;

private:
    std::time_t m_span = 0;
};

class CTime {
public:
    CTime() = default;
    CTime(std::time_t time) : m_time(time) {}
    /// Local wall-clock fields; nDST < 0 lets the system decide whether summer time applies.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);

    static CTime GetCurrentTime();

    std::time_t GetTime() const { return m_time; }
    // Each calendar getter converts m_time afresh through Local.
    int GetYear() const { return Local().tm_year + 1900; }
    int GetMonth() const { return Local().tm_mon + 1; }
    int GetDay() const { return Local().tm_mday; }
    int GetHour() const { return Local().tm_hour; }
    int GetMinute() const { return Local().tm_min; }
    int GetSecond() const { return Local().tm_sec; }
    /// 1 = Sunday ... 7 = Saturday.
    int GetDayOfWeek() const { return Local().tm_wday + 1; }

    /// strftime patterns on the local time, in the C locale.
    CString Format(const char* pszFormat) const;

    // Adds elapsed seconds, so a one-day span across a summer-time change shifts the local hour.
    CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTotalSeconds()); }
    CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTotalSeconds()); }
    CTimeSpan operator-(CTime other) const { return CTimeSpan(m_time - other.m_time); }
    CTime& operator+=(CTimeSpan span) { return *this = *this + span; }
    CTime& operator-=(CTimeSpan span) { return *this = *this - span; }
    auto operator<=>(const CTime&) const = default;

private:
    std::tm Local() const;

    std::time_t m_time = 0;
};
