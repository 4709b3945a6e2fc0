/*
 * Runs the engine on hand-made sky records and checks what it writes back into them: normalised
 * date and time, sidereal time, and places of the Sun, Moon and planets. A test fills a record
 * through MakeSky, changes the fields it is about and passes it to ComputeAll or a reduced
 * variant, which takes its input from that record and leaves its results there. Published examples
 * fix the astronomy, while other tests compare two records or two entry points that must agree.
 */
#include "astro/CAstroEngine.h"
#include "astro/CCoordTransform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A record for a local moment at Greenwich, without daylight saving.
CSkyState MakeSky(int year, int month, int day, int hour, int minute = 0, double second = 0.0)
{
    // Fields not set here keep their constructed values. Later tests count on zero in results that
    // are not computed, such as the Earth's distance, and on empty body names.
    CSkyState sky;
    sky.m_nYear = year;
    sky.m_nMonth = month;
    sky.m_nDay = day;
    sky.m_nHour = hour;
    sky.m_nMinute = minute;
    sky.m_dSecond = second;
    sky.m_dLongitude = 0.0;
    sky.m_dLatitude = 51.4769;
    return sky;
}

// The limited year is written back into the input field itself, so 12000 reads 9999 afterwards.
// Both limits, -4713 and 9999, are themselves allowed.
TEST(CAstroEngine, YearIsLimited)
{
    struct Case {
        const char* name;
        int year, expected;
    };
    const Case cases[] = {{"far future", 12000, 9999},
                          {"last year", 9999, 9999},
                          {"first year", -4713, -4713},
                          {"far past", -5000, -4713}};
    CAstroEngine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSkyState sky = MakeSky(c.year, 6, 1, 12);
        engine.ComputeAll(sky);
        EXPECT_EQ(sky.m_nYear, c.expected);
        EXPECT_TRUE(std::isfinite(sky.m_dRA[BODY_SUN]));
    }
}

TEST(CAstroEngine, NormalisedDateAndTime)
{
    struct Case {
        const char* name;
        int year, month, day, hour, minute;
        double second;
        int nowMode;
        int nYear, nMonth, nDay, nHour, nMinute;
        double nSecond;
    };
    // Whole days carry through month and year, and seconds are rounded before the carry:
    // 23:59:59.7 becomes 60 seconds and so midnight of the next day. Now mode skips this, so hour
    // 24 and 12.25 seconds stay. The 1500 row would read 20 February if the date were converted as
    // Gregorian and read back with CJulianDate::Get.
    const Case cases[] = {
        {"31 April is 1 May", 2005, 4, 31, 12, 0, 0.0, 0, 2005, 5, 1, 12, 0, 0.0},
        {"hour 30 is the next morning", 2005, 6, 15, 30, 0, 0.0, 0, 2005, 6, 16, 6, 0, 0.0},
        {"half past ten is not a second early", 2024, 6, 15, 10, 30, 0.0, 0, 2024, 6, 15, 10, 30, 0.0},
        {"one second past noon", 2000, 1, 1, 12, 0, 1.0, 0, 2000, 1, 1, 12, 0, 1.0},
        {"seconds round to the nearest", 2010, 3, 1, 23, 59, 59.7, 0, 2010, 3, 2, 0, 0, 0.0},
        {"New Year's Eve carries the year", 1999, 12, 31, 24, 0, 0.0, 0, 2000, 1, 1, 0, 0, 0.0},
        {"now mode copies the input", 2005, 6, 15, 24, 7, 12.25, 1, 2005, 6, 15, 24, 7, 12.25},
        {"before the calendar reform", 1500, 3, 1, 12, 0, 0.0, 0, 1500, 3, 1, 12, 0, 0.0},
    };
    CAstroEngine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSkyState sky = MakeSky(c.year, c.month, c.day, c.hour, c.minute, c.second);
        sky.m_bNowMode = c.nowMode;
        engine.ComputeAll(sky);
        EXPECT_EQ(sky.m_nNormYear, c.nYear);
        EXPECT_EQ(sky.m_nNormMonth, c.nMonth);
        EXPECT_EQ(sky.m_nNormDay, c.nDay);
        EXPECT_EQ(sky.m_nNormHour, c.nHour);
        EXPECT_EQ(sky.m_nNormMinute, c.nMinute);
        // Exact comparison works because the seconds are either rounded to a whole number or, in
        // now mode, copied.
        EXPECT_EQ(sky.m_dNormSecond, c.nSecond);
        // The input fields keep their values.
        EXPECT_EQ(sky.m_nDay, c.day);
        EXPECT_EQ(sky.m_nHour, c.hour);
    }
}

