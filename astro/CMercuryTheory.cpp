/*
 * Computes Mercury's ecliptic longitude, latitude and radius vector, each from its own VSOP87
 * table, through the shared CVsop87 evaluators.
 */
#include "astro/CMercuryTheory.h"

#include "astro/CVsop87.h"

double CMercuryTheory::EclipticLongitude(double JD) { return CVsop87::Longitude(Vsop87Tables::MercuryL, JD); }

double CMercuryTheory::EclipticLatitude(double JD) { return CVsop87::Latitude(Vsop87Tables::MercuryB, JD); }

double CMercuryTheory::RadiusVector(double JD) { return CVsop87::RadiusVector(Vsop87Tables::MercuryR, JD); }
