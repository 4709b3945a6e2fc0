/*
 * Computes the Moon's longitude, latitude and distance from mean arguments and tables of periodic
 * terms. The public functions take a Julian day, while the helpers ending in At take T in Julian
 * centuries. Each position function builds a fresh MoonArguments, runs one Sigma sum over it and
 * scales the result to degrees or kilometres. Nothing is kept between calls, so asking for all
 * three coordinates forms the arguments three times. Nutation enters the longitude only; the node
 * and perigee functions leave it out.
 */
#include "astro/CMoonTheory.h"

#include <cmath>
#include <algorithm>

#include "astro/CCoordTransform.h"
#include "astro/CEarthTheory.h"
#include "astro/CNutation.h"
#include "astro/Epoch.h"
#include "astro/MoonTables.h"

namespace {

// Mean radius of the Earth's equator in km, for the parallax.
constexpr double kEarthEquatorialRadiusKm = 6378.14;

// Takes degrees, unlike the table sums, which work from the radian copies in MoonArguments.
double Sin(double deg) { return std::sin(CCoordTransform::DegToRad(deg)); }

// The reduction matters: at T = 1 the polynomial is already near 481486 degrees, or about 1337
// turns.
double MeanLongitudeAt(double T)
{
    const double T2 = T * T;
    const double T3 = T2 * T;
    const double T4 = T3 * T;
    return CCoordTransform::NormalizeDegrees(218.3164477 + 481267.88123421 * T - 0.0015786 * T2 + T3 / 538841 -
                                             T4 / 65194000); // eq. 47.1
}

// Mean angle from the Sun to the Moon: near 0 at new moon and 180 at full moon.
double MeanElongationAt(double T)
{
    const double T2 = T * T;
    const double T3 = T2 * T;
    const double T4 = T3 * T;
    return CCoordTransform::NormalizeDegrees(297.8501921 + 445267.1114034 * T - 0.0018819 * T2 + T3 / 545868 -
                                             T4 / 113065000); // eq. 47.2
}

double MeanAnomalyAt(double T)
{
    const double T2 = T * T;
    const double T3 = T2 * T;
    const double T4 = T3 * T;
    return CCoordTransform::NormalizeDegrees(134.9633964 + 477198.8675055 * T + 0.0087414 * T2 + T3 / 69699 -
                                             T4 / 14712000); // eq. 47.4
}

double ArgumentOfLatitudeAt(double T)
{
    const double T2 = T * T;
    const double T3 = T2 * T;
    const double T4 = T3 * T;
    return CCoordTransform::NormalizeDegrees(93.2720950 + 483202.0175233 * T - 0.0036539 * T2 - T3 / 3526000 +
                                             T4 / 863310000); // eq. 47.5
}

// Everything the periodic sums need, formed afresh by each of the three series functions.
struct MoonArguments {
    double Lprime; // degrees
    double D;
    double M;
    double Mprime;
    double F;
    // A factor rather than an angle; EFactor applies it to the rows that contain M.
    double E;
    double A1;
    double A2;
    double A3;
    double DRad; // the four fundamental arguments in radians, for the table rows
    double MRad;
    double MprimeRad;
    double FRad;
};

// M and E come from CEarthTheory, which takes the Julian day itself, so JD must be passed there
// and not T.
MoonArguments Arguments(double JD)
{
    const double T = Epoch::JulianCenturies(JD);
    MoonArguments a;
    a.Lprime = MeanLongitudeAt(T);
    a.D = MeanElongationAt(T);
    a.M = CEarthTheory::SunMeanAnomaly(JD);
    a.Mprime = MeanAnomalyAt(T);
    a.F = ArgumentOfLatitudeAt(T);
    a.E = CEarthTheory::Eccentricity(JD);
    // A1, A2 and A3 serve only the extra terms that close SigmaL and SigmaB; no table row refers
    // to them.
    a.A1 = CCoordTransform::NormalizeDegrees(119.75 + 131.849 * T);
    a.A2 = CCoordTransform::NormalizeDegrees(53.09 + 479264.29 * T);
    a.A3 = CCoordTransform::NormalizeDegrees(313.45 + 481266.484 * T);
    a.DRad = CCoordTransform::DegToRad(a.D);
    a.MRad = CCoordTransform::DegToRad(a.M);
    a.MprimeRad = CCoordTransform::DegToRad(a.Mprime);
    a.FRad = CCoordTransform::DegToRad(a.F);
    return a;
}

// The row multipliers are whole numbers, so the turns dropped when the arguments were reduced do
// not change the sine or cosine.
double RowArgument(const MoonArguments& a, const MoonArgumentRow& row)
{
    return row.D * a.DRad + row.M * a.MRad + row.Mprime * a.MprimeRad + row.F * a.FRad;
}

// The E factor of a row: E for an M multiplier of +-1, E^2 for +-2.
double EFactor(const MoonArguments& a, const MoonArgumentRow& row)
{
    // The sign of the M multiplier affects the angle but not the amplitude, so -2 and 2 both give
    // E squared.
    const double m = std::fabs(row.M);
    if (m == 1) {
        return a.E;
    }
    if (m == 2) {
        return a.E * a.E;
    }
    return 1.0;
}

// The sum is in millionths of a degree. Row i of ArgumentsLR belongs to row i of CoefficientsLR,
// so the two tables must keep the same order and length.
double SigmaL(const MoonArguments& a)
{
    double sigmaL = 0.0;
    for (int i = 0; i < MoonTables::kRowCount; ++i) {
        const MoonArgumentRow& row = MoonTables::ArgumentsLR[i];
        double term = MoonTables::CoefficientsLR[i].sigma_l * std::sin(RowArgument(a, row));
        // Only saves a call: EFactor would return 1 for a zero multiplier as well.
        if (row.M != 0) {
            term *= EFactor(a, row);
        }
        sigmaL += term;
    }
    // These terms stand outside the table, take degrees and carry no E factor.
    sigmaL += 3958 * Sin(a.A1) + 1962 * Sin(a.Lprime - a.F) + 318 * Sin(a.A2);
    return sigmaL;
}

// Shares its argument rows with SigmaL but uses cosines and the sigma_r column. The sum is in
// thousandths of a kilometre and has no extra terms.
double SigmaR(const MoonArguments& a)
{
    double sigmaR = 0.0;
    for (int i = 0; i < MoonTables::kRowCount; ++i) {
        const MoonArgumentRow& row = MoonTables::ArgumentsLR[i];
        double term = MoonTables::CoefficientsLR[i].sigma_r * std::cos(RowArgument(a, row));
        if (row.M != 0) {
            term *= EFactor(a, row);
        }
        sigmaR += term;
    }
    return sigmaR;
}

// Latitude has its own argument table, paired by index with CoefficientsB; the sum is in
// millionths of a degree.
double SigmaB(const MoonArguments& a)
{
    double sigmaB = 0.0;
    for (int i = 0; i < MoonTables::kRowCount; ++i) {
        const MoonArgumentRow& row = MoonTables::ArgumentsB[i];
        double term = MoonTables::CoefficientsB[i] * std::sin(RowArgument(a, row));
        if (row.M != 0) {
            term *= EFactor(a, row);
        }
        sigmaB += term;
    }
    sigmaB += -2235 * Sin(a.Lprime) + 382 * Sin(a.A3) + 175 * Sin(a.A1 - a.F) + 175 * Sin(a.A1 + a.F) +
              127 * Sin(a.Lprime - a.Mprime) - 115 * Sin(a.Lprime + a.Mprime);
    return sigmaB;
}

} // namespace

