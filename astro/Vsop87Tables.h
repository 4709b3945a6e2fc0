#pragma once

/// One periodic term of an abridged VSOP87 series: A cos(B + C tau). A is in 1e-8 radian (longitude,
/// latitude) or 1e-8 AU (radius vector), B in radians, C in radians per Julian millennium.
struct VsopTerm {
    double A;
    double B;
    double C;
};

/// The terms of one series, in the reference's order.
struct VsopSeries {
    const VsopTerm* terms;
    int count;
};

/// The series of one coordinate, index k multiplied by tau^k (L0..L5, B0..B5 or R0..R5).
struct VsopCoordinate {
    const VsopSeries* series;
    int count;
};

/// The built-in series of the eight bodies (generated into astro/generated/).
namespace Vsop87Tables {
extern const VsopCoordinate MercuryL, MercuryB, MercuryR;
extern const VsopCoordinate VenusL, VenusB, VenusR;
extern const VsopCoordinate EarthL, EarthB, EarthR;
/// The Earth referred to the standard equinox J2000.0 (L0 and B0 shared with the series of date).
extern const VsopCoordinate EarthLJ2000, EarthBJ2000;
extern const VsopCoordinate MarsL, MarsB, MarsR;
extern const VsopCoordinate JupiterL, JupiterB, JupiterR;
extern const VsopCoordinate SaturnL, SaturnB, SaturnR;
extern const VsopCoordinate UranusL, UranusB, UranusR;
extern const VsopCoordinate NeptuneL, NeptuneB, NeptuneR;
} // namespace Vsop87Tables
