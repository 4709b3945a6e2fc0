/*
 * Passes the three position functions of Mars and its orbit figures to the shared check.
 */
#include <gtest/gtest.h>

#include "astro/CMarsTheory.h"
#include "PlanetOrbitCheck.h"

TEST(CMarsTheory, DescribesTheOrbitOfMars)
{
    ExpectPlanetOrbit({&CMarsTheory::EclipticLongitude, &CMarsTheory::EclipticLatitude, &CMarsTheory::RadiusVector,
                       686.980, 1.3814, 1.6660, 1.85});
}
