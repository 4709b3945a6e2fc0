/*
 * Builds spans from days or separate parts and does their arithmetic on one signed count of
 * seconds. Results start as valid through FromSeconds and then take on the status of their
 * operands; subtraction is addition of the negated span.
 */
#include "platform/core/COleDateTimeSpan.h"

#include <cmath>

COleDateTimeSpan::COleDateTimeSpan(double dblSpanSrc)
{
    // The limit keeps the product far inside the 64-bit range.
    if (!std::isfinite(dblSpanSrc) || std::fabs(dblSpanSrc) > 1.0e7) {
        m_status = invalid;
        return;
    }
    m_nSeconds = std::llround(dblSpanSrc * 86400.0);
}

COleDateTimeSpan::COleDateTimeSpan(long lDays, int nHours, int nMins, int nSecs)
{
    SetDateTimeSpan(lDays, nHours, nMins, nSecs);
}

COleDateTimeSpan COleDateTimeSpan::FromSeconds(std::int64_t seconds)
{
    COleDateTimeSpan s;
    s.m_nSeconds = seconds;
    return s;
}

void COleDateTimeSpan::SetDateTimeSpan(long lDays, int nHours, int nMins, int nSecs)
{
    // Widening before multiplying avoids int overflow. Parts are not range-checked: 25 hours
    // become 90000 seconds, read back as 1 day and 1 hour.
    m_nSeconds = static_cast<std::int64_t>(lDays) * 86400 + static_cast<std::int64_t>(nHours) * 3600 +
                 static_cast<std::int64_t>(nMins) * 60 + nSecs;
    m_status = valid;
}

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const
{
    COleDateTimeSpan r = FromSeconds(m_nSeconds + other.m_nSeconds);
    // Null outranks invalid when the operands differ.
    if (m_status != valid || other.m_status != valid)
        r.m_status = (m_status == null || other.m_status == null) ? null : invalid;
    return r;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const { return *this + (-other); }

COleDateTimeSpan COleDateTimeSpan::operator-() const
{
    COleDateTimeSpan r = FromSeconds(-m_nSeconds);
    r.m_status = m_status;
    return r;
}
