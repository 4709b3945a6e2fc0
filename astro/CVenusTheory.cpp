/*
 * Hands the L, B and R series tables of Venus to CVsop87, which sums, scales and converts them.
 */
#include "astro/CVenusTheory.h"

#include "astro/CVsop87.h"

double CVenusTheory::EclipticLongitude(double JD) { return CVsop87::Longitude(Vsop87Tables::VenusL, JD); }

double CVenusTheory::EclipticLatitude(double JD) { return CVsop87::Latitude(Vsop87Tables::VenusB, JD); }

double CVenusTheory::RadiusVector(double JD) { return CVsop87::RadiusVector(Vsop87Tables::VenusR, JD); }
