/*
 * Checks the Earth's heliocentric longitude, latitude and radius vector, which rest on VSOP87
 * series, together with the Sun's mean anomaly and an eccentricity factor. Values at J2000.0 and
 * published examples serve as reference.
 */
#include <gtest/gtest.h>

#include "astro/CCoordTransform.h"
#include "astro/CEarthTheory.h"
#include "astro/CVsop87.h"

TEST(CEarthTheory, AtJ2000EveryTermIsACosB)
{
    // Time counts from this epoch, so the terms with powers of time vanish. The equinox of date is
    // also that of J2000.0, which makes both variants equal.
    const double JD = 2451545.0;
    EXPECT_NEAR(CEarthTheory::EclipticLongitude(JD), 100.377777, 0.5e-6);
    EXPECT_NEAR(CEarthTheory::EclipticLatitude(JD), -0.000189, 0.5e-6);
    EXPECT_NEAR(CEarthTheory::RadiusVector(JD), 0.98332758, 0.5e-8);
    EXPECT_EQ(CEarthTheory::EclipticLongitudeJ2000(JD), CEarthTheory::EclipticLongitude(JD));
    EXPECT_EQ(CEarthTheory::EclipticLatitudeJ2000(JD), CEarthTheory::EclipticLatitude(JD));
}

// Astronomical Algorithms example 25.b (p. 169): 1992 October 13.0 TD.
TEST(CEarthTheory, Example25b)
{
    const double JD = 2448908.5;
    EXPECT_NEAR(CVsop87::Evaluate(Vsop87Tables::EarthL, JD), -43.63484796, 0.5e-8);
    // The raw sum is not reduced to one turn: -2500.092628 plus 7 × 360 gives the 19.907372
    // expected below.
    EXPECT_NEAR(CCoordTransform::RadToDeg(CVsop87::Evaluate(Vsop87Tables::EarthL, JD)), -2500.092628, 0.5e-6);
    EXPECT_NEAR(CEarthTheory::EclipticLongitude(JD), 19.907372, 0.5e-6);
    EXPECT_NEAR(CEarthTheory::EclipticLatitude(JD), -0.000179, 0.5e-6);
    EXPECT_NEAR(CEarthTheory::RadiusVector(JD), 0.99760775, 0.5e-8);
}

TEST(CEarthTheory, MeanAnomalyAndEccentricity)
{
    EXPECT_EQ(CEarthTheory::SunMeanAnomaly(2451545.0), 357.5291092);
    // This is a factor that is 1 at J2000.0, not the eccentricity of the orbit itself.
    EXPECT_EQ(CEarthTheory::Eccentricity(2451545.0), 1.0);
    // Astronomical Algorithms example 47.a (p. 342): 1992 April 12.0 TD.
    EXPECT_NEAR(CEarthTheory::SunMeanAnomaly(2448724.5), 97.643514, 0.5e-6);
    EXPECT_NEAR(CEarthTheory::Eccentricity(2448724.5), 1.000194, 0.5e-6);
}

TEST(CEarthTheory, J2000LongitudeDriftsByThePrecession)
{
    // The equinox of date moves some 50.3" a year against that of J2000.0.
    const double JD = 2451545.0 + 100 * 365.25;
    const double drift = CEarthTheory::EclipticLongitude(JD) - CEarthTheory::EclipticLongitudeJ2000(JD);
    EXPECT_NEAR(drift * 3600 / 100, 50.3, 0.2);
}
