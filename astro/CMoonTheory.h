#pragma once

/// The Moon's geocentric position by Astronomical Algorithms, ch. 47 (tables 47.A and 47.B).
/// Angles in degrees, distances in kilometres.
class CMoonTheory {
public:
    /// L', 0..360 (eq. 47.1).
    static double MeanLongitude(double JD);
    /// D, 0..360 (eq. 47.2).
    static double MeanElongation(double JD);
    /// M', 0..360 (eq. 47.4).
    static double MeanAnomaly(double JD);
    /// F, 0..360 (eq. 47.5).
    static double ArgumentOfLatitude(double JD);
    /// Apparent geocentric longitude (nutation included), 0..360.
    static double EclipticLongitude(double JD);
    /// Geocentric latitude, south negative.
    static double EclipticLatitude(double JD);
    /// Distance between the centres of the Earth and the Moon in km.
    static double RadiusVector(double JD);
    /// Equatorial horizontal parallax in degrees of a distance in km.
    static double DistanceToParallax(double distKm);
    /// Distance in km of an equatorial horizontal parallax in degrees.
    static double ParallaxToDistance(double parallax);
    /// Mean longitude of the ascending node, 0..360 (eq. 47.7).
    static double MeanAscendingNode(double JD);
    /// Mean longitude of the perigee, 0..360.
    static double MeanPerigee(double JD);
    /// True longitude of the ascending node, 0..360.
    static double TrueAscendingNode(double JD);
};
