// Projections and visibility tests of the engine: what the three sky charts draw.

#include "astro/CAstroEngine.h"
#include "astro/CCoordTransform.h"
#include "astro/CProgramState.h"

#include <cmath>

namespace {

constexpr double kRadToDeg = CCoordTransform::kRadToDeg;

// Nearest whole pixel, a half towards the larger value; far-off values are held inside int range.
int RoundPixel(double v)
{
    const double r = std::floor(v + 0.5);
    if (!(r > -1.0e9))
        return -1000000000;
    if (r > 1.0e9)
        return 1000000000;
    return static_cast<int>(r);
}

// Truncation towards zero, held inside int range.
int TruncPixel(double v)
{
    if (!(v > -1.0e9))
        return -1000000000;
    if (v > 1.0e9)
        return 1000000000;
    return static_cast<int>(v);
}

} // namespace

void CAstroEngine::GetHorizontalPosition(double raHours, double decDeg, double* pAzimuth, double* pAltitude,
                                         const CSkyState* pSky)
{
    // The longitude is subtracted, so it counts positive to the west: sidereal time 10 h,
    // longitude 30 degrees and right ascension 5 h give 10 - 2 - 5 = 3 h. H needs no reduction to
    // one turn, because the conversion uses it only inside sines and cosines.
    const double H = pSky->m_dSiderealTime - CCoordTransform::DegToHours(pSky->m_dLongitude) - raHours;
    const Coord2D horizontal = CCoordTransform::EquatorialToHorizontal(H, decDeg, pSky->m_dLatitude);
    *pAzimuth = horizontal.x;
    *pAltitude = horizontal.y;
}

void CAstroEngine::ProjectHorizontal(int cx, int cy, double radiusPx, double azimuth, double altitude, int* pX, int* pY,
                                     int eastWestSign)
{
    // Azimuth counts from the south, so the half turn puts north at angle 0, straight up. With
    // sign 1, west (azimuth 90) becomes 270 degrees and lands left of the centre; sign -1 mirrors
    // the chart.
    const double a = (azimuth + 180.0) * eastWestSign / kRadToDeg;
    // The zenith falls on the centre and the horizon on the circle: altitude 30 with radius 90
    // gives a distance of 60.
    const double d = (90.0 - altitude) * (radiusPx / 90.0);
    *pX = RoundPixel(cx + d * std::sin(a));
    *pY = RoundPixel(cy - d * std::cos(a));
}

void CAstroEngine::ProjectDeepSkyObject(const CSkyState& sky, double raHours, double decDeg, int cx, int cy,
                                        int radiusPx, int* pVisible, int* pX, int* pY, int /*nUnused*/)
{
    double azimuth = 0.0;
    double altitude = 0.0;
    GetHorizontalPosition(raHours, decDeg, &azimuth, &altitude, &sky);
    *pVisible = altitude > 0.0 ? 1 : 0;
    *pX = -10;
    *pY = -10;
    // An object at or below the horizon keeps the position (-10, -10).
    if (*pVisible)
        ProjectHorizontal(cx, cy, static_cast<double>(radiusPx), azimuth, altitude, pX, pY,
                          g_ProgramState.m_nEastWestSign);
}

void CAstroEngine::ProjectGeocentric(double raHours, double decDeg, int* pX, int* pY, double width, double height,
                                     int northUp)
{
    // With 1, right ascension grows leftwards and north is up; any other value turns both axes
    // round. For width 480, 6 h falls at 360 or at 120. Declinations of +-45 degrees reach the
    // edges of the height.
    if (northUp == 1) {
        *pX = TruncPixel(width - raHours * width / 24.0);
        *pY = TruncPixel(height / 2.0 - decDeg * height / 90.0);
    } else {
        *pX = TruncPixel(raHours * width / 24.0);
        *pY = TruncPixel(height / 2.0 + decDeg * height / 90.0);
    }
}

void CAstroEngine::ProjectHeliocentric(double lonDeg, double radiusAU, double scale, int* pX, int* pY)
{
    // Longitude 0 points to negative y and longitude 90 to negative x. The results are offsets
    // from the origin, with no chart centre added.
    double a = -lonDeg - 90.0;
    if (a < 0.0)
        a += 360.0;
    a /= kRadToDeg;
    *pX = TruncPixel(std::cos(a) * radiusAU * scale);
    *pY = TruncPixel(std::sin(a) * radiusAU * scale);
}

int CAstroEngine::IsVisibleInTwilight(double sunAltitude, double magnitude)
{
    // The faintest magnitude shown rises as the Sun sinks: at -10 degrees the limit is (10 - 4) *
    // 0.55 = 3.3. From -15 degrees down the magnitude no longer matters.
    if (sunAltitude < -1.0 && magnitude < (-sunAltitude - 4.0) * 0.55)
        return 1;
    return sunAltitude <= -15.0 ? 1 : 0;
}

double CAstroEngine::EclipticDeclination(double raHours, double obliquityDeg)
{
    // A sine approximation: 0 at 0 h and 12 h, plus the obliquity at 6 h, minus it at 18 h.
    return obliquityDeg * std::sin(raHours * 360.0 / 24.0 / kRadToDeg);
}
