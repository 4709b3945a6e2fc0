/*
 * Hands Jupiter's longitude, latitude and radius functions to the shared orbit check with
 * Jupiter's own figures.
 */
#include <gtest/gtest.h>

#include "astro/CJupiterTheory.h"
#include "PlanetOrbitCheck.h"

TEST(CJupiterTheory, DescribesTheOrbitOfJupiter)
{
    ExpectPlanetOrbit({&CJupiterTheory::EclipticLongitude, &CJupiterTheory::EclipticLatitude,
                       &CJupiterTheory::RadiusVector, 4332.59, 4.950, 5.456, 1.31});
}
