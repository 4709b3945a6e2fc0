/*
 * Turns a lunation count k into the instant of a lunar phase. TruePhase starts from the MeanPhase
 * polynomial, adds the correction list that the fraction of k selects, and then adds the planetary
 * terms, which apply to any k. K gives an unrounded count, so a caller must bring it to a multiple
 * of 0.25 before TruePhase will apply a list.
 */
#include "astro/CMoonPhase.h"

#include <cmath>

#include "astro/CCoordTransform.h"
#include "astro/MoonPhaseTables.h"

namespace {

// Lunations per year.
constexpr double kLunationsPerYear = 12.3685;
// Lunations per Julian century.
constexpr double kLunationsPerCentury = 1236.85;

// An argument in degrees, reduced to one turn, in radians.
double Radians(double deg) { return CCoordTransform::DegToRad(CCoordTransform::NormalizeDegrees(deg)); }

// E is a plain factor; the four angles are already reduced to one turn and in radians, ready for
// std::sin.
struct PhaseArguments {
    double E;
    double M; // radians
    double Mprime;
    double F;
    double Omega;
};

double ListSum(const MoonPhaseCorrectionRow (&list)[MoonPhaseTables::kListLength], const PhaseArguments& a)
{
    double sum = 0.0;
    for (const MoonPhaseCorrectionRow& row : list) {
        double factor = 1.0;
        // Rows marked with a power of E have an amplitude that follows the slowly changing
        // eccentricity of the Earth's orbit; other rows keep the factor 1.
        if (row.E_power == 1) {
            factor = a.E;
        } else if (row.E_power == 2) {
            factor = a.E * a.E;
        }
        sum += row.coef_days * factor *
               std::sin(row.mult_M * a.M + row.mult_Mprime * a.Mprime + row.mult_F * a.F + row.mult_Omega * a.Omega);
    }
    return sum;
}

} // namespace

// Year 2000.5 gives 0.5 * 12.3685 = 6.18425, which is no phase yet: 6.25 is the nearest first
// quarter.
double CMoonPhase::K(double year) { return (year - 2000) * kLunationsPerYear; } // eq. 49.2

double CMoonPhase::MeanPhase(double k)
{
    const double T = k / kLunationsPerCentury;
    const double T2 = T * T;
    const double T3 = T2 * T;
    const double T4 = T3 * T;
    return 2451550.09766 + 29.530588861 * k + 0.00015437 * T2 - 0.000000150 * T3 + 0.00000000073 * T4; // eq. 49.1
}

double CMoonPhase::TruePhase(double k)
{
    double JDE = MeanPhase(k);
    const double T = k / kLunationsPerCentury;
    const double T2 = T * T;
    const double T3 = T2 * T;
    const double T4 = T3 * T;

    PhaseArguments a;
    a.E = 1 - 0.002516 * T - 0.0000074 * T2; // eq. 47.6
    a.M = Radians(2.5534 + 29.1053567 * k - 0.0000014 * T2 - 0.00000011 * T3);
    a.Mprime = Radians(201.5643 + 385.81693528 * k + 0.0107582 * T2 + 0.00001238 * T3 - 0.000000058 * T4);
    a.F = Radians(160.7108 + 390.67050284 * k - 0.0016118 * T2 - 0.00000227 * T3 + 0.000000011 * T4);
    a.Omega = Radians(124.7746 - 1.56375588 * k + 0.0020672 * T2 + 0.00000215 * T3);

    // The phase is the fraction of k, taken into [0, 1); only exact quarters select a list.
    double f = std::fmod(k, 1.0);
    // fmod keeps the sign of k: -0.25 leaves -0.25, and adding 1 makes it 0.75, a last quarter.
    if (f < 0) {
        f += 1;
    }
    // Exact comparison works because quarters and halves have exact binary forms; a k of 6.2501
    // matches no branch and gets no list.
    if (f == 0) {
        JDE += ListSum(MoonPhaseTables::NewMoon, a);
    } else if (f == 0.5) {
        JDE += ListSum(MoonPhaseTables::FullMoon, a);
    } else if (f == 0.25 || f == 0.75) {
        JDE += ListSum(MoonPhaseTables::Quarter, a);
        // Quarters need this further shift in days, with opposite signs: later for the first
        // quarter, earlier for the last.
        const double W = 0.00306 - 0.00038 * a.E * std::cos(a.M) + 0.00026 * std::cos(a.Mprime) -
                         0.00002 * std::cos(a.Mprime - a.M) + 0.00002 * std::cos(a.Mprime + a.M) +
                         0.00002 * std::cos(2 * a.F);
        JDE += (f == 0.25) ? W : -W;
    }

    double additional = 0.0;
    for (const MoonPhasePlanetaryRow& row : MoonPhaseTables::Planetary) {
        additional += row.coef_days * std::sin(Radians(row.arg_deg + row.arg_deg_per_k * k + row.arg_deg_per_T2 * T2));
    }
    return JDE + additional;
}
