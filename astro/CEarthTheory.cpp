/*
 * Supplies the Earth's position and two orbit quantities for a Julian day. The position methods
 * only pick a series table and hand it to CVsop87 with the date. The other two convert the date to
 * Julian centuries and evaluate a polynomial themselves.
 */
#include "astro/CEarthTheory.h"

#include "astro/CCoordTransform.h"
#include "astro/CVsop87.h"
#include "astro/Epoch.h"

double CEarthTheory::EclipticLongitude(double JD) { return CVsop87::Longitude(Vsop87Tables::EarthL, JD); }

double CEarthTheory::EclipticLatitude(double JD) { return CVsop87::Latitude(Vsop87Tables::EarthB, JD); }

double CEarthTheory::RadiusVector(double JD) { return CVsop87::RadiusVector(Vsop87Tables::EarthR, JD); }

double CEarthTheory::EclipticLongitudeJ2000(double JD) { return CVsop87::Longitude(Vsop87Tables::EarthLJ2000, JD); }

double CEarthTheory::EclipticLatitudeJ2000(double JD) { return CVsop87::Latitude(Vsop87Tables::EarthBJ2000, JD); }

double CEarthTheory::SunMeanAnomaly(double JD)
{
    const double T = Epoch::JulianCenturies(JD);
    const double T2 = T * T;
    const double T3 = T2 * T;
    const double M = 357.5291092 + 35999.0502909 * T - 0.0001536 * T2 + T3 / 24490000; // eq. 47.3
    // M gains almost 36000 degrees per century, hence the reduction: T = 1 gives about 36356.58,
    // which becomes 356.58.
    return CCoordTransform::NormalizeDegrees(M);
}

double CEarthTheory::Eccentricity(double JD)
{
    const double T = Epoch::JulianCenturies(JD);
    const double T2 = T * T;
    return 1 - 0.002516 * T - 0.0000074 * T2; // eq. 47.6
}
