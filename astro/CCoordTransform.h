#pragma once

#include "astro/Coord2D.h"
#include "platform/core/WinTypes.h"

/// Unit conversions, reduction of angles to one turn and the rotations between ecliptic, equatorial,
/// horizontal and galactic coordinates (Astronomical Algorithms, ch. 13). Angles are in degrees,
/// right ascension and hour angle in hours; azimuth counts from the south towards the west.
class CCoordTransform {
public:
    /// The conversion factors every angle computation uses (one copy: private copies drift).
    static constexpr double kDegToRad = 0.017453292519943295;
    static constexpr double kRadToDeg = 57.29577951308232;

    static double DegToRad(double deg);
    static double RadToDeg(double rad);
    static double RadToHours(double rad);
    static double HoursToRad(double hours);
    static double HoursToDeg(double hours);
    static double DegToHours(double deg);
    static double Pi();

    /// d + m/60 + s/3600 when positive is nonzero, else all three parts negated.
    static double DmsToDeg(double d, double m, double s, BOOL positive);

    /// x = right ascension (hours, 0..24), y = declination (degrees).
    static Coord2D EclipticToEquatorial(double lambda, double beta, double epsilon);
    /// x = azimuth (degrees 0..360 from the south towards the west), y = altitude (degrees).
    static Coord2D EquatorialToHorizontal(double HHours, double delta, double phi);
    /// x = ecliptic longitude (degrees 0..360), y = ecliptic latitude (degrees).
    static Coord2D EquatorialToEcliptic(double alphaHours, double delta, double epsilon);
    /// x = local hour angle (hours 0..24), y = declination (degrees).
    static Coord2D HorizontalToEquatorial(double A, double h, double phi);
    /// B1950 right ascension and declination to x = galactic longitude (0..360), y = galactic latitude.
    static Coord2D EquatorialToGalactic(double alphaHours, double delta);
    /// x = B1950 right ascension (hours 0..24), y = declination (degrees).
    static Coord2D GalacticToEquatorial(double l, double b);

    /// Reduces by whole turns into [0, 360) for zero or negative input and into (0, 360] for positive
    /// input: 360 itself and its positive multiples give 360. Takes constant time; a non-finite
    /// argument gives NaN.
    static double NormalizeDegrees(double deg);
    /// The same with 24 hours.
    static double NormalizeHours(double hours);
};
