/*
 * Checks the engine's conversions from sky coordinates to horizon angles and screen points, and
 * two small rules about twilight and the ecliptic. The inputs are mostly places where the result
 * follows by hand, such as the zenith, the meridian and chart edges, so wrong signs and swapped
 * axes show at once. Screen y grows downwards throughout. ProjectDeepSkyObject joins the steps,
 * going from equatorial coordinates through the horizon test to a pixel, and its test also sets
 * the global east-west sign.
 */
#include "astro/CAstroEngine.h"
#include "astro/CProgramState.h"

#include <gtest/gtest.h>

namespace {

TEST(CAstroEngineProjection, ProjectHorizontalOnTheDisc)
{
    struct Case {
        const char* name;
        double azimuth, altitude;
        int sign, x, y;
    };
    // Azimuth counts from south through west, and the distance from the centre is (90 - altitude)
    // / 90 of the radius. Altitude 45 gives 25 pixels; altitude -9 gives 99 / 90 * 50 = 55, beyond
    // the rim, since this call does no horizon test. A sign of -1 mirrors only x.
    const Case cases[] = {
        {"zenith is the centre", 123.0, 90.0, 1, 100, 100},
        {"south below the centre", 0.0, 0.0, 1, 100, 150},
        {"north above the centre", 180.0, 0.0, 1, 100, 50},
        {"west on the left", 90.0, 0.0, 1, 50, 100},
        {"west on the right when mirrored", 90.0, 0.0, -1, 150, 100},
        {"east on the right", 270.0, 0.0, 1, 150, 100},
        {"halfway up in the south", 0.0, 45.0, 1, 100, 125},
        {"below the horizon lies outside", 0.0, -9.0, 1, 100, 155},
    };
    CAstroEngine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int x = 0;
        int y = 0;
        engine.ProjectHorizontal(100, 100, 50.0, c.azimuth, c.altitude, &x, &y, c.sign);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST(CAstroEngineProjection, HorizontalPositionOnTheMeridian)
{
    CSkyState sky;
    sky.m_dSiderealTime = 5.0;
    sky.m_dLongitude = 15.0; // one hour west: local sidereal time 4 h
    sky.m_dLatitude = 50.0;
    CAstroEngine engine;
    double azimuth = -1.0;
    double altitude = -1.0;
    // On the meridian the altitude follows directly: 90 - 50 + 10 = 40 + 10 = 50 degrees, in the
    // south.
    engine.GetHorizontalPosition(4.0, 10.0, &azimuth, &altitude, &sky);
    EXPECT_NEAR(azimuth, 0.0, 1e-9);
    EXPECT_NEAR(altitude, 50.0, 1e-9);
    // Goes through the overload taking references. Declination 70 passes 20 degrees north of the
    // zenith at latitude 50, hence altitude 70 and azimuth 180.
    engine.GetHorizontalPosition(4.0, 70.0, azimuth, altitude, sky);
    EXPECT_NEAR(azimuth, 180.0, 1e-9);
    EXPECT_NEAR(altitude, 70.0, 1e-9);
    // Six hours past the meridian on the equator: due west on the horizon.
    engine.GetHorizontalPosition(22.0, 0.0, &azimuth, &altitude, &sky);
    EXPECT_NEAR(azimuth, 90.0, 1e-9);
    EXPECT_NEAR(altitude, 0.0, 1e-9);
}

TEST(CAstroEngineProjection, DeepSkyObjectAboveAndBelowTheHorizon)
{
    CSkyState sky;
    sky.m_dSiderealTime = 3.0;
    sky.m_dLongitude = 0.0;
    sky.m_dLatitude = 40.0;
    sky.m_strLocationName = "Here";
    // The sign is shared by the whole process, so it is saved here and put back on the last line.
    // The checks are EXPECT, not ASSERT, so a failure still reaches that line.
    const int oldSign = g_ProgramState.m_nEastWestSign;
    g_ProgramState.m_nEastWestSign = 1;
    CAstroEngine engine;

    int visible = -1;
    int x = 0;
    int y = 0;
    // Right ascension equals the sidereal time and declination the latitude, which puts the object
    // at the zenith and so on the centre of the disc.
    engine.ProjectDeepSkyObject(sky, 3.0, 40.0, 200, 150, 100, &visible, &x, &y);
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 150);

    // Culminating 10 degrees high in the south: 80 degrees from the zenith, straight below.
    engine.ProjectDeepSkyObject(sky, 3.0, -40.0, 200, 150, 90, &visible, &x, &y);
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 230);

