/*
 * Checks the search for the first hour at which an object can be observed from one of the stored
 * places. SetSlot puts places into the settings, MeridianRA picks an object that stands highest at
 * a chosen hour, and FindObservingTimeFrom returns a moment and a slot. The search steps in whole
 * hours, and the reported moment is one hour after the sample that succeeded.
 */
#include "astro/CAstroEngine.h"
#include "tests/astro/ProfileFixture.h"

#include <gtest/gtest.h>

namespace {

class CAstroEngineSearch : public ProfileFixture {
protected:
    // Longitude is positive to the west, so Oslo is -10.75. The settings hold the numbers as text
    // with four decimals.
    void SetSlot(int nSlot, const char* pszName, double lonWest, double lat, double zone)
    {
        CString e;
        CString v;
        e.Format("location%d", nSlot);
        SetString("Locations", e, pszName);
        e.Format("longitude%d", nSlot);
        v.Format("%0.4f", lonWest);
        SetString("Locations", e, v);
        e.Format("latitude%d", nSlot);
        v.Format("%0.4f", lat);
        SetString("Locations", e, v);
        e.Format("timezone%d", nSlot);
        v.Format("%0.4f", zone);
        SetString("Locations", e, v);
    }

    // Right ascension on the meridian of a place (longitude positive west) at a local moment.
    static double MeridianRA(int year, int month, int day, int hour, double lonWest, double zone)
    {
        CSkyState sky;
        sky.m_nYear = year;
        sky.m_nMonth = month;
        sky.m_nDay = day;
        sky.m_nHour = hour;
        sky.m_dTimeZone = zone;
        sky.m_dLongitude = lonWest;
        CAstroEngine engine;
        engine.ComputeSun(sky);
        // Local sidereal time is the right ascension on the meridian. Each 15 degrees west takes
        // off one hour, and a negative result is wrapped: 1 h at 30 degrees west gives -1, then
        // 23.
        double ra = sky.m_dSiderealTime - lonWest / 15.0;
        while (ra < 0.0)
            ra += 24.0;
        return ra;
    }

    CAstroEngine m_Engine;
    COleDateTime m_Untouched{2001, 2, 3, 4, 5, 6};
};

TEST_F(CAstroEngineSearch, NothingFoundLeavesTheMomentAlone)
{
    SetSlot(0, "North", 0.0, 50.0, 0.0);
    SetSlot(1, "Further north", -20.0, 60.0, 1.0);
    COleDateTime result = m_Untouched;
    // 99 is neither a slot nor the -1 for nothing found, so an output left unwritten is noticed.
    int slot = 99;
    // Near the south celestial pole: never above 12 degrees from these places or the equator.
    m_Engine.FindObservingTimeFrom(COleDateTime(2024, 1, 15, 20, 17, 0), 0.0, -89.0, &result, &slot);
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(result, m_Untouched);
}

TEST_F(CAstroEngineSearch, FirstSampleIsOneHourOnAndReportedPlusOneHour)
{
    SetSlot(0, "Greenwich", 0.0, 51.5, 0.0);
    const double ra = MeridianRA(2024, 1, 15, 21, 0.0, 0.0);
    COleDateTime result;
    int slot = 99;
    // The start at 20:40 loses its minutes and moves on an hour, so the first sample is 21:00,
    // when the object stands at the zenith; 22:00 is reported.
    m_Engine.FindObservingTimeFrom(COleDateTime(2024, 1, 15, 20, 40, 0), ra, 51.5, &result, &slot);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(result, COleDateTime(2024, 1, 15, 22, 0, 0));
}

TEST_F(CAstroEngineSearch, FoundAtElevenAtNightIsReportedAtMidnight)
{
    SetSlot(0, "Greenwich", 0.0, 51.5, 0.0);
    const double ra = MeridianRA(2024, 1, 15, 23, 0.0, 0.0);
    COleDateTime result;
    int slot = 99;
    // The sample at 23:00 succeeds, and the added hour must carry into the next day.
    m_Engine.FindObservingTimeFrom(COleDateTime(2024, 1, 15, 22, 5, 0), ra, 51.5, &result, &slot);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(result, COleDateTime(2024, 1, 16, 0, 0, 0));
}

TEST_F(CAstroEngineSearch, LowerSlotWins)
{
    // Slot 0 is far south: an object near the north celestial pole never rises there.
    SetSlot(0, "South", 0.0, -50.0, 0.0);
    SetSlot(1, "Oslo", -10.75, 59.9, 1.0);
    SetSlot(2, "Helsinki", -24.9, 60.2, 2.0);
    COleDateTime result;
    int slot = 99;
    // At declination 80 the object never sinks below about 50 degrees in Oslo or Helsinki, so both
    // would do and the order of slots decides.
    m_Engine.FindObservingTimeFrom(COleDateTime(2024, 1, 15, 20, 0, 0), 3.0, 80.0, &result, &slot);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(result.GetYear(), 2024);
    EXPECT_EQ(result.GetMonth(), 1);
}

TEST_F(CAstroEngineSearch, EmptySlotsAreSearchedAtLatitudeZero)
{
    COleDateTime result;
    int slot = 99;
    // No slot is stored, so slot 0 counts as latitude and longitude 0, where declination 0 passes
    // through the zenith.
    m_Engine.FindObservingTimeFrom(COleDateTime(2024, 1, 15, 20, 0, 0), MeridianRA(2024, 1, 15, 21, 0.0, 0.0), 0.0,
                                   &result, &slot);
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(result, COleDateTime(2024, 1, 15, 22, 0, 0));
}

TEST_F(CAstroEngineSearch, BrightNightsAreSkippedForLaterMonths)
{
    // At 65 degrees north the Sun stays above -12 degrees for weeks around midsummer.
    SetSlot(0, "North", 0.0, 65.0, 0.0);
    COleDateTime result;
    int slot = 99;
    // The object stays at least 70 + 65 - 90 = 45 degrees high, so only the Sun delays the result.
    m_Engine.FindObservingTimeFrom(COleDateTime(2024, 6, 10, 12, 0, 0), 0.0, 70.0, &result, &slot);
    EXPECT_EQ(slot, 0);
    // At midnight the Sun stands at its declination minus 25 degrees, so -12 needs a declination
    // of 13 or less, which after June comes in August.
    EXPECT_GE(result.GetMonth(), 8);
    EXPECT_EQ(result.GetMinute(), 0);
}

} // namespace
