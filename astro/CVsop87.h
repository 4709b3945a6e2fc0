#pragma once

#include "astro/Vsop87Tables.h"

/// Evaluation of the abridged VSOP87 series shared by every planetary theory.
class CVsop87 {
public:
    /// S_k: the sum of A cos(B + C tau) over the series' terms, in stored order.
    static double SeriesSum(const VsopSeries& series, double tau);
    /// X = (S0 + S1 tau + S2 tau^2 + ...) / 1e8 at the Julian day: radians for a longitude or
    /// latitude, AU for a radius vector; not reduced.
    static double Evaluate(const VsopCoordinate& coordinate, double JD);
    /// An L coordinate in degrees, reduced to 0..360 (closed upper end).
    static double Longitude(const VsopCoordinate& coordinate, double JD);
    /// A B coordinate in degrees, not reduced.
    static double Latitude(const VsopCoordinate& coordinate, double JD);
    /// An R coordinate in AU.
    static double RadiusVector(const VsopCoordinate& coordinate, double JD);
};
