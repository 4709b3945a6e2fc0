/*
 * Selects the L, B and R series tables of Uranus; CVsop87 does the summing, scaling and angle
 * reduction.
 */
#include "astro/CUranusTheory.h"

#include "astro/CVsop87.h"

double CUranusTheory::EclipticLongitude(double JD) { return CVsop87::Longitude(Vsop87Tables::UranusL, JD); }

double CUranusTheory::EclipticLatitude(double JD) { return CVsop87::Latitude(Vsop87Tables::UranusB, JD); }

double CUranusTheory::RadiusVector(double JD) { return CVsop87::RadiusVector(Vsop87Tables::UranusR, JD); }
