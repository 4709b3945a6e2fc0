/*
 * Hands Uranus's three position functions and the figures for its orbit to the shared orbit check.
 */
#include <gtest/gtest.h>

#include "astro/CUranusTheory.h"
#include "PlanetOrbitCheck.h"

TEST(CUranusTheory, DescribesTheOrbitOfUranus)
{
    ExpectPlanetOrbit({&CUranusTheory::EclipticLongitude, &CUranusTheory::EclipticLatitude,
                       &CUranusTheory::RadiusVector, 30688.5, 18.27, 20.10, 0.78});
}
