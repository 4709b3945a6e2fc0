// The engine's position computation: from a local date, time and place to the sky state.

#include "astro/CAstroEngine.h"

#include "astro/CCoordTransform.h"
#include "astro/CEarthTheory.h"
#include "astro/CJulianDate.h"
#include "astro/CJupiterTheory.h"
#include "astro/CMarsTheory.h"
#include "astro/CMercuryTheory.h"
#include "astro/CMoonTheory.h"
#include "astro/CNeptuneTheory.h"
#include "astro/CNutation.h"
#include "astro/CSaturnTheory.h"
#include "astro/CSiderealTime.h"
#include "astro/CSunTheory.h"
#include "astro/CUranusTheory.h"
#include "astro/CVenusTheory.h"
#include "platform/l10n/LaRuntime.h"

#include <array>
#include <cmath>

namespace {

constexpr double kRadToDeg = CCoordTransform::kRadToDeg;

constexpr std::array<const char*, kBodyCount> kBodyKeys = {"Sun",    "Mercury", "Venus",   "Earth", "Mars", "Jupiter",
                                                           "Saturn", "Uranus",  "Neptune", "Pluto", "Moon"};

using TheoryFn = double (*)(double);
struct PlanetTheory {
    int nBody;
    TheoryFn pfnLongitude;
    TheoryFn pfnLatitude;
    TheoryFn pfnRadius;
};

constexpr std::array<PlanetTheory, 7> kPlanets = {{
    {BODY_MERCURY, &CMercuryTheory::EclipticLongitude, &CMercuryTheory::EclipticLatitude,
     &CMercuryTheory::RadiusVector},
    {BODY_VENUS, &CVenusTheory::EclipticLongitude, &CVenusTheory::EclipticLatitude, &CVenusTheory::RadiusVector},
    {BODY_MARS, &CMarsTheory::EclipticLongitude, &CMarsTheory::EclipticLatitude, &CMarsTheory::RadiusVector},
    {BODY_JUPITER, &CJupiterTheory::EclipticLongitude, &CJupiterTheory::EclipticLatitude,
     &CJupiterTheory::RadiusVector},
    {BODY_SATURN, &CSaturnTheory::EclipticLongitude, &CSaturnTheory::EclipticLatitude, &CSaturnTheory::RadiusVector},
    {BODY_URANUS, &CUranusTheory::EclipticLongitude, &CUranusTheory::EclipticLatitude, &CUranusTheory::RadiusVector},
    {BODY_NEPTUNE, &CNeptuneTheory::EclipticLongitude, &CNeptuneTheory::EclipticLatitude,
     &CNeptuneTheory::RadiusVector},
}};

constexpr int kFirstYear = -4713;
constexpr int kLastYear = 9999;

// The Gregorian calendar from 15 October 1582 on, the Julian calendar before: the calendar in
// which the conversion back from a Julian day reads, so that a date normalises to itself.
BOOL IsGregorianDate(int year, int month, int day)
{
    if (year != 1582)
        return year > 1582;
    return month > 10 || (month == 10 && day >= 15);
}

// A number the engine cannot use (from damaged input) counts as 0.
double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

// Equatorial and horizontal coordinates of a body from its ecliptic longitude and latitude.
void EquatorialAndHorizontal(CSkyState& sky, int nBody, double lambda, double beta)
{
    const Coord2D equatorial = CCoordTransform::EclipticToEquatorial(lambda, beta, sky.m_dObliquity);
    const double H = sky.m_dSiderealTime - CCoordTransform::DegToHours(Finite(sky.m_dLongitude)) - equatorial.x;
    const Coord2D horizontal = CCoordTransform::EquatorialToHorizontal(H, equatorial.y, Finite(sky.m_dLatitude));
    sky.m_dRA[nBody] = equatorial.x;
    sky.m_dDec[nBody] = equatorial.y;
    sky.m_dAzimuth[nBody] = horizontal.x;
    sky.m_dAltitude[nBody] = horizontal.y;
}

// The normalised local date and time: the input carried into calendar range and rounded to the
// nearest whole second (half a second is added before the whole seconds are read back, since
// the conversion back from a Julian day can land a hair below a whole second).
void Normalise(CSkyState& sky)
{
    const BOOL bGregorian = IsGregorianDate(sky.m_nYear, sky.m_nMonth, sky.m_nDay);
    CJulianDate date;
    date.Set(sky.m_nYear, sky.m_nMonth, sky.m_nDay, sky.m_nHour, sky.m_nMinute, Finite(sky.m_dSecond) + 0.5,
             bGregorian);
    double dSecond = 0.0;
    date.Get(sky.m_nNormYear, sky.m_nNormMonth, sky.m_nNormDay, sky.m_nNormHour, sky.m_nNormMinute, dSecond);
    sky.m_dNormSecond = std::trunc(dSecond);
}

void CopyInputAsNormalised(CSkyState& sky)
{
    sky.m_nNormYear = sky.m_nYear;
    sky.m_nNormMonth = sky.m_nMonth;
    sky.m_nNormDay = sky.m_nDay;
    sky.m_nNormHour = sky.m_nHour;
    sky.m_nNormMinute = sky.m_nMinute;
    sky.m_dNormSecond = sky.m_dSecond;
}

void LimitYear(CSkyState& sky)
{
    if (sky.m_nYear < kFirstYear)
        sky.m_nYear = kFirstYear;
    else if (sky.m_nYear > kLastYear)
        sky.m_nYear = kLastYear;
}

// Daylight-saving flag, Julian day of universal time, obliquity and sidereal time; returns the
// Julian day. The daylight-saving rule sees the normalised local moment, which is always a valid
// calendar date even while the input holds an hour of 24 or a day past the month's end.
double TimeOfSky(CSkyState& sky, CDaylightSaving& rules)
{
    const int nSecond = static_cast<int>(sky.m_dNormSecond >= 0.0 && sky.m_dNormSecond < 60.0 ? sky.m_dNormSecond
                                                                                              : 0.0);
    const COleDateTime local(sky.m_nNormYear, sky.m_nNormMonth, sky.m_nNormDay, sky.m_nNormHour, sky.m_nNormMinute,
                             nSecond);
    sky.m_nDst = rules.IsDaylightSaving(sky.m_nDlsId, local) != 0 ? 1 : 0;

    CJulianDate date;
    date.Set(sky.m_nYear, sky.m_nMonth, sky.m_nDay, sky.m_nHour - Finite(sky.m_dTimeZone) - sky.m_nDst, sky.m_nMinute,
             Finite(sky.m_dSecond), IsGregorianDate(sky.m_nYear, sky.m_nMonth, sky.m_nDay));
    const double jd = date.GetJD();
    sky.m_dObliquity = CNutation::TrueObliquity(jd);
    sky.m_dSiderealTime = CSiderealTime::ApparentGreenwichSiderealTime(jd);
    return jd;
}

void SolarPlace(CSkyState& sky, double jd)
{
    sky.m_dEclLon[BODY_SUN] = 0.0;
    sky.m_dEclLat[BODY_SUN] = 0.0;
    sky.m_dRadius[BODY_SUN] = 0.0;
    EquatorialAndHorizontal(sky, BODY_SUN, CSunTheory::ApparentEclipticLongitude(jd),
                            CSunTheory::ApparentEclipticLatitude(jd));
    sky.m_dDistance[BODY_SUN] = sky.m_dRadius[BODY_EARTH];
}

void EarthAndMoon(CSkyState& sky, double jd)
{
    sky.m_dEclLon[BODY_EARTH] = CEarthTheory::EclipticLongitude(jd);
    sky.m_dEclLat[BODY_EARTH] = CEarthTheory::EclipticLatitude(jd);
    sky.m_dRadius[BODY_EARTH] = CEarthTheory::RadiusVector(jd);
    sky.m_dDistance[BODY_EARTH] = 0.0;

    sky.m_dEclLon[BODY_MOON] = CMoonTheory::EclipticLongitude(jd);
    sky.m_dEclLat[BODY_MOON] = CMoonTheory::EclipticLatitude(jd);
    sky.m_dMoonDistance = CMoonTheory::RadiusVector(jd);
    sky.m_dRadius[BODY_MOON] = 0.0;
    EquatorialAndHorizontal(sky, BODY_MOON, sky.m_dEclLon[BODY_MOON], sky.m_dEclLat[BODY_MOON]);
    sky.m_dDistance[BODY_MOON] = sky.m_dMoonDistance;
}

} // namespace

