#pragma once

/// One term of a phase correction list: coef_days E^E_power sin(mult_M M + mult_Mprime M'
/// + mult_F F + mult_Omega Omega).
struct MoonPhaseCorrectionRow {
    double coef_days;
    int E_power;
    int mult_M;
    int mult_Mprime;
    int mult_F;
    int mult_Omega;
};

/// One additional correction: A = arg_deg + arg_deg_per_k k + arg_deg_per_T2 T^2, adding
/// coef_days sin A.
struct MoonPhasePlanetaryRow {
    double arg_deg;
    double arg_deg_per_k;
    double arg_deg_per_T2;
    double coef_days;
};

/// The correction lists of ch. 49 in the reference's order, generated into astro/generated/.
namespace MoonPhaseTables {
inline constexpr int kListLength = 25;
extern const MoonPhaseCorrectionRow NewMoon[kListLength];
extern const MoonPhaseCorrectionRow FullMoon[kListLength];
extern const MoonPhaseCorrectionRow Quarter[kListLength];
inline constexpr int kPlanetaryCount = 14;
extern const MoonPhasePlanetaryRow Planetary[kPlanetaryCount];
} // namespace MoonPhaseTables
