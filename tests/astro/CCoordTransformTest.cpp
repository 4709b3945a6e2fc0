/*
 * Checks angle normalisation, unit conversions and the transformations between ecliptic,
 * equatorial, horizontal and galactic coordinates. Results come back as a Coord2D, with the
 * longitude-like angle in x and the latitude-like one in y. Right ascension and hour angle are in
 * hours and the other angles in degrees, which is why some arguments are divided by 15. Cardinal
 * points and published examples fix the values, and round trips check that each pair of functions
 * undoes the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "astro/CCoordTransform.h"

namespace {

struct NormalizeCase {
    const char* name;
    double input;
    double expected;
};

} // namespace

TEST(CCoordTransform, NormalizeDegreesKeepsClosedUpperEnd)
{
    // Both ends of the range can occur: positive whole turns end at 360, zero and negative ones at
    // 0. So 720 gives 360, but -720 gives 0. -1e-20 plus 360 rounds to exactly 360. For 1e7, 27777
    // turns are 9999720, which leaves 280.
    const NormalizeCase cases[] = {
        {"-30", -30, 330},       {"370", 370, 10},  {"725.5", 725.5, 5.5}, {"0", 0, 0},
        {"360", 360, 360},       {"720", 720, 360}, {"-360", -360, 0},     {"-720", -720, 0},
        {"-1e-20", -1e-20, 360}, {"1e7", 1e7, 280}, {"-1e7", -1e7, 80},    {"359.5", 359.5, 359.5},
    };
    for (const NormalizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CCoordTransform::NormalizeDegrees(c.input), c.expected);
    }
}

TEST(CCoordTransform, NormalizeHoursKeepsClosedUpperEnd)
{
    // The same rule with a turn of 24: 48 ends at 24, -24 at 0, and 49 less two turns is 1.
    const NormalizeCase cases[] = {
        {"24", 24, 24}, {"48", 48, 24}, {"-1", -1, 23}, {"49", 49, 1}, {"-24", -24, 0}, {"12.5", 12.5, 12.5},
    };
    for (const NormalizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CCoordTransform::NormalizeHours(c.input), c.expected);
    }
}

TEST(CCoordTransform, NormalizeHandlesHugeAndNonFiniteArguments)
{
    // Values far beyond the range where subtracting one turn changes nothing must still end.
    const double huge = CCoordTransform::NormalizeDegrees(1e300);
    // Neighbouring doubles near 1e300 lie far more than 360 apart, so repeated subtraction would
    // never end. The exact remainder does not matter here, only its range.
    EXPECT_GT(huge, 0);
    EXPECT_LE(huge, 360);
    const double hugeNegative = CCoordTransform::NormalizeHours(-1e300);
    EXPECT_GE(hugeNegative, 0);
    EXPECT_LE(hugeNegative, 24);
    // A positive value below 2^56 comes back as itself less whole turns, exactly.
    EXPECT_EQ(CCoordTransform::NormalizeDegrees(360.0 * 1000003 + 0.125), 0.125);
    // NaN and the infinities have no place on a circle. They come back as NaN, so a caller has to
    // check for them.
    EXPECT_TRUE(std::isnan(CCoordTransform::NormalizeDegrees(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(CCoordTransform::NormalizeDegrees(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(CCoordTransform::NormalizeHours(-std::numeric_limits<double>::infinity())));
}

TEST(CCoordTransform, UnitConversions)
{
    // Exact comparison pins the conversion factors to the last bit, since even a tiny change here
    // would shift each result built on them.
    EXPECT_EQ(CCoordTransform::Pi(), 3.141592653589793);
    EXPECT_EQ(CCoordTransform::DegToRad(180), 180 * 0.017453292519943295);
    EXPECT_EQ(CCoordTransform::RadToDeg(1), 57.29577951308232);
    EXPECT_EQ(CCoordTransform::RadToHours(1), 3.819718634205488);
    EXPECT_EQ(CCoordTransform::HoursToRad(1), 0.26179938779914946);
    EXPECT_EQ(CCoordTransform::HoursToDeg(2.5), 37.5);
    EXPECT_EQ(CCoordTransform::DegToHours(37.5), 2.5);
}

TEST(CCoordTransform, DmsToDeg)
{
    EXPECT_NEAR(CCoordTransform::DmsToDeg(23, 26, 21.448, TRUE), 23.4392911111, 0.5e-10);
    // FALSE as the last argument negates the sum: 1 + 30/60 + 36/3600 is 1.51, returned as -1.51.
    // The flag is needed because a degree field of zero cannot carry a sign.
    EXPECT_DOUBLE_EQ(CCoordTransform::DmsToDeg(1, 30, 36, FALSE), -1.51);
    EXPECT_EQ(CCoordTransform::DmsToDeg(0, 0, -36, TRUE), -0.01);
}

TEST(CCoordTransform, EclipticToEquatorialCardinalPoints)
{
    struct Case {
        const char* name;
        double lambda, beta, alphaHours, delta;
    };
    // A quarter turn from the equinox the ecliptic is farthest from the equator, so the
    // declination there equals the obliquity, 23.44, with its sign.
    const Case cases[] = {
        {"summer solstice", 90, 0, 6, 23.44},
        {"winter solstice", 270, 0, 18, -23.44},
        {"equinox", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Coord2D eq = CCoordTransform::EclipticToEquatorial(c.lambda, c.beta, 23.44);
        EXPECT_NEAR(eq.x, c.alphaHours, 1e-12);
        EXPECT_NEAR(eq.y, c.delta, 1e-12);
    }
}

// Astronomical Algorithms example 13.a (p. 95): Pollux.
TEST(CCoordTransform, Example13a)
{
    const Coord2D eq = CCoordTransform::EclipticToEquatorial(113.215630, 6.684170, 23.4392911);
    EXPECT_NEAR(eq.x, 7.7552628, 0.5e-7);
    EXPECT_NEAR(eq.y, 28.026183, 0.5e-6);
    const Coord2D ecl = CCoordTransform::EquatorialToEcliptic(eq.x, eq.y, 23.4392911);
    EXPECT_NEAR(ecl.x, 113.215630, 0.5e-6);
    EXPECT_NEAR(ecl.y, 6.684170, 0.5e-6);
}

// Astronomical Algorithms example 13.b (p. 95): Venus seen from Washington.
TEST(CCoordTransform, Example13b)
{
    // The hour angle of 64.352133 degrees is 4.2901422 hours.
    const Coord2D hor = CCoordTransform::EquatorialToHorizontal(64.352133 / 15, -6.719892, 38.921389);
    EXPECT_NEAR(hor.x, 68.0337, 0.5e-4);
    EXPECT_NEAR(hor.y, 15.1249, 0.5e-4);
}

TEST(CCoordTransform, HorizontalOnMeridianAndHorizon)
{
    struct Case {
        const char* name;
        double HHours, delta, phi, azimuth, altitude;
    };
    // Azimuth counts from the south through the west, so setting is 90 and rising 270. On the
    // meridian the altitude is 90 less the gap between latitude and declination: 40 and 10 give
    // 60, 40 and 60 give 70. Hour angles 18 and -6 are the same direction.
    const Case cases[] = {
        {"south of zenith", 0, 10, 40, 0, 60},
        {"north of zenith", 0, 60, 40, 180, 70},
        {"setting in the west", 6, 0, 40, 90, 0},
        {"rising in the east", 18, 0, 40, 270, 0},
        {"rising, negative hour angle", -6, 0, 40, 270, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Coord2D hor = CCoordTransform::EquatorialToHorizontal(c.HHours, c.delta, c.phi);
        EXPECT_NEAR(hor.x, c.azimuth, 1e-9);
        EXPECT_NEAR(hor.y, c.altitude, 1e-9);
    }
}

TEST(CCoordTransform, ZenithGivesNinetyDegreesNotNaN)
{
    // At the zenith the sine of the altitude is sin² + cos² of the latitude, which can round to
    // just above 1, where asin gives NaN. Azimuth has no meaning there and is not checked.
    for (double phi : {0.0, 23.7, 38.921389, 51.4769, 89.0, -33.9}) {
        SCOPED_TRACE(phi);
        const Coord2D hor = CCoordTransform::EquatorialToHorizontal(0, phi, phi);
        EXPECT_FALSE(std::isnan(hor.y));
        // The arcsine is so steep near 1 that one rounding step moves the angle by almost 1e-6
        // degrees.
        EXPECT_NEAR(hor.y, 90, 1e-6);
    }
}

TEST(CCoordTransform, RoundTrips)
{
    // The grid stays clear of 0h, 24h and the poles, where one direction can have two valid right
    // ascensions and a direct comparison could fail.
    for (double a = 0.5; a < 24; a += 2.75) {
        for (double d = -80; d <= 80; d += 20) {
            SCOPED_TRACE(testing::Message() << "alpha " << a << " delta " << d);
            const Coord2D ecl = CCoordTransform::EquatorialToEcliptic(a, d, 23.44);
            const Coord2D eq = CCoordTransform::EclipticToEquatorial(ecl.x, ecl.y, 23.44);
            EXPECT_NEAR(eq.x, a, 1e-9);
            EXPECT_NEAR(eq.y, d, 1e-9);

            // Here the first number serves as an hour angle, not a right ascension.
            const Coord2D hor = CCoordTransform::EquatorialToHorizontal(a, d, 47.3);
            const Coord2D back = CCoordTransform::HorizontalToEquatorial(hor.x, hor.y, 47.3);
            EXPECT_NEAR(back.x, a, 1e-9);
            EXPECT_NEAR(back.y, d, 1e-9);

            const Coord2D gal = CCoordTransform::EquatorialToGalactic(a, d);
            const Coord2D eq1950 = CCoordTransform::GalacticToEquatorial(gal.x, gal.y);
            EXPECT_NEAR(eq1950.x, a, 1e-9);
            EXPECT_NEAR(eq1950.y, d, 1e-9);
        }
    }
}

TEST(CCoordTransform, GalacticPole)
{
    const Coord2D gal = CCoordTransform::EquatorialToGalactic(192.25 / 15, 27.4);
    EXPECT_NEAR(gal.y, 90, 1e-9);
    // At latitude 90 the longitude is arbitrary, yet the pole's own right ascension must come out:
    // 192.25/15 is 12.816667 hours.
    const Coord2D eq = CCoordTransform::GalacticToEquatorial(0, 90);
    EXPECT_NEAR(eq.x, 12.816667, 0.5e-6);
    EXPECT_NEAR(eq.y, 27.4, 1e-9);
}

TEST(CCoordTransform, ResultRanges)
{
    // 7.5 is exact in binary, so the loop meets whole turns exactly, where the ends of the ranges
    // show.
    for (double lambda = -720; lambda <= 720; lambda += 7.5) {
        SCOPED_TRACE(lambda);
        const Coord2D eq = CCoordTransform::EclipticToEquatorial(lambda, 5, 23.44);
        EXPECT_GE(eq.x, 0);
        EXPECT_LE(eq.x, 24);
        const Coord2D hor = CCoordTransform::EquatorialToHorizontal(lambda / 15, 5, 40);
        EXPECT_GE(hor.x, 0);
        EXPECT_LE(hor.x, 360);
        const Coord2D gal = CCoordTransform::EquatorialToGalactic(lambda / 15, 5);
        EXPECT_GE(gal.x, 0);
        // Galactic longitude excludes 360, unlike the other two ranges.
        EXPECT_LT(gal.x, 360);
    }
}
