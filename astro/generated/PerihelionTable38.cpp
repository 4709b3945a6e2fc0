// Generated from perihelion_table_38A.csv and perihelion_earth_corrections_38.csv by tools/gen_astro_tables.py; do not edit.

#include "astro/PerihelionTables.h"

// k_rate, k_epoch_year, jde_A, jde_B, jde_C
const PerihelionRow PerihelionTables::Mercury = {4.15201, 2000.12, 2451590.257, 87.96934963, 0};
const PerihelionRow PerihelionTables::Venus = {1.62549, 2000.53, 2451738.233, 224.7008188, -0.0000000327};
const PerihelionRow PerihelionTables::Earth = {0.99997, 2000.01, 2451547.507, 365.2596358, 0.0000000156};
const PerihelionRow PerihelionTables::Mars = {0.53166, 2001.78, 2452195.026, 686.9957857, -0.0000001187};
const PerihelionRow PerihelionTables::Jupiter = {0.0843, 2011.2, 2455636.936, 4332.897065, 0.0001367};
const PerihelionRow PerihelionTables::Saturn = {0.03393, 2003.52, 2452830.12, 10764.21676, 0.000827};
const PerihelionRow PerihelionTables::Uranus = {0.0119, 2051.1, 2470213.5, 30694.8767, -0.00541};
const PerihelionRow PerihelionTables::Neptune = {0.00607, 2047.5, 2468895.1, 60190.33, 0.03429};

// arg_deg, arg_deg_per_k, coef_perihelion_days, coef_aphelion_days
const PerihelionEarthCorrectionRow PerihelionTables::EarthCorrections[PerihelionTables::kEarthCorrectionCount] = {
    {328.41, 132.788585, 1.278, -1.352},
    {316.13, 584.903153, -0.055, 0.061},
    {346.2, 450.380738, -0.091, 0.062},
    {136.95, 659.306737, -0.056, 0.029},
    {249.52, 329.653368, -0.045, 0.031},
};
