#pragma once

/// The framework's span between two date-times, kept in whole seconds (fractions are rounded to the
/// nearest second). A span has a status: valid, invalid (an operand was invalid) or null.

#include "platform/core/WinTypes.h"

#include <compare>
#include <cstdint>

class COleDateTimeSpan {
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTimeSpan() = default;
    /// A span of a number of days; fractions give hours, minutes and seconds.
    explicit COleDateTimeSpan(double dblSpanSrc);
    COleDateTimeSpan(long lDays, int nHours, int nMins, int nSecs);

    static COleDateTimeSpan FromSeconds(std::int64_t seconds);

    void SetDateTimeSpan(long lDays, int nHours, int nMins, int nSecs);
    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }

    /// Components carry the sign of the span; totals are fractional.
    long GetDays() const { return static_cast<long>(m_nSeconds / 86400); }
    long GetHours() const { return static_cast<long>((m_nSeconds / 3600) % 24); }
    long GetMinutes() const { return static_cast<long>((m_nSeconds / 60) % 60); }
    long GetSeconds() const { return static_cast<long>(m_nSeconds % 60); }
    double GetTotalDays() const { return static_cast<double>(m_nSeconds) / 86400.0; }
    double GetTotalHours() const { return static_cast<double>(m_nSeconds) / 3600.0; }
    double GetTotalMinutes() const { return static_cast<double>(m_nSeconds) / 60.0; }
    double GetTotalSeconds() const { return static_cast<double>(m_nSeconds); }
    std::int64_t GetWholeSeconds() const { return m_nSeconds; }

    COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-() const;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& other) { return *this = *this + other; }
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& other) { return *this = *this - other; }

    bool operator==(const COleDateTimeSpan& other) const { return m_nSeconds == other.m_nSeconds; }
    std::strong_ordering operator<=>(const COleDateTimeSpan& other) const { return m_nSeconds <=> other.m_nSeconds; }

private:
    std::int64_t m_nSeconds = 0;
    DateTimeSpanStatus m_status = valid;
};