// A time of day taken from a Julian day can fall just short of the second, giving 10:29:59.99 for
// 10:30. The rounding must repair that throughout the day, not just at a few chosen times.
TEST(CAstroEngine, EveryWholeSecondOfADayNormalisesToItself)
{
    CAstroEngine engine;
    CSkyState sky = MakeSky(2024, 6, 15, 0);
    // A step of 7 shares no factor with 60, so the samples still meet each value of the second and
    // of the minute.
    for (int s = 0; s < 86400; s += 7) {
        sky.m_nHour = s / 3600;
        sky.m_nMinute = s / 60 % 60;
        sky.m_dSecond = s % 60;
        engine.ComputeSun(sky);
        // The time is folded back into seconds since midnight: 10:30:00 gives 37800. ASSERT ends
        // the test at the first mismatch instead of reporting thousands.
        ASSERT_EQ(sky.m_nNormHour * 3600 + sky.m_nNormMinute * 60 + static_cast<int>(sky.m_dNormSecond), s);
    }
}

// Sun: Astronomical Algorithms example 25.a, 1992 October 13 at 0h (apparent place; the engine
// takes universal time for dynamical time, about a minute apart in 1992).
TEST(CAstroEngine, SunOfExample25a)
{
    CSkyState sky = MakeSky(1992, 10, 13, 0);
    CAstroEngine engine;
    engine.ComputeAll(sky);
    // 13h 13m 31.4s is 13.225389 hours. The tolerance of 0.0005 hours is 1.8 seconds of time.
    EXPECT_NEAR(sky.m_dRA[BODY_SUN], 13.0 + 13.0 / 60 + 31.4 / 3600, 0.0005);
    EXPECT_NEAR(sky.m_dDec[BODY_SUN], -(7.0 + 47.0 / 60 + 1.0 / 3600), 0.005);
    EXPECT_NEAR(sky.m_dDistance[BODY_SUN], 0.99760775, 1e-5);
    // The Sun's distance from the Earth is the Earth's own radius vector, so the two must be the
    // same number, not just close.
    EXPECT_EQ(sky.m_dDistance[BODY_SUN], sky.m_dRadius[BODY_EARTH]);
    // Ecliptic longitude, latitude and radius are heliocentric for the Sun and planets, which puts
    // the Sun at the origin with three zeros.
    EXPECT_EQ(sky.m_dEclLon[BODY_SUN], 0.0);
    EXPECT_EQ(sky.m_dEclLat[BODY_SUN], 0.0);
    EXPECT_EQ(sky.m_dRadius[BODY_SUN], 0.0);
}

// Moon: Astronomical Algorithms example 47.a, 1992 April 12 at 0h: apparent longitude
// 133.167265 (with nutation), latitude -3.229126, distance 368409.7 km.
TEST(CAstroEngine, MoonOfExample47a)
{
    CSkyState sky = MakeSky(1992, 4, 12, 0);
    CAstroEngine engine;
    engine.ComputeAll(sky);
    EXPECT_NEAR(sky.m_dEclLon[BODY_MOON], 133.167265, 0.02);
    EXPECT_NEAR(sky.m_dEclLat[BODY_MOON], -3.229126, 0.005);
    EXPECT_NEAR(sky.m_dMoonDistance, 368409.7, 50.0);
    // The Moon's distance slot holds kilometres, while those of the Sun and Venus hold
    // astronomical units. Its ecliptic longitude and latitude are geocentric, and its heliocentric
    // radius stays zero.
    EXPECT_EQ(sky.m_dDistance[BODY_MOON], sky.m_dMoonDistance);
    EXPECT_EQ(sky.m_dRadius[BODY_MOON], 0.0);
}

