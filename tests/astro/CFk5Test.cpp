/*
 * Checks the small FK5 corrections to ecliptic longitude and latitude, and the matrices that turn
 * rectangular coordinates into the frames of J2000.0, B1950 and other equinoxes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "astro/CFk5.h"
#include "astro/Fk5Matrices.h"

TEST(CFk5, LongitudeCorrectionOnTheEcliptic)
{
    for (double JD : {2451545.0, 2448908.5, 2305447.5}) {
        for (double L : {0.0, 45.0, 199.9, 359.0}) {
            SCOPED_TRACE(testing::Message() << L << " at " << JD);
            // At latitude 0 the part that depends on longitude and date drops out, leaving the
            // constant -0.09033 arcseconds for each pair.
            EXPECT_NEAR(CFk5::CorrectionInLongitude(L, 0, JD), -0.0000250917, 0.5e-10);
            EXPECT_EQ(CFk5::CorrectionInLongitude(L, 0, JD), -0.09033 / 3600);
        }
    }
}

TEST(CFk5, LatitudeCorrectionVanishesAt45And225)
{
    // At T = 0, L' equals L.
    EXPECT_NEAR(CFk5::CorrectionInLatitude(45, 2451545.0), 0, 1e-18);
    EXPECT_NEAR(CFk5::CorrectionInLatitude(225, 2451545.0), 0, 1e-18);
    // The correction goes with cos L' - sin L', which is 1 at 0 and vanishes at 45 and 225.
    EXPECT_NEAR(CFk5::CorrectionInLatitude(0, 2451545.0), 0.03916 / 3600, 1e-15);
}

TEST(CFk5, PinnedMatrixRows)
{
    // Exact values catch a mistyped digit that the looser rotation checks below could let through.
    EXPECT_EQ(Fk5Matrices::ToJ2000[1].c1, -0.000000479966);
    EXPECT_EQ(Fk5Matrices::ToJ2000[1].c2, 0.917482137087);
    EXPECT_EQ(Fk5Matrices::ToJ2000[1].c3, -0.397776982902);
    EXPECT_EQ(Fk5Matrices::ToB1950[0].c1, 0.999925702634);
    EXPECT_EQ(Fk5Matrices::ToB1950[0].c2, 0.012189716217);
    EXPECT_EQ(Fk5Matrices::ToB1950[0].c3, 0.000011134016);
}

TEST(CFk5, ConversionsAreRotations)
{
    const Coord3D unitX{1, 0, 0};
    const Coord3D north{0, 0, 1};
    // The ecliptic pole lies the obliquity of the VSOP87 frame (23 26' 21.41") from the celestial
    // pole, towards 18h.
    const Coord3D pole = CFk5::ConvertToJ2000(north);
    // The z of the turned unit vector is the cosine of the angle between the poles.
    EXPECT_NEAR(std::acos(pole.z) * 180 / 3.141592653589793, 23.43928, 0.5e-5);
    EXPECT_NEAR(pole.x, 0, 1e-6);
    EXPECT_LT(pole.y, 0);
    const Coord3D x = CFk5::ConvertToJ2000(unitX);
    EXPECT_NEAR(x.x, 1, 1e-12);

    // Precessing to the epoch itself changes nothing; to another epoch keeps the length.
    const Coord3D v{0.3, -0.8, 0.52};
    const Coord3D same = CFk5::ConvertToEquinox(v, 2451545.0);
    EXPECT_EQ(same.x, v.x);
    EXPECT_EQ(same.y, v.y);
    EXPECT_EQ(same.z, v.z);
    // This epoch is 18262.5 days, or 50 Julian years, after J2000.0.
    const Coord3D moved = CFk5::ConvertToEquinox(v, 2469807.5);
    EXPECT_NEAR(std::hypot(moved.x, moved.y, moved.z), std::hypot(v.x, v.y, v.z), 1e-14);
}
