/*
 * Computes nutation from one table of periodic terms, the obliquity from a polynomial, and the
 * effect of nutation on equatorial coordinates. The two series functions share the arguments and
 * rows, one summing sines and the other cosines, and return arcseconds. TrueObliquity converts its
 * series to degrees and adds the mean value. The last two functions compute no nutation
 * themselves: the caller passes both components in arcseconds and the obliquity in degrees.
 */
#include "astro/CNutation.h"

#include <cmath>

#include "astro/CCoordTransform.h"
#include "astro/Epoch.h"
#include "astro/NutationTable.h"

namespace {

// The fundamental arguments of ch. 22 in degrees, each reduced to one turn.
struct FundamentalArguments {
    double D;
    double M;
    double Mprime;
    double F;
    double Omega;
};

// T is in Julian centuries. The constants differ slightly from those in CMoonTheory (D starts at
// 297.85036 here, 297.8501921 there), so the two sets should not be merged.
FundamentalArguments Arguments(double T)
{
    const double T2 = T * T;
    const double T3 = T2 * T;
    FundamentalArguments a;
    a.D = CCoordTransform::NormalizeDegrees(297.85036 + 445267.11148 * T - 0.0019142 * T2 + T3 / 189474);
    a.M = CCoordTransform::NormalizeDegrees(357.52772 + 35999.05034 * T - 0.0001603 * T2 - T3 / 300000);
    a.Mprime = CCoordTransform::NormalizeDegrees(134.96298 + 477198.867398 * T + 0.0086972 * T2 + T3 / 56250);
    a.F = CCoordTransform::NormalizeDegrees(93.27191 + 483202.017538 * T - 0.0036825 * T2 + T3 / 327270);
    a.Omega = CCoordTransform::NormalizeDegrees(125.04452 - 1934.136261 * T + 0.0020708 * T2 + T3 / 450000);
    return a;
}

// The argument of one row of table 22.A, in radians.
double RowArgument(const FundamentalArguments& a, const NutationRow& row)
{
    return CCoordTransform::DegToRad(a.D * row.D + a.M * row.M + a.Mprime * row.Mprime + a.F * row.F +
                                     a.Omega * row.Omega);
}

} // namespace

double CNutation::NutationInLongitude(double JD)
{
    const double T = Epoch::JulianCenturies(JD);
    const FundamentalArguments a = Arguments(T);
    double dPsi = 0.0;
    for (const NutationRow& row : NutationTable::Rows) {
        // Coefficients are in units of 0.0001 arcsecond, and S_rate is their change per century:
        // an S of 1000 adds at most 0.1 arcsecond at T = 0.
        dPsi += std::sin(RowArgument(a, row)) * (row.S + row.S_rate * T) * 0.0001;
    }
    return dPsi;
}

double CNutation::NutationInObliquity(double JD)
{
    const double T = Epoch::JulianCenturies(JD);
    const FundamentalArguments a = Arguments(T);
    double dEps = 0.0;
    for (const NutationRow& row : NutationTable::Rows) {
        // Uses the same angle as the longitude series, but with the cosine and the C columns.
        dEps += std::cos(RowArgument(a, row)) * (row.C + row.C_rate * T) * 0.0001;
    }
    return dEps;
}

double CNutation::MeanObliquity(double JD)
{
    // U counts units of 10000 Julian years, not centuries as T does. The polynomial is meant for U
    // between -1 and 1; beyond that the high powers soon dominate. At U = 0 only the first term
    // remains, 23 + 26/60 + 21.448/3600 = 23.43929 degrees.
    const double U = (JD - Epoch::kJ2000) / Epoch::kDaysPerTenMillennia;
    const double U2 = U * U;
    const double U3 = U2 * U;
    const double U4 = U3 * U;
    const double U5 = U4 * U;
    const double U6 = U5 * U;
    const double U7 = U6 * U;
    const double U8 = U7 * U;
    const double U9 = U8 * U;
    const double U10 = U9 * U;
    // eq. 22.3
    return CCoordTransform::DmsToDeg(23, 26, 21.448, TRUE) - CCoordTransform::DmsToDeg(0, 0, 4680.93, TRUE) * U -
           CCoordTransform::DmsToDeg(0, 0, 1.55, TRUE) * U2 + CCoordTransform::DmsToDeg(0, 0, 1999.25, TRUE) * U3 -
           CCoordTransform::DmsToDeg(0, 0, 51.38, TRUE) * U4 - CCoordTransform::DmsToDeg(0, 0, 249.67, TRUE) * U5 -
           CCoordTransform::DmsToDeg(0, 0, 39.05, TRUE) * U6 + CCoordTransform::DmsToDeg(0, 0, 7.12, TRUE) * U7 +
           CCoordTransform::DmsToDeg(0, 0, 27.87, TRUE) * U8 + CCoordTransform::DmsToDeg(0, 0, 5.79, TRUE) * U9 +
           CCoordTransform::DmsToDeg(0, 0, 2.45, TRUE) * U10;
}

// The nutation is in arcseconds, so it goes in as the seconds argument; when it is negative, the
// sign stays in that argument.
double CNutation::TrueObliquity(double JD)
{
    return CCoordTransform::DmsToDeg(0, 0, NutationInObliquity(JD), TRUE) + MeanObliquity(JD);
}

// Right ascension is in hours, declination and obliquity in degrees. The result is a first-order
// correction, and tan(d) makes it grow without bound near the celestial poles, where it is no
// longer usable.
double CNutation::NutationInRightAscension(double alphaHours, double delta, double epsilon, double dPsiArcsec,
                                           double dEpsArcsec)
{
    const double alpha = CCoordTransform::HoursToRad(alphaHours);
    const double d = CCoordTransform::DegToRad(delta);
    const double eps = CCoordTransform::DegToRad(epsilon);
    // eq. 23.1
    return (std::cos(eps) + std::sin(eps) * std::sin(alpha) * std::tan(d)) * dPsiArcsec -
           std::cos(alpha) * std::tan(d) * dEpsArcsec;
}

// Has no tangent, so unlike the right ascension it stays bounded up to the poles; the declination
// parameter only keeps the two signatures alike.
double CNutation::NutationInDeclination(double alphaHours, double /*delta*/, double epsilon, double dPsiArcsec,
                                        double dEpsArcsec)
{
    const double alpha = CCoordTransform::HoursToRad(alphaHours);
    const double eps = CCoordTransform::DegToRad(epsilon);
    // eq. 23.1
    return std::sin(eps) * std::cos(alpha) * dPsiArcsec + std::sin(alpha) * dEpsArcsec;
}
