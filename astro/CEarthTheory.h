#pragma once

/// The Earth's heliocentric position from the abridged VSOP87 series (Astronomical Algorithms,
/// App. III), of the date and referred to J2000.0, and the two orbit polynomials the Moon needs.
class CEarthTheory {
public:
    /// L of date in degrees, 0..360 (closed upper end).
    static double EclipticLongitude(double JD);
    /// B of date in degrees, not reduced.
    static double EclipticLatitude(double JD);
    /// R in astronomical units.
    static double RadiusVector(double JD);
    /// L referred to the standard equinox J2000.0, degrees 0..360.
    static double EclipticLongitudeJ2000(double JD);
    /// B referred to J2000.0, degrees, not reduced.
    static double EclipticLatitudeJ2000(double JD);
    /// The Sun's mean anomaly M in degrees, 0..360 (eq. 47.3).
    static double SunMeanAnomaly(double JD);
    /// The eccentricity factor E (eq. 47.6), a pure number.
    static double Eccentricity(double JD);
};
