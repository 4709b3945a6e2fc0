#pragma once

// The place and local time of a sky to compute, as the printing tests set them.

#include "astro/CSkyState.h"

inline void SetSkyMoment(CSkyState& sky, double longitude, double latitude, double timeZone, int dlsId, int year,
                         int month, int day, int hour, int minute = 0)
{
    sky.m_nYear = year;
    sky.m_nMonth = month;
    sky.m_nDay = day;
    sky.m_nHour = hour;
    sky.m_nMinute = minute;
    sky.m_dSecond = 0;
    sky.m_dLongitude = longitude;
    sky.m_dLatitude = latitude;
    sky.m_dTimeZone = timeZone;
    sky.m_nDlsId = dlsId;
}
