#pragma once

/// Greenwich sidereal time (Astronomical Algorithms, ch. 12), in hours reduced to one day with a
/// closed upper end (an exact multiple of 24 hours comes back as 24).
class CSiderealTime {
public:
    /// Mean sidereal time for a Julian day of universal time (eq. 12.3).
    static double MeanGreenwichSiderealTime(double JD);
    /// Mean sidereal time corrected by the nutation in right ascension of the equinox.
    static double ApparentGreenwichSiderealTime(double JD);
};
