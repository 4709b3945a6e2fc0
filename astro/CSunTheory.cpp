/*
 * Derives the Sun's position from the Earth's heliocentric one: the direction is reversed and the
 * distance kept. Two chains start there. One stays in the equinox of date, adds the FK5 correction
 * and then, for the apparent longitude, nutation and aberration. The other uses the J2000
 * longitude and latitude, forms an ecliptic vector and passes it to CFk5 for rotation into the
 * equatorial frame asked for.
 */
#include "astro/CSunTheory.h"

#include <cmath>

#include "astro/CCoordTransform.h"
#include "astro/CEarthTheory.h"
#include "astro/CFk5.h"
#include "astro/CNutation.h"

namespace {

// R (cos b cos l, cos b sin l, sin b) for l, b in degrees.
Coord3D EclipticRectangular(double l, double b, double R)
{
    const double lambda = CCoordTransform::DegToRad(l);
    const double beta = CCoordTransform::DegToRad(b);
    Coord3D result;
    result.x = R * std::cos(beta) * std::cos(lambda);
    result.y = R * std::cos(beta) * std::sin(lambda);
    result.z = R * std::sin(beta);
    return result;
}

} // namespace

double CSunTheory::GeometricEclipticLongitude(double JD)
{
    // The half turn can pass 360, so it is reduced again: an Earth longitude of 280 gives 460,
    // then 100.
    return CCoordTransform::NormalizeDegrees(CEarthTheory::EclipticLongitude(JD) + 180);
}

double CSunTheory::GeometricEclipticLatitude(double JD) { return -CEarthTheory::EclipticLatitude(JD); }

double CSunTheory::GeometricEclipticLongitudeJ2000(double JD)
{
    return CCoordTransform::NormalizeDegrees(CEarthTheory::EclipticLongitudeJ2000(JD) + 180);
}

double CSunTheory::GeometricEclipticLatitudeJ2000(double JD) { return -CEarthTheory::EclipticLatitudeJ2000(JD); }

double CSunTheory::GeometricFK5EclipticLongitude(double JD)
{
    const double sunLongitude = GeometricEclipticLongitude(JD);
    const double beta = GeometricEclipticLatitude(JD);
    return sunLongitude + CFk5::CorrectionInLongitude(sunLongitude, beta, JD);
}

double CSunTheory::GeometricFK5EclipticLatitude(double JD)
{
    const double sunLongitude = GeometricEclipticLongitude(JD);
    const double beta = GeometricEclipticLatitude(JD);
    // The correction takes the longitude before its own FK5 correction, the same argument that
    // GeometricFK5EclipticLongitude uses.
    return beta + CFk5::CorrectionInLatitude(sunLongitude, JD);
}

double CSunTheory::ApparentEclipticLongitude(double JD)
{
    const double lambda = GeometricFK5EclipticLongitude(JD);
    // Nutation is in arcseconds, hence DmsToDeg with zero degrees and minutes. The aberration at R
    // = 1 is 20.4898 / 3600, about 0.0057 degrees.
    const double dPsiArcsec = CNutation::NutationInLongitude(JD);
    const double R = CEarthTheory::RadiusVector(JD);
    // Nutation, then the aberration 20.4898"/R.
    return lambda + CCoordTransform::DmsToDeg(0, 0, dPsiArcsec, TRUE) -
           CCoordTransform::DmsToDeg(0, 0, 20.4898 / R, TRUE);
}

// Nutation in longitude moves the equinox along the ecliptic, so it leaves the latitude unchanged.
double CSunTheory::ApparentEclipticLatitude(double JD) { return GeometricFK5EclipticLatitude(JD); }

Coord3D CSunTheory::EquatorialRectangularCoordinatesMeanEquinox(double JD)
{
    const double lambda = CCoordTransform::DegToRad(GeometricFK5EclipticLongitude(JD));
    const double beta = CCoordTransform::DegToRad(GeometricFK5EclipticLatitude(JD));
    const double R = CEarthTheory::RadiusVector(JD);
    // Mean obliquity matches the FK5 longitude, which holds no nutation; the true obliquity would
    // mix two frames.
    const double eps = CCoordTransform::DegToRad(CNutation::MeanObliquity(JD));
    // eq. 26.1
    Coord3D result;
    result.x = R * std::cos(beta) * std::cos(lambda);
    result.y = R * (std::cos(beta) * std::sin(lambda) * std::cos(eps) - std::sin(beta) * std::sin(eps));
    result.z = R * (std::cos(beta) * std::sin(lambda) * std::sin(eps) + std::sin(beta) * std::cos(eps));
    return result;
}

Coord3D CSunTheory::EclipticRectangularCoordinatesJ2000(double JD)
{
    return EclipticRectangular(GeometricEclipticLongitudeJ2000(JD), GeometricEclipticLatitudeJ2000(JD),
                               CEarthTheory::RadiusVector(JD));
}

Coord3D CSunTheory::EquatorialRectangularCoordinatesJ2000(double JD)
{
    return CFk5::ConvertToJ2000(EclipticRectangularCoordinatesJ2000(JD)); // eq. 26.2
}

Coord3D CSunTheory::EquatorialRectangularCoordinatesB1950(double JD)
{
    // The B1950 matrix expects the J2000 ecliptic vector, not the equatorial result of the
    // function above.
    return CFk5::ConvertToB1950(EclipticRectangularCoordinatesJ2000(JD)); // eq. 26.3
}

Coord3D CSunTheory::EquatorialRectangularCoordinatesAnyEquinox(double JD, double JDEquinox)
{
    // Unlike the two fixed matrices, this step starts from the J2000 equatorial vector.
    return CFk5::ConvertToEquinox(EquatorialRectangularCoordinatesJ2000(JD), JDEquinox);
}
