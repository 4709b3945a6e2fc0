#include "astro/CCoordTransform.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegToRad = CCoordTransform::kDegToRad;
constexpr double kRadToDeg = CCoordTransform::kRadToDeg;
constexpr double kRadToHours = 3.819718634205488;
constexpr double kHoursToRad = 0.26179938779914946;
constexpr double kPi = 3.141592653589793;

// Rounding can carry a sine product a hair beyond +-1 (an object at the zenith); clamp it so that
// the arc sine never yields NaN for a finite input.
double ClampedAsin(double value) { return std::asin(std::clamp(value, -1.0, 1.0)); }

// Reduces by whole turns in constant time with the closed upper end the callers rely on: zero and
// negative values end in [0, turn), positive values in (0, turn]. fmod is exact, so a positive value
// comes back as itself less whole turns, and a negative value gets the one rounding of its last
// added turn, exactly as when turns are added one at a time.
double Normalize(double value, double turn)
{
    if (!std::isfinite(value)) {
        return std::nan("");
    }
    if (value < 0) {
        const double r = std::fmod(value, turn);
        return (r < 0) ? r + turn : 0.0;
    }
    if (value > turn) {
        const double r = std::fmod(value, turn);
        return (r == 0) ? turn : r;
    }
    return value;
}

} // namespace

double CCoordTransform::DegToRad(double deg) { return deg * kDegToRad; }

double CCoordTransform::RadToDeg(double rad) { return rad * kRadToDeg; }

double CCoordTransform::RadToHours(double rad) { return rad * kRadToHours; }

double CCoordTransform::HoursToRad(double hours) { return hours * kHoursToRad; }

double CCoordTransform::HoursToDeg(double hours) { return hours * 15; }

double CCoordTransform::DegToHours(double deg) { return deg / 15; }

double CCoordTransform::Pi() { return kPi; }

double CCoordTransform::DmsToDeg(double d, double m, double s, BOOL positive)
{
    if (positive) {
        return d + m / 60 + s / 3600;
    }
    return -d - m / 60 - s / 3600;
}

Coord2D CCoordTransform::EclipticToEquatorial(double lambda, double beta, double epsilon)
{
    const double l = DegToRad(lambda);
    const double b = DegToRad(beta);
    const double e = DegToRad(epsilon);
    Coord2D result;
    result.x = RadToHours(std::atan2(std::sin(l) * std::cos(e) - std::tan(b) * std::sin(e), std::cos(l))); // eq. 13.3
    if (result.x < 0) {
        result.x += 24;
    }
    result.y = RadToDeg(ClampedAsin(std::sin(b) * std::cos(e) + std::cos(b) * std::sin(e) * std::sin(l))); // eq. 13.4
    return result;
}

Coord2D CCoordTransform::EquatorialToHorizontal(double HHours, double delta, double phi)
{
    const double H = HoursToRad(HHours);
    const double d = DegToRad(delta);
    const double p = DegToRad(phi);
    Coord2D result;
    result.x = RadToDeg(std::atan2(std::sin(H), std::cos(H) * std::sin(p) - std::tan(d) * std::cos(p))); // eq. 13.5
    if (result.x < 0) {
        result.x += 360;
    }
    result.y = RadToDeg(ClampedAsin(std::sin(p) * std::sin(d) + std::cos(p) * std::cos(d) * std::cos(H))); // eq. 13.6
    return result;
}

Coord2D CCoordTransform::EquatorialToEcliptic(double alphaHours, double delta, double epsilon)
{
    const double a = HoursToRad(alphaHours);
    const double d = DegToRad(delta);
    const double e = DegToRad(epsilon);
    Coord2D result;
    result.x = RadToDeg(std::atan2(std::sin(a) * std::cos(e) + std::tan(d) * std::sin(e), std::cos(a))); // eq. 13.1
    if (result.x < 0) {
        result.x += 360;
    }
    result.y = RadToDeg(ClampedAsin(std::sin(d) * std::cos(e) - std::cos(d) * std::sin(e) * std::sin(a))); // eq. 13.2
    return result;
}

Coord2D CCoordTransform::HorizontalToEquatorial(double A, double h, double phi)
{
    const double az = DegToRad(A);
    const double alt = DegToRad(h);
    const double p = DegToRad(phi);
    Coord2D result;
    result.x = RadToHours(std::atan2(std::sin(az), std::cos(az) * std::sin(p) + std::tan(alt) * std::cos(p)));
    if (result.x < 0) {
        result.x += 24;
    }
    result.y = RadToDeg(ClampedAsin(std::sin(p) * std::sin(alt) - std::cos(p) * std::cos(alt) * std::cos(az)));
    return result;
}

Coord2D CCoordTransform::EquatorialToGalactic(double alphaHours, double delta)
{
    // North galactic pole at alpha 192.25, delta 27.4 (B1950).
    const double x = DegToRad(192.25 - HoursToDeg(alphaHours));
    const double d = DegToRad(delta);
    const double pole = DegToRad(27.4);
    const double X = RadToDeg(std::atan2(std::sin(x), std::cos(x) * std::sin(pole) - std::tan(d) * std::cos(pole)));
    Coord2D result;
    result.x = 303 - X;
    if (result.x >= 360) {
        result.x -= 360;
    }
    result.y = RadToDeg(ClampedAsin(std::sin(d) * std::sin(pole) + std::cos(d) * std::cos(pole) * std::cos(x)));
    return result;
}

Coord2D CCoordTransform::GalacticToEquatorial(double l, double b)
{
    const double y = DegToRad(l - 123);
    const double bRad = DegToRad(b);
    const double pole = DegToRad(27.4);
    const double Y = RadToDeg(std::atan2(std::sin(y), std::cos(y) * std::sin(pole) - std::tan(bRad) * std::cos(pole)));
    Coord2D result;
    double alpha = Y + 12.25;
    if (alpha < 0) {
        alpha += 360;
    }
    result.x = DegToHours(alpha);
    result.y = RadToDeg(ClampedAsin(std::sin(bRad) * std::sin(pole) + std::cos(bRad) * std::cos(pole) * std::cos(y)));
    return result;
}

double CCoordTransform::NormalizeDegrees(double deg) { return Normalize(deg, 360); }

double CCoordTransform::NormalizeHours(double hours) { return Normalize(hours, 24); }
