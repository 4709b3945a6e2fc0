/*
 * Checks Venus positions against a worked example, to half a unit of the last digit given, then
 * hands the three position functions to a shared check of the planet's orbit.
 */
#include <gtest/gtest.h>

#include "astro/CVenusTheory.h"
#include "PlanetOrbitCheck.h"

// Astronomical Algorithms example 32.a (p. 219): Venus, 1992 December 20, 0h TD.
TEST(CVenusTheory, Example32a)
{
    const double JD = 2448976.5;
    EXPECT_NEAR(CVenusTheory::EclipticLongitude(JD), 26.11428, 0.5e-5);
    EXPECT_NEAR(CVenusTheory::EclipticLatitude(JD), -2.62070, 0.5e-5);
    EXPECT_NEAR(CVenusTheory::RadiusVector(JD), 0.724603, 0.5e-6);
}

TEST(CVenusTheory, DescribesTheOrbitOfVenus)
{
    ExpectPlanetOrbit({&CVenusTheory::EclipticLongitude, &CVenusTheory::EclipticLatitude, &CVenusTheory::RadiusVector,
                       224.701, 0.7184, 0.7282, 3.40});
}
