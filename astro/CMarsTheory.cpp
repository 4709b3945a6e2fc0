/*
 * Computes Mars's ecliptic longitude, latitude and radius vector by passing its VSOP87 tables to
 * the shared CVsop87 evaluators.
 */
#include "astro/CMarsTheory.h"

#include "astro/CVsop87.h"

double CMarsTheory::EclipticLongitude(double JD) { return CVsop87::Longitude(Vsop87Tables::MarsL, JD); }

double CMarsTheory::EclipticLatitude(double JD) { return CVsop87::Latitude(Vsop87Tables::MarsB, JD); }

double CMarsTheory::RadiusVector(double JD) { return CVsop87::RadiusVector(Vsop87Tables::MarsR, JD); }
