#pragma once

#include "astro/Coord3D.h"

/// The Sun's geocentric position as the reversed heliocentric position of the Earth: geometric,
/// corrected to FK5 and apparent (Astronomical Algorithms, ch. 25, higher accuracy), and its
/// rectangular coordinates (ch. 26). Angles in degrees, distances in AU.
class CSunTheory {
public:
    /// 0..360 (closed upper end).
    static double GeometricEclipticLongitude(double JD);
    static double GeometricEclipticLatitude(double JD);
    /// Referred to the ecliptic and equinox of J2000.0, 0..360.
    static double GeometricEclipticLongitudeJ2000(double JD);
    static double GeometricEclipticLatitudeJ2000(double JD);
    /// Not brought back into 0..360 after the correction.
    static double GeometricFK5EclipticLongitude(double JD);
    static double GeometricFK5EclipticLatitude(double JD);
    /// With nutation and aberration; not brought back into 0..360 (can be slightly negative).
    static double ApparentEclipticLongitude(double JD);
    /// Equals the FK5 latitude.
    static double ApparentEclipticLatitude(double JD);

    static Coord3D EquatorialRectangularCoordinatesMeanEquinox(double JD);
    static Coord3D EclipticRectangularCoordinatesJ2000(double JD);
    static Coord3D EquatorialRectangularCoordinatesJ2000(double JD);
    static Coord3D EquatorialRectangularCoordinatesB1950(double JD);
    /// For the mean equator and equinox of JDEquinox.
    static Coord3D EquatorialRectangularCoordinatesAnyEquinox(double JD, double JDEquinox);
};