double CMoonTheory::MeanLongitude(double JD) { return MeanLongitudeAt(Epoch::JulianCenturies(JD)); }

double CMoonTheory::MeanElongation(double JD) { return MeanElongationAt(Epoch::JulianCenturies(JD)); }

double CMoonTheory::MeanAnomaly(double JD) { return MeanAnomalyAt(Epoch::JulianCenturies(JD)); }

double CMoonTheory::ArgumentOfLatitude(double JD) { return ArgumentOfLatitudeAt(Epoch::JulianCenturies(JD)); }

// Brings three units to degrees before adding: L' is in degrees, the sum in millionths and the
// nutation in arcseconds. The reduction comes last because the corrections can carry the sum past
// 0 or 360.
double CMoonTheory::EclipticLongitude(double JD)
{
    const MoonArguments a = Arguments(JD);
    const double dPsiArcsec = CNutation::NutationInLongitude(JD);
    return CCoordTransform::NormalizeDegrees(a.Lprime + SigmaL(a) / 1000000 + dPsiArcsec / 3600);
}

// Not reduced to 0..360, which would turn southern latitudes into large positive angles. Nutation
// is not added because it shifts positions along the ecliptic and leaves this latitude unchanged.
double CMoonTheory::EclipticLatitude(double JD) { return SigmaB(Arguments(JD)) / 1000000; }

