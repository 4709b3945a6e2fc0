#include <gtest/gtest.h>

#include <cmath>

#include "astro/CEarthTheory.h"
#include "astro/CNutation.h"
#include "astro/CSunTheory.h"

namespace {

double Length(const Coord3D& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

} // namespace

// Astronomical Algorithms example 25.b (p. 169): 1992 October 13.0 TD.
TEST(CSunTheory, Example25b)
{
    const double JD = 2448908.5;
    EXPECT_NEAR(CSunTheory::GeometricEclipticLongitude(JD), 199.907372, 0.5e-6);
    EXPECT_NEAR(CSunTheory::GeometricEclipticLatitude(JD), 0.000179, 0.5e-6);
    EXPECT_NEAR(CEarthTheory::RadiusVector(JD), 0.997608, 0.5e-6);
    EXPECT_NEAR(CSunTheory::GeometricFK5EclipticLongitude(JD), 199.907347, 0.5e-6);
    EXPECT_NEAR(CSunTheory::GeometricFK5EclipticLatitude(JD), 0.000173, 0.5e-6);
    EXPECT_NEAR(CNutation::NutationInLongitude(JD), 15.908, 0.0005);
    EXPECT_NEAR(CSunTheory::ApparentEclipticLongitude(JD), 199.906060, 0.5e-6);
    EXPECT_NEAR(CSunTheory::ApparentEclipticLatitude(JD), 0.000173, 0.5e-6);
    EXPECT_EQ(CSunTheory::ApparentEclipticLatitude(JD), CSunTheory::GeometricFK5EclipticLatitude(JD));
}

TEST(CSunTheory, J2000VariantsAgreeAtJ2000)
{
    const double JD = 2451545.0;
    EXPECT_EQ(CSunTheory::GeometricEclipticLongitudeJ2000(JD), CSunTheory::GeometricEclipticLongitude(JD));
    EXPECT_EQ(CSunTheory::GeometricEclipticLatitudeJ2000(JD), CSunTheory::GeometricEclipticLatitude(JD));
}

TEST(CSunTheory, ApparentLongitudeIsNotBroughtBackIntoOneTurn)
{
    // Find the instant of the March equinox of 2000 to a few seconds, then step just past it:
    // the geometric longitude is a little above 0, the apparent one still a little below.
    double lo = 2451623.5;
    double hi = 2451624.5;
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        const double g = CSunTheory::GeometricEclipticLongitude(mid);
        (g > 180 ? lo : hi) = mid;
    }
    const double JD = hi + 1e-5;
    EXPECT_LT(CSunTheory::GeometricEclipticLongitude(JD), 0.001);
    const double apparent = CSunTheory::ApparentEclipticLongitude(JD);
    EXPECT_LT(apparent, 0);
    EXPECT_GT(apparent, -40.0 / 3600);
}

TEST(CSunTheory, RectangularCoordinatesKeepTheDistance)
{
    for (double JD : {2448908.5, 2451545.0, 2305447.5, 2469807.5}) {
        SCOPED_TRACE(JD);
        const double R = CEarthTheory::RadiusVector(JD);
        EXPECT_NEAR(Length(CSunTheory::EquatorialRectangularCoordinatesMeanEquinox(JD)), R, 1e-9);
        EXPECT_NEAR(Length(CSunTheory::EclipticRectangularCoordinatesJ2000(JD)), R, 1e-12);
        EXPECT_NEAR(Length(CSunTheory::EquatorialRectangularCoordinatesJ2000(JD)), R, 1e-9);
        EXPECT_NEAR(Length(CSunTheory::EquatorialRectangularCoordinatesB1950(JD)), R, 1e-9);
        EXPECT_NEAR(Length(CSunTheory::EquatorialRectangularCoordinatesAnyEquinox(JD, 2433282.4235)), R, 1e-9);
    }
}

TEST(CSunTheory, MeanEquinoxOfDateMatchesPrecessedJ2000)
{
    // Two roads to the mean equator of date: FK5 ecliptic of date rotated by the mean obliquity, and
    // the J2000 vector precessed. They agree to the accuracy of the abridged series (a few 1e-7 AU).
    for (double JD : {2448908.5, 2469807.5}) {
        SCOPED_TRACE(JD);
        const Coord3D ofDate = CSunTheory::EquatorialRectangularCoordinatesMeanEquinox(JD);
        const Coord3D precessed = CSunTheory::EquatorialRectangularCoordinatesAnyEquinox(JD, JD);
        EXPECT_NEAR(ofDate.x, precessed.x, 2e-6);
        EXPECT_NEAR(ofDate.y, precessed.y, 2e-6);
        EXPECT_NEAR(ofDate.z, precessed.z, 2e-6);
    }
}
