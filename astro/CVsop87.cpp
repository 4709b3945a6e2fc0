/*
 * Sums periodic series into one planetary coordinate. Evaluate turns the Julian day into tau,
 * weights each SeriesSum by its power of tau and scales the total; the three coordinate functions
 * differ only in what they do with that result.
 */
#include "astro/CVsop87.h"

#include <cmath>

#include "astro/CCoordTransform.h"
#include "astro/Epoch.h"

double CVsop87::SeriesSum(const VsopSeries& series, double tau)
{
    double S = 0.0;
    for (int i = 0; i < series.count; ++i) {
        const VsopTerm& term = series.terms[i];
        S += term.A * std::cos(term.B + term.C * tau);
    }
    return S;
}

double CVsop87::Evaluate(const VsopCoordinate& coordinate, double JD)
{
    // At JD 2451545 tau is 0 and only series[0] counts; that series is read without checking
    // count.
    const double tau = Epoch::JulianMillennia(JD);
    // Explicit powers by successive multiplication, the products added to S0 one after the other.
    double X = SeriesSum(coordinate.series[0], tau);
    double tauPower = 1.0;
    for (int k = 1; k < coordinate.count; ++k) {
        tauPower = (k == 1) ? tau : tauPower * tau;
        X += SeriesSum(coordinate.series[k], tau) * tauPower;
    }
    return X / 100000000;
}

double CVsop87::Longitude(const VsopCoordinate& coordinate, double JD)
{
    return CCoordTransform::NormalizeDegrees(CCoordTransform::RadToDeg(Evaluate(coordinate, JD)));
}

double CVsop87::Latitude(const VsopCoordinate& coordinate, double JD)
{
    // Left signed, since reduction would turn -1 degree into 359.
    return CCoordTransform::RadToDeg(Evaluate(coordinate, JD));
}

double CVsop87::RadiusVector(const VsopCoordinate& coordinate, double JD) { return Evaluate(coordinate, JD); }
