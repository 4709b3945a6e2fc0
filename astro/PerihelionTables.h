#pragma once

/// One planet's row of table 38.A: k = k_rate (year - k_epoch_year) and
/// JDE = jde_A + jde_B k + jde_C k^2.
struct PerihelionRow {
    double k_rate;
    double k_epoch_year;
    double jde_A;
    double jde_B;
    double jde_C;
};

/// One of the Earth's periodic corrections: A = arg_deg + arg_deg_per_k k', adding coef sin A days.
struct PerihelionEarthCorrectionRow {
    double arg_deg;
    double arg_deg_per_k;
    double coef_perihelion_days;
    double coef_aphelion_days;
};

/// Table 38.A and the Earth's five corrections, generated into astro/generated/.
namespace PerihelionTables {
extern const PerihelionRow Mercury, Venus, Earth, Mars, Jupiter, Saturn, Uranus, Neptune;
inline constexpr int kEarthCorrectionCount = 5;
extern const PerihelionEarthCorrectionRow EarthCorrections[kEarthCorrectionCount];
} // namespace PerihelionTables