// Venus: Astronomical Algorithms example 33.a, 1992 December 20 at 0h: RA 21h 04m 41.454s,
// declination -18 53' 16.84", distance 0.910845 AU. The engine's planets are geometric (no light
// time, aberration or nutation), which keeps them within some 40 arcseconds of that.
TEST(CAstroEngine, VenusOfExample33a)
{
    CSkyState sky = MakeSky(1992, 12, 20, 0);
    CAstroEngine engine;
    engine.ComputeAll(sky);
    // The bounds, 0.003 hours (162 arcseconds) and 0.02 degrees (72 arcseconds), leave room for
    // the effects named above.
    EXPECT_NEAR(sky.m_dRA[BODY_VENUS], 21.0 + 4.0 / 60 + 41.454 / 3600, 0.003);
    EXPECT_NEAR(sky.m_dDec[BODY_VENUS], -(18.0 + 53.0 / 60 + 16.84 / 3600), 0.02);
    EXPECT_NEAR(sky.m_dDistance[BODY_VENUS], 0.910845, 0.0001);
    // These two are heliocentric, unlike the right ascension, declination and distance above,
    // which are seen from the Earth.
    EXPECT_NEAR(sky.m_dEclLon[BODY_VENUS], 26.11428, 0.01);
    EXPECT_NEAR(sky.m_dRadius[BODY_VENUS], 0.724603, 0.0001);
}

TEST(CAstroEngine, SlotsNobodyComputesKeepTheirValues)
{
    CSkyState sky = MakeSky(2010, 1, 1, 0);
    // Distinct marks go into the slots beforehand, so that even writing a zero there would show.
    sky.m_dRA[BODY_EARTH] = 1.5;
    sky.m_dAltitude[BODY_EARTH] = 2.5;
    sky.m_dRA[BODY_PLUTO] = 3.5;
    sky.m_dEclLon[BODY_PLUTO] = 4.5;
    CAstroEngine engine;
    engine.ComputeAll(sky);
    EXPECT_EQ(sky.m_dRA[BODY_EARTH], 1.5);
    EXPECT_EQ(sky.m_dAltitude[BODY_EARTH], 2.5);
    EXPECT_EQ(sky.m_dRA[BODY_PLUTO], 3.5);
    EXPECT_EQ(sky.m_dEclLon[BODY_PLUTO], 4.5);
    EXPECT_EQ(sky.m_dDistance[BODY_EARTH], 0.0);
    for (int body : {BODY_SUN, BODY_MERCURY, BODY_MARS, BODY_NEPTUNE, BODY_MOON}) {
        SCOPED_TRACE(body);
        EXPECT_GE(sky.m_dRA[body], 0.0);
        // 24 is allowed because CCoordTransform::NormalizeHours keeps the upper end of its range.
        EXPECT_LE(sky.m_dRA[body], 24.0);
        double azimuth = 0.0;
        double altitude = 0.0;
        // The stored azimuth and altitude must follow from the stored right ascension and
        // declination. The record is passed as well, since time and place come from it.
        engine.GetHorizontalPosition(sky.m_dRA[body], sky.m_dDec[body], &azimuth, &altitude, &sky);
        EXPECT_NEAR(sky.m_dAzimuth[body], azimuth, 1e-9);
        EXPECT_NEAR(sky.m_dAltitude[body], altitude, 1e-9);
    }
}

TEST(CAstroEngine, TimeZoneAndDaylightSavingGiveUniversalTime)
{
    CAstroEngine engine;
    CSkyState utc = MakeSky(2005, 7, 3, 19);
    engine.ComputeAll(utc);
    EXPECT_EQ(utc.m_nDst, 0);

    // 05:00 on 4 July at zone +10 is 19:00 universal time on 3 July; the local date stays.
    CSkyState east = MakeSky(2005, 7, 4, 5);
    // 5 minus 10 is -5 hours, that is 19:00 on the day before, the same instant as in the first
    // record.
    east.m_dTimeZone = 10.0;
    engine.ComputeAll(east);
    EXPECT_NEAR(east.m_dSiderealTime, utc.m_dSiderealTime, 1e-9);
    EXPECT_NEAR(east.m_dRA[BODY_MOON], utc.m_dRA[BODY_MOON], 1e-9);
    EXPECT_EQ(east.m_nNormDay, 4);

    // Rule 600 keeps daylight saving always: one more hour off.
    CSkyState always = MakeSky(2005, 7, 4, 6);
    always.m_dTimeZone = 10.0;
    // 6 minus 10 for the zone minus 1 for daylight saving again gives 19:00 on 3 July.
    always.m_nDlsId = 600;
    engine.ComputeAll(always);
    EXPECT_EQ(always.m_nDst, 1);
    EXPECT_NEAR(always.m_dSiderealTime, utc.m_dSiderealTime, 1e-9);
}

