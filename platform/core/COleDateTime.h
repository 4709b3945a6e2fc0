#pragma once

/// The framework's date-time value: a naive wall-clock date and time in whole seconds, with no time
/// zone and no daylight-saving gaps. Years run from 100 to 9999; building a value from fields out of
/// range (month 13, 31 April, hour 24, ...) or stepping outside the range gives an invalid value,
/// whose field getters return -1. The default value is the zero date, 30 December 1899 00:00:00,
/// valid. The day of the week runs from 1 (Sunday) to 7 (Saturday). Set* functions return 0 on
/// success and 1 on failure. Also holds COleDateTimeSpan.

#include "platform/core/COleDateTimeSpan.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

#include <compare>
#include <cstdint>
#include <ctime>

/// Days since 30 December 1899 (fraction: time of day), the framework's date number.
using DATE = double;

class COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default;
    COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    /// From a date number; the time of day is taken from the absolute fraction, as the framework does.
    explicit COleDateTime(DATE dtSrc);
    /// The local wall-clock fields of a calendar time.
    explicit COleDateTime(std::time_t timeSrc);

    /// The computer's current local date and time, to the whole second.
    static COleDateTime GetCurrentTime();

    int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
    /// The time becomes 00:00:00.
    int SetDate(int nYear, int nMonth, int nDay);
    /// The date becomes the zero date.
    int SetTime(int nHour, int nMin, int nSec);

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    /// 1 = Sunday ... 7 = Saturday.
    int GetDayOfWeek() const;
    /// 1 = 1 January.
    int GetDayOfYear() const;

    explicit operator DATE() const;
    /// Seconds since the zero date (negative before it).
    std::int64_t GetSecondsSinceZero() const { return m_nSeconds; }

    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
    COleDateTime& operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }
    COleDateTimeSpan operator-(const COleDateTime& other) const;

    /// Ordering is by the date-time value alone.
    bool operator==(const COleDateTime& other) const { return m_nSeconds == other.m_nSeconds; }
    std::strong_ordering operator<=>(const COleDateTime& other) const { return m_nSeconds <=> other.m_nSeconds; }

    /// strftime-like patterns (%Y %y %m %d %H %I %M %S %p %j %w %a %A %b %B %c %x %X %%, and "%#d"
    /// without leading zeros) with English names. Without a pattern: "MM/DD/YYYY HH:MM:SS", or only
    /// the date when the time is midnight, or only the time on the zero date. An invalid value
    /// gives "Invalid DateTime", a null value an empty text.
    CString Format(const char* pszFormat = nullptr) const;

private:
    bool Fields(int& year, int& month, int& day, int& hour, int& minute, int& second) const;
    int Field(int index) const;
    int Invalidate();

    std::int64_t m_nSeconds = 0;
    DateTimeStatus m_status = valid;
};
