#pragma once

/// The multipliers of D, M, M' and F of one row of table 47.A or 47.B.
struct MoonArgumentRow {
    double D;
    double M;
    double Mprime;
    double F;
};

/// The coefficients of one row of table 47.A: sigma_l in 1e-6 degree, sigma_r in 1e-3 km.
struct MoonLrCoefficientRow {
    double sigma_l;
    double sigma_r;
};

/// Tables 47.A (longitude and distance) and 47.B (latitude) as parallel arrays in the reference's
/// order (generated into astro/generated/). Latitude coefficients sigma_b are in 1e-6 degree.
namespace MoonTables {
inline constexpr int kRowCount = 60;
extern const MoonArgumentRow ArgumentsLR[kRowCount];
extern const MoonLrCoefficientRow CoefficientsLR[kRowCount];
extern const MoonArgumentRow ArgumentsB[kRowCount];
extern const double CoefficientsB[kRowCount];
} // namespace MoonTables
