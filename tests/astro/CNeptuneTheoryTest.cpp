/*
 * Hands Neptune's three position functions and the figures for its orbit to the shared orbit
 * check.
 */
#include <gtest/gtest.h>

#include "astro/CNeptuneTheory.h"
#include "PlanetOrbitCheck.h"

TEST(CNeptuneTheory, DescribesTheOrbitOfNeptune)
{
    ExpectPlanetOrbit({&CNeptuneTheory::EclipticLongitude, &CNeptuneTheory::EclipticLatitude,
                       &CNeptuneTheory::RadiusVector, 60182.0, 29.80, 30.34, 1.78});
}
