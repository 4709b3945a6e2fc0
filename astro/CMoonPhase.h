#pragma once

/// Instants of the Moon's principal phases (Astronomical Algorithms, ch. 49). k counts lunations
/// from the new moon of 2000 January 6: n is a new moon, n + 0.25 first quarter, n + 0.5 full moon,
/// n + 0.75 last quarter. Results are Julian Ephemeris Days.
class CMoonPhase {
public:
    /// k = (year - 2000) * 12.3685, not rounded (eq. 49.2).
    static double K(double year);
    /// The mean phase (eq. 49.1).
    static double MeanPhase(double k);
    /// The true phase: the mean phase with the phase's periodic corrections (none when k is not a
    /// whole, quarter or half lunation) and the fourteen additional corrections.
    static double TruePhase(double k);
};