void CAstroEngine::ComputeAll(CSkyState& sky)
{
    if (sky.m_strBodyName[BODY_SUN].IsEmpty())
        for (int i = 0; i < kBodyCount; ++i)
            sky.m_strBodyName[i] = LaGetStr(kBodyKeys[static_cast<size_t>(i)]);

    LimitYear(sky);
    if (sky.m_bNowMode)
        CopyInputAsNormalised(sky);
    else
        Normalise(sky);

    const double jd = TimeOfSky(sky, m_DaylightSaving);
    EarthAndMoon(sky, jd);
    SolarPlace(sky, jd);

    for (const PlanetTheory& planet : kPlanets) {
        const int n = planet.nBody;
        sky.m_dEclLon[n] = planet.pfnLongitude(jd);
        sky.m_dEclLat[n] = planet.pfnLatitude(jd);
        sky.m_dRadius[n] = planet.pfnRadius(jd);
        double lambda = 0.0;
        double beta = 0.0;
        double delta = 0.0;
        HeliocentricToGeocentric(sky.m_dEclLon[BODY_EARTH], sky.m_dEclLat[BODY_EARTH], sky.m_dRadius[BODY_EARTH],
                                 sky.m_dEclLon[n], sky.m_dEclLat[n], sky.m_dRadius[n], lambda, beta, delta);
        EquatorialAndHorizontal(sky, n, lambda, beta);
        sky.m_dDistance[n] = delta;
    }
}

void CAstroEngine::ComputeSun(CSkyState& sky)
{
    // The year is limited here too, so that a search never computes outside the library's range.
    LimitYear(sky);
    Normalise(sky);
    const double jd = TimeOfSky(sky, m_DaylightSaving);
    SolarPlace(sky, jd);
}

void CAstroEngine::ComputeSunMoon(CSkyState& sky)
{
    LimitYear(sky);
    Normalise(sky);
    const double jd = TimeOfSky(sky, m_DaylightSaving);
    EarthAndMoon(sky, jd);
    SolarPlace(sky, jd);
}

void CAstroEngine::HeliocentricToGeocentric(double L0, double B0, double R0, double L, double B, double R,
                                            double& lambda, double& beta, double& deltaAU)
{
    L0 /= kRadToDeg;
    B0 /= kRadToDeg;
    L /= kRadToDeg;
    B /= kRadToDeg;
    const double x = R * std::cos(B) * std::cos(L) - R0 * std::cos(B0) * std::cos(L0); // eq. 33.1
    const double y = R * std::cos(B) * std::sin(L) - R0 * std::cos(B0) * std::sin(L0);
    const double z = R * std::sin(B) - R0 * std::sin(B0);
    deltaAU = std::sqrt(x * x + y * y + z * z);
    lambda = std::atan2(y, x) * kRadToDeg; // eq. 33.2
    beta = std::atan2(z, std::sqrt(x * x + y * y)) * kRadToDeg;
}
