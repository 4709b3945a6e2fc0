/*
 * Finds when a planet is nearest to or farthest from the Sun. Each planet has one table row, which
 * supplies both the year-to-k conversion and a quadratic in k for the Julian Ephemeris Day. A k is
 * therefore meaningful only with the functions of the planet whose K function gave it. Only the
 * Earth's results receive periodic corrections on top of the quadratic.
 */
#include "astro/CPerihelion.h"

#include <climits>
#include <cmath>

#include "astro/CCoordTransform.h"
#include "astro/PerihelionTables.h"

namespace {

// k = (year - Y0) R truncated toward zero; a product outside the int range saturates and NaN gives 0.
int K(const PerihelionRow& row, double year)
{
    const double product = (year - row.k_epoch_year) * row.k_rate;
    // NaN must be caught first: it fails both range comparisons below and would reach the cast.
    if (std::isnan(product)) {
        return 0;
    }
    // Converting a double outside the int range is undefined in C++, so both limits are tested
    // before the cast.
    if (product <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    if (product >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    // Truncation is not a floor: 3.9 gives 3, but -0.4 gives 0 and -1.4 gives -1, so before the
    // epoch year k is rounded up.
    return static_cast<int>(product);
}

// JDE = A + B k + C k^2 at k (k + 0.5 for an aphelion).
double Polynomial(const PerihelionRow& row, double k) { return row.jde_A + row.jde_B * k + row.jde_C * (k * k); }

double Perihelion(const PerihelionRow& row, int k) { return Polynomial(row, static_cast<double>(k)); }

// The aphelion lies half an orbit after perihelion k: k = 3 is evaluated at 3.5. Callers pass the
// whole k, not the half.
double Aphelion(const PerihelionRow& row, int k) { return Polynomial(row, static_cast<double>(k) + 0.5); }

// The Earth's five periodic corrections at k' (days).
double EarthCorrection(double kprime, bool aphelion)
{
    double sum = 0.0;
    for (const PerihelionEarthCorrectionRow& row : PerihelionTables::EarthCorrections) {
        // Reduced in degrees before the conversion, since the product with kprime can span many
        // turns.
        const double Adeg = CCoordTransform::NormalizeDegrees(row.arg_deg + row.arg_deg_per_k * kprime);
        const double A = CCoordTransform::DegToRad(Adeg);
        // Both cases share the angle and differ only in amplitude, so the flag must agree with
        // whether kprime is a whole or a half number.
        const double coefficient = aphelion ? row.coef_aphelion_days : row.coef_perihelion_days;
        sum += coefficient * std::sin(A);
    }
    return sum;
}

} // namespace

// The table row alone selects the planet; the groups for the other planets follow the same
// pattern, apart from the Earth's corrections.
int CPerihelion::MercuryK(double year) { return K(PerihelionTables::Mercury, year); }
double CPerihelion::MercuryPerihelion(int k) { return Perihelion(PerihelionTables::Mercury, k); }
double CPerihelion::MercuryAphelion(int k) { return Aphelion(PerihelionTables::Mercury, k); }

int CPerihelion::VenusK(double year) { return K(PerihelionTables::Venus, year); }
double CPerihelion::VenusPerihelion(int k) { return Perihelion(PerihelionTables::Venus, k); }
double CPerihelion::VenusAphelion(int k) { return Aphelion(PerihelionTables::Venus, k); }

int CPerihelion::EarthK(double year) { return K(PerihelionTables::Earth, year); }

// Any nonzero noCorrections returns the bare quadratic; zero adds the periodic terms at the same
// whole k.
double CPerihelion::EarthPerihelion(int k, int noCorrections)
{
    const double JDE = Perihelion(PerihelionTables::Earth, k);
    if (noCorrections) {
        return JDE;
    }
    return JDE + EarthCorrection(static_cast<double>(k), false);
}

// Aphelion adds the half orbit itself but EarthCorrection does not, so it is added here: for k = 3
// both work at 3.5.
double CPerihelion::EarthAphelion(int k, int noCorrections)
{
    const double JDE = Aphelion(PerihelionTables::Earth, k);
    if (noCorrections) {
        return JDE;
    }
    return JDE + EarthCorrection(static_cast<double>(k) + 0.5, true);
}

int CPerihelion::MarsK(double year) { return K(PerihelionTables::Mars, year); }
double CPerihelion::MarsPerihelion(int k) { return Perihelion(PerihelionTables::Mars, k); }
double CPerihelion::MarsAphelion(int k) { return Aphelion(PerihelionTables::Mars, k); }

// From Jupiter outwards the planets disturb one another strongly, so these uncorrected instants
// can miss the true ones by days or weeks.
int CPerihelion::JupiterK(double year) { return K(PerihelionTables::Jupiter, year); }
double CPerihelion::JupiterPerihelion(int k) { return Perihelion(PerihelionTables::Jupiter, k); }
double CPerihelion::JupiterAphelion(int k) { return Aphelion(PerihelionTables::Jupiter, k); }

int CPerihelion::SaturnK(double year) { return K(PerihelionTables::Saturn, year); }
double CPerihelion::SaturnPerihelion(int k) { return Perihelion(PerihelionTables::Saturn, k); }
double CPerihelion::SaturnAphelion(int k) { return Aphelion(PerihelionTables::Saturn, k); }

int CPerihelion::UranusK(double year) { return K(PerihelionTables::Uranus, year); }
double CPerihelion::UranusPerihelion(int k) { return Perihelion(PerihelionTables::Uranus, k); }
double CPerihelion::UranusAphelion(int k) { return Aphelion(PerihelionTables::Uranus, k); }

int CPerihelion::NeptuneK(double year) { return K(PerihelionTables::Neptune, year); }
double CPerihelion::NeptunePerihelion(int k) { return Perihelion(PerihelionTables::Neptune, k); }
double CPerihelion::NeptuneAphelion(int k) { return Aphelion(PerihelionTables::Neptune, k); }