    // Below the horizon: not visible, the point off every surface.
    engine.ProjectDeepSkyObject(sky, 15.0, -10.0, 200, 150, 100, &visible, &x, &y, 1);
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(x, -10);
    EXPECT_EQ(y, -10);
    // The sky state is passed in by the caller and must come back unchanged.
    EXPECT_EQ(sky.m_strLocationName, "Here");
    EXPECT_EQ(sky.m_dSiderealTime, 3.0);

    g_ProgramState.m_nEastWestSign = oldSign;
}

TEST(CAstroEngineProjection, GeocentricChart)
{
    struct Case {
        const char* name;
        double ra, dec;
        int northUp, x, y;
    };
    // The chart spans 24 hours and 90 degrees, so 480 by 180 pixels make 20 per hour and 2 per
    // degree. With north up, right ascension grows to the left: 6 h lies at 480 - 120 = 360. The
    // last case gives y = 90 - 0.2 = 89.8, cut to 89.
    const Case cases[] = {
        {"24 h at the left edge, +45 at the top", 24.0, 45.0, 1, 0, 0},
        {"0 h at the right edge", 0.0, 0.0, 1, 480, 90},
        {"6 h, -45", 6.0, -45.0, 1, 360, 180},
        {"turned: 24 h at the right edge, +45 at the bottom", 24.0, 45.0, 0, 480, 180},
        {"turned: 6 h, -45 at the top", 6.0, -45.0, 0, 120, 0},
        {"truncated towards zero", 0.1, 0.1, 1, 478, 89},
    };
    CAstroEngine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int x = -1;
        int y = -1;
        engine.ProjectGeocentric(c.ra, c.dec, &x, &y, 480.0, 180.0, c.northUp);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST(CAstroEngineProjection, Orrery)
{
    struct Case {
        const char* name;
        double lon;
        int x, y;
    };
    // The distance is 1.5 * 50 = 75 pixels from the origin, with longitude running
    // counterclockwise from the top. At 45 degrees both parts are -53.03 and are cut towards zero.
    const Case cases[] = {
        {"longitude 0 straight up", 0.0, 0, -75},
        {"longitude 90 to the left", 90.0, -75, 0},
        {"longitude 180 below", 180.0, 0, 75},
        {"longitude 270 to the right", 270.0, 75, 0},
        {"truncated", 45.0, -53, -53},
    };
    CAstroEngine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int x = 1;
        int y = 1;
        engine.ProjectHeliocentric(c.lon, 1.5, 50.0, &x, &y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST(CAstroEngineProjection, TwilightLimits)
{
    struct Case {
        const char* name;
        double sun, magnitude;
        int visible;
    };
    // The limits named in the cases lie on a line of 0.55 magnitudes per degree through 0 at -4:
    // for -10 it is 6 * 0.55 = 3.3. The comparison is strict, so a star exactly at the limit stays
    // hidden. At -15 and -1 the magnitude no longer matters.
    const Case cases[] = {
        {"-15 shows every star", -15.0, 20.0, 1},
        {"-1 shows none", -1.0, -30.0, 0},
        {"day shows none", 10.0, -30.0, 0},
        {"-4 below magnitude 0", -4.0, -0.1, 1},
        {"-4 at magnitude 0", -4.0, 0.0, 0},
        {"-2 brighter than -1.1", -2.0, -1.2, 1},
        {"-2 fainter", -2.0, -1.0, 0},
        {"-6 brighter than 1.1", -6.0, 1.0, 1},
        {"-10 brighter than 3.3", -10.0, 3.2, 1},
        {"-10 fainter", -10.0, 3.4, 0},
        {"-14 brighter than 5.5", -14.0, 5.4, 1},
        {"-14 fainter", -14.0, 5.6, 0},
    };
    CAstroEngine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine.IsVisibleInTwilight(c.sun, c.magnitude), c.visible);
    }
}

TEST(CAstroEngineProjection, EclipticDeclination)
{
    CAstroEngine engine;
    EXPECT_NEAR(engine.EclipticDeclination(6.0, 23.44), 23.44, 1e-12);
    EXPECT_NEAR(engine.EclipticDeclination(18.0, 23.44), -23.44, 1e-12);
    EXPECT_NEAR(engine.EclipticDeclination(0.0, 23.44), 0.0, 1e-12);
    EXPECT_NEAR(engine.EclipticDeclination(12.0, 23.44), 0.0, 1e-12);
    // Two hours are 30 degrees, and the expected value is the obliquity times the sine: 23.44 *
    // 0.5 = 11.72.
    EXPECT_NEAR(engine.EclipticDeclination(2.0, 23.44), 11.72, 1e-12);
}

} // namespace
