// The observing-time search: the first moment, at one of the first ten stored locations, at which
// the Sun is well below the horizon and an object well above it.

#include "astro/CAstroEngine.h"

namespace {

constexpr int kSlotsSearched = 10;
constexpr int kSamplesPerSlot = 288;
constexpr int kDaysPerJump = 30;
constexpr double kSunBelow = -12.0;
constexpr double kObjectAbove = 12.0;

} // namespace

void CAstroEngine::FindObservingTime(double raHours, double decDeg, COleDateTime* pResult, int* pSlot)
{
    FindObservingTimeFrom(COleDateTime::GetCurrentTime(), raHours, decDeg, pResult, pSlot);
}

void CAstroEngine::FindObservingTimeFrom(const COleDateTime& start, double raHours, double decDeg,
                                         COleDateTime* pResult, int* pSlot)
{
    *pSlot = -1;
    try {
        CSkyState sky;
        LoadLocations(&sky);

        // The step counter runs on from slot to slot: every 25th step jumps 30 days ahead.
        int nCounter = start.GetHour() - 1;
        for (int nSlot = 0; nSlot < kSlotsSearched; ++nSlot) {
            sky.m_nYear = start.GetYear();
            sky.m_nMonth = start.GetMonth();
            sky.m_nDay = start.GetDay();
            sky.m_nHour = start.GetHour();
            sky.m_nMinute = 0;
            sky.m_dSecond = 0.0;
            sky.m_dLongitude = sky.m_dLocLongitude[nSlot];
            sky.m_dLatitude = sky.m_dLocLatitude[nSlot];
            sky.m_strLocationName = sky.m_strLocName[nSlot];
            sky.m_dTimeZone = sky.m_dLocTimeZone[nSlot];
            sky.m_nDlsId = sky.m_nLocDlsId[nSlot];

            for (int nSample = 0; nSample < kSamplesPerSlot; ++nSample) {
                ++sky.m_nHour;
                if (++nCounter > 24) {
                    nCounter = 0;
                    sky.m_nDay += kDaysPerJump;
                }
                ComputeSun(sky);
                sky.m_nYear = sky.m_nNormYear;
                sky.m_nMonth = sky.m_nNormMonth;
                sky.m_nDay = sky.m_nNormDay;
                sky.m_nHour = sky.m_nNormHour;
                sky.m_nMinute = sky.m_nNormMinute;
                sky.m_dSecond = sky.m_dNormSecond;

                if (sky.m_dAltitude[BODY_SUN] >= kSunBelow)
                    continue;
                double azimuth = 0.0;
                double altitude = 0.0;
                GetHorizontalPosition(raHours, decDeg, &azimuth, &altitude, &sky);
                if (altitude > kObjectAbove) {
                    *pResult = COleDateTime(sky.m_nNormYear, sky.m_nNormMonth, sky.m_nNormDay, sky.m_nNormHour, 0, 0) +
                               COleDateTimeSpan(0, 1, 0, 0);
                    *pSlot = nSlot;
                    return;
                }
            }
        }
    } catch (...) {
        // A failure inside ends the search with nothing found; the caller leaves the sky unchanged.
        *pSlot = -1;
    }
}
