/*
 * Computes Jupiter's ecliptic longitude, latitude and radius vector by passing the matching VSOP87
 * table and the Julian day to CVsop87.
 */
#include "astro/CJupiterTheory.h"

#include "astro/CVsop87.h"

double CJupiterTheory::EclipticLongitude(double JD) { return CVsop87::Longitude(Vsop87Tables::JupiterL, JD); }

double CJupiterTheory::EclipticLatitude(double JD) { return CVsop87::Latitude(Vsop87Tables::JupiterB, JD); }

double CJupiterTheory::RadiusVector(double JD) { return CVsop87::RadiusVector(Vsop87Tables::JupiterR, JD); }
