/*
 * Selects Saturn's L, B and R series tables and leaves summing, scaling and angle reduction to
 * CVsop87.
 */
#include "astro/CSaturnTheory.h"

#include "astro/CVsop87.h"

double CSaturnTheory::EclipticLongitude(double JD) { return CVsop87::Longitude(Vsop87Tables::SaturnL, JD); }

double CSaturnTheory::EclipticLatitude(double JD) { return CVsop87::Latitude(Vsop87Tables::SaturnB, JD); }

double CSaturnTheory::RadiusVector(double JD) { return CVsop87::RadiusVector(Vsop87Tables::SaturnR, JD); }
