/*
 * Hands Saturn's three position functions and the figures for its orbit to the shared orbit check.
 */
#include <gtest/gtest.h>

#include "astro/CSaturnTheory.h"
#include "PlanetOrbitCheck.h"

TEST(CSaturnTheory, DescribesTheOrbitOfSaturn)
{
    ExpectPlanetOrbit({&CSaturnTheory::EclipticLongitude, &CSaturnTheory::EclipticLatitude,
                       &CSaturnTheory::RadiusVector, 10759.22, 9.02, 10.09, 2.49});
}