// SigmaR swings about the mean distance 385000.56 km; dividing by 1000 turns its unit into
// kilometres.
double CMoonTheory::RadiusVector(double JD) { return 385000.56 + SigmaR(Arguments(JD)) / 1000; }

// At 385000.56 km the ratio is about 0.016567, a parallax of about 0.949 degrees. Positive
// distances below 6378.14 km all give 90 degrees.
double CMoonTheory::DistanceToParallax(double distKm)
{
    // A distance below the Earth's radius would take the arc sine out of its domain: clamp it.
    return CCoordTransform::RadToDeg(std::asin(std::clamp(kEarthEquatorialRadiusKm / distKm, -1.0, 1.0)));
}

// Inverts DistanceToParallax for distances from 6378.14 km up; shorter ones were clamped there and
// cannot be recovered. The distance grows without bound as the parallax nears 0.
double CMoonTheory::ParallaxToDistance(double parallax)
{
    return kEarthEquatorialRadiusKm / std::sin(CCoordTransform::DegToRad(parallax));
}

double CMoonTheory::MeanAscendingNode(double JD)
{
    const double T = Epoch::JulianCenturies(JD);
    const double T2 = T * T;
    const double T3 = T2 * T;
    const double T4 = T3 * T;
    return CCoordTransform::NormalizeDegrees(125.0445479 - 1934.1362891 * T + 0.0020754 * T2 + T3 / 467441 -
                                             T4 / 60616000); // eq. 47.7
}

// The perigee moves forwards, one turn in about 36000 / 4069.01 = 8.85 years.
double CMoonTheory::MeanPerigee(double JD)
{
    const double T = Epoch::JulianCenturies(JD);
    const double T2 = T * T;
    const double T3 = T2 * T;
    const double T4 = T3 * T;
    return CCoordTransform::NormalizeDegrees(83.3532465 + 4069.0137287 * T - 0.0103200 * T2 - T3 / 80053 +
                                             T4 / 18999000);
}

// Adds five periodic terms in degrees to the mean node. The sum is reduced again because a mean
// node near 0 or 360 can be pushed over the edge by up to about two degrees.
double CMoonTheory::TrueAscendingNode(double JD)
{
    const double T = Epoch::JulianCenturies(JD);
    const double D = MeanElongationAt(T);
    const double M = CEarthTheory::SunMeanAnomaly(JD);
    const double Mprime = MeanAnomalyAt(T);
    const double F = ArgumentOfLatitudeAt(T);
    return CCoordTransform::NormalizeDegrees(MeanAscendingNode(JD) - 1.4979 * Sin(2 * (D - F)) - 0.1500 * Sin(M) -
                                             0.1226 * Sin(2 * D) + 0.1176 * Sin(2 * F) -
                                             0.0801 * Sin(2 * (Mprime - F)));
}
