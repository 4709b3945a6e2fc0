#pragma once

/// Uranus's heliocentric position referred to the mean ecliptic and equinox of the date, from the
/// abridged VSOP87 series (Astronomical Algorithms, App. III).
class CUranusTheory {
public:
    /// L in degrees, 0..360 (closed upper end).
    static double EclipticLongitude(double JD);
    /// B in degrees, not reduced.
    static double EclipticLatitude(double JD);
    /// R in astronomical units.
    static double RadiusVector(double JD);
};
