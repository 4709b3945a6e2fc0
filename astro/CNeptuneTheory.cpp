/*
 * Computes Neptune's ecliptic longitude, latitude and radius vector by handing its three VSOP87
 * tables to the shared CVsop87 evaluators.
 */
#include "astro/CNeptuneTheory.h"

#include "astro/CVsop87.h"

double CNeptuneTheory::EclipticLongitude(double JD) { return CVsop87::Longitude(Vsop87Tables::NeptuneL, JD); }

double CNeptuneTheory::EclipticLatitude(double JD) { return CVsop87::Latitude(Vsop87Tables::NeptuneB, JD); }

double CNeptuneTheory::RadiusVector(double JD) { return CVsop87::RadiusVector(Vsop87Tables::NeptuneR, JD); }
