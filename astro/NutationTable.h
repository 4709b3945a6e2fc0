#pragma once

/// One row of table 22.A: the multiples of the fundamental arguments, the sine coefficient S of
/// the nutation in longitude and the cosine coefficient C of the nutation in obliquity (0.0001
/// arcsecond) with their rates per Julian century.
struct NutationRow {
    int D;
    int M;
    int Mprime;
    int F;
    int Omega;
    int S;
    double S_rate;
    int C;
    double C_rate;
};

/// The 63 rows of table 22.A in the reference's order (generated into astro/generated/).
namespace NutationTable {
inline constexpr int kRowCount = 63;
extern const NutationRow Rows[kRowCount];
} // namespace NutationTable