TEST(CAstroEngine, BodyNamesAreFilledOnce)
{
    CAstroEngine engine;
    CSkyState sky = MakeSky(2010, 1, 1, 0);
    // The copy is taken before the names are filled and must stay empty, so filling one record may
    // not reach into another.
    const CSkyState before(sky);
    engine.ComputeAll(sky);
    EXPECT_EQ(sky.m_strBodyName[BODY_SUN], "Sun");
    EXPECT_EQ(sky.m_strBodyName[BODY_PLUTO], "Pluto");
    EXPECT_EQ(sky.m_strBodyName[BODY_MOON], "Moon");
    EXPECT_TRUE(before.m_strBodyName[BODY_SUN].IsEmpty());

    CSkyState partial = MakeSky(2010, 1, 1, 0);
    // With the Sun already named, the record counts as filled: "Sol" stays, and the Moon's empty
    // slot is not filled either.
    partial.m_strBodyName[BODY_SUN] = "Sol";
    engine.ComputeAll(partial);
    EXPECT_EQ(partial.m_strBodyName[BODY_SUN], "Sol");
    EXPECT_TRUE(partial.m_strBodyName[BODY_MOON].IsEmpty());
}

TEST(CAstroEngine, UnusableNumbersNeitherHangNorCrash)
{
    CAstroEngine engine;
    CSkyState sky = MakeSky(2010, 1, 1, 0);
    // Three inputs are spoilt at once. The normalising functions return NaN for such values, so
    // finite results show that the engine keeps them out of its angles.
    sky.m_dTimeZone = std::numeric_limits<double>::infinity();
    sky.m_dSecond = std::numeric_limits<double>::quiet_NaN();
    sky.m_dLongitude = -std::numeric_limits<double>::infinity();
    engine.ComputeAll(sky);
    EXPECT_TRUE(std::isfinite(sky.m_dSiderealTime));
    EXPECT_TRUE(std::isfinite(sky.m_dAltitude[BODY_SUN]));
}

TEST(CAstroEngine, HeliocentricToGeocentricKeepsTheSignedLongitude)
{
    CAstroEngine engine;
    double lambda = 0.0;
    double beta = 0.0;
    double delta = 0.0;
    // The arguments are longitude, latitude and radius of the Earth, then of the planet. A zero
    // Earth radius puts the observer at the Sun, so the direction is unchanged, but 350 comes out
    // as -10. A caller who needs 0 to 360 must normalise it.
    engine.HeliocentricToGeocentric(0.0, 0.0, 0.0, 350.0, 0.0, 2.0, lambda, beta, delta);
    EXPECT_NEAR(lambda, -10.0, 1e-9);
    EXPECT_NEAR(beta, 0.0, 1e-12);
    EXPECT_NEAR(delta, 2.0, 1e-12);
    // The Earth at longitude 180, a planet at 90 one unit out: seen at 45 degrees, sqrt(2) away.
    engine.HeliocentricToGeocentric(180.0, 0.0, 1.0, 90.0, 0.0, 1.0, lambda, beta, delta);
    EXPECT_NEAR(lambda, 45.0, 1e-9);
    EXPECT_NEAR(delta, std::sqrt(2.0), 1e-12);
}

TEST(CAstroEngine, ReducedVariantsAgreeWithComputeAll)
{
    CAstroEngine engine;
    CSkyState all = MakeSky(2021, 3, 20, 9, 37);
    // Both copies are made before ComputeAll runs, so the three records start from the same input.
    CSkyState sunMoon(all);
    CSkyState sun(all);
    engine.ComputeAll(all);
    engine.ComputeSunMoon(sunMoon);
    engine.ComputeSun(sun);
    EXPECT_EQ(sunMoon.m_dRA[BODY_MOON], all.m_dRA[BODY_MOON]);
    EXPECT_EQ(sunMoon.m_dAltitude[BODY_SUN], all.m_dAltitude[BODY_SUN]);
    EXPECT_EQ(sun.m_dAltitude[BODY_SUN], all.m_dAltitude[BODY_SUN]);
    EXPECT_EQ(sun.m_dSiderealTime, all.m_dSiderealTime);
    // ComputeSun leaves the Moon's slots and the body names untouched.
    EXPECT_EQ(sun.m_dRA[BODY_MOON], 0.0);
    EXPECT_TRUE(sun.m_strBodyName[BODY_SUN].IsEmpty());
}

} // namespace
