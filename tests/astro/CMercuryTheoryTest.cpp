/*
 * Pins Mercury's radius vector at J2000.0 to six decimals, then runs the shared orbit check on its
 * three position functions.
 */
#include <gtest/gtest.h>

#include "astro/CMercuryTheory.h"
#include "PlanetOrbitCheck.h"

TEST(CMercuryTheory, RadiusVectorAtJ2000) { EXPECT_NEAR(CMercuryTheory::RadiusVector(2451545.0), 0.466473, 0.5e-6); }

TEST(CMercuryTheory, DescribesTheOrbitOfMercury)
{
    ExpectPlanetOrbit({&CMercuryTheory::EclipticLongitude, &CMercuryTheory::EclipticLatitude,
                       &CMercuryTheory::RadiusVector, 87.969, 0.3075, 0.4667, 7.01});
}
