/*
 * Corrects ecliptic coordinates by tiny angles and rotates rectangular vectors from one reference
 * frame to another. Both corrections share the helper angle of LPrime and return degrees to be
 * added by the caller. The two fixed conversions apply a constant matrix, while ConvertToEquinox
 * builds its rotation from the target date. That last one expects equatorial input, so an ecliptic
 * vector has to pass through ConvertToJ2000 first.
 */
#include "astro/CFk5.h"

#include <cmath>

#include "astro/CCoordTransform.h"
#include "astro/Epoch.h"
#include "astro/Fk5Matrices.h"

namespace {

Coord3D Multiply(const Fk5MatrixRow (&matrix)[3], const Coord3D& v)
{
    Coord3D result;
    result.x = matrix[0].c1 * v.x + matrix[0].c2 * v.y + matrix[0].c3 * v.z;
    result.y = matrix[1].c1 * v.x + matrix[1].c2 * v.y + matrix[1].c3 * v.z;
    result.z = matrix[2].c1 * v.x + matrix[2].c2 * v.y + matrix[2].c3 * v.z;
    return result;
}

// L' of eq. 32.3, in radians.
double LPrime(double L, double JD)
{
    const double T = Epoch::JulianCenturies(JD);
    const double T2 = T * T;
    // The angle is not reduced to one turn, since the callers use only its sine and cosine.
    return CCoordTransform::DegToRad(L - 1.397 * T - 0.00031 * T2);
}

} // namespace

double CFk5::CorrectionInLongitude(double L, double B, double JD)
{
    const double Lprime = LPrime(L, JD);
    const double tanB = std::tan(CCoordTransform::DegToRad(B));
    // At latitude 0 the second term vanishes and -0.09033 arcseconds remain.
    const double dLArcsec = -0.09033 + 0.03916 * (std::cos(Lprime) + std::sin(Lprime)) * tanB; // eq. 32.3
    // TRUE keeps the sign the arcseconds already carry; FALSE would flip it.
    return CCoordTransform::DmsToDeg(0, 0, dLArcsec, TRUE);
}

double CFk5::CorrectionInLatitude(double L, double JD)
{
    const double Lprime = LPrime(L, JD);
    const double dBArcsec = 0.03916 * (std::cos(Lprime) - std::sin(Lprime)); // eq. 32.3
    return CCoordTransform::DmsToDeg(0, 0, dBArcsec, TRUE);
}

Coord3D CFk5::ConvertToJ2000(const Coord3D& value) { return Multiply(Fk5Matrices::ToJ2000, value); }

Coord3D CFk5::ConvertToB1950(const Coord3D& value) { return Multiply(Fk5Matrices::ToB1950, value); }

Coord3D CFk5::ConvertToEquinox(const Coord3D& value, double JDEquinox)
{
    // At J2000.0 itself t is 0, all three angles are 0 and the vector comes back unchanged.
    const double t = Epoch::JulianCenturies(JDEquinox);
    const double t2 = t * t;
    const double t3 = t2 * t;
    // eq. 21.3 with J2000.0 as the starting epoch, arcseconds to degrees to radians.
    const double zeta = CCoordTransform::DegToRad(
        CCoordTransform::DmsToDeg(0, 0, 2306.2181 * t + 0.30188 * t2 + 0.017998 * t3, TRUE));
    const double z = CCoordTransform::DegToRad(
        CCoordTransform::DmsToDeg(0, 0, 2306.2181 * t + 1.09468 * t2 + 0.018203 * t3, TRUE));
    const double theta = CCoordTransform::DegToRad(
        CCoordTransform::DmsToDeg(0, 0, 2004.3109 * t - 0.42665 * t2 - 0.041833 * t3, TRUE));

    const double cosZeta = std::cos(zeta);
    const double sinZeta = std::sin(zeta);
    const double cosZ = std::cos(z);
    const double sinZ = std::sin(z);
    const double cosTheta = std::cos(theta);
    const double sinTheta = std::sin(theta);

    const double X0 = value.x;
    const double Y0 = value.y;
    const double Z0 = value.z;
    Coord3D result;
    // The three rows are the product of the turns by zeta, theta and z, so the length of the
    // vector is preserved apart from rounding.
    result.x = (cosZeta * cosZ * cosTheta - sinZeta * sinZ) * X0 + (-cosZeta * sinZ - sinZeta * cosZ * cosTheta) * Y0 -
               cosZ * sinTheta * Z0;
    result.y = (sinZeta * cosZ + cosZeta * sinZ * cosTheta) * X0 + (cosZeta * cosZ - sinZeta * sinZ * cosTheta) * Y0 -
               sinZ * sinTheta * Z0;
    result.z = cosZeta * sinTheta * X0 - sinZeta * sinTheta * Y0 + cosTheta * Z0;
    return result;
}
