#pragma once

#include "astro/Coord3D.h"

/// The correction from the VSOP87 frame to FK5 (eq. 32.3) and the conversions of rectangular
/// coordinates between the VSOP87 frame of J2000, FK5 J2000, FK4 B1950 and the mean equator of
/// any date (Astronomical Algorithms, ch. 26).
class CFk5 {
public:
    /// Delta L in degrees for a VSOP87 longitude L and latitude B (degrees).
    static double CorrectionInLongitude(double L, double B, double JD);
    /// Delta B in degrees for a VSOP87 longitude L (degrees).
    static double CorrectionInLatitude(double L, double JD);
    /// Ecliptic rectangular (VSOP87, J2000) to equatorial rectangular FK5 J2000 (eq. 26.2).
    static Coord3D ConvertToJ2000(const Coord3D& value);
    /// Ecliptic rectangular (VSOP87, J2000) to equatorial rectangular FK4 B1950 (eq. 26.3).
    static Coord3D ConvertToB1950(const Coord3D& value);
    /// Equatorial rectangular FK5 J2000 to the mean equator and equinox of JDEquinox.
    static Coord3D ConvertToEquinox(const Coord3D& value, double JDEquinox);
};
