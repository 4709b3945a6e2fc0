#include "astro/CSiderealTime.h"

#include <cmath>

#include "astro/CCoordTransform.h"
#include "astro/CJulianDate.h"
#include "astro/CNutation.h"
#include "astro/Epoch.h"

namespace {

// Julian day of 1582 October 15, 0h: from here on a Julian day reads as a Gregorian date.
constexpr double kGregorianStartJD = 2299160.5;

} // namespace

double CSiderealTime::MeanGreenwichSiderealTime(double JD)
{
    CJulianDate date;
    date.SetJD(JD, (JD >= kGregorianStartJD) ? TRUE : FALSE);
    int year, month, day, hour, minute;
    double second;
    date.Get(year, month, day, hour, minute, second);

    // Mean sidereal time at 0h UT of the same day.
    const double JD0 = CJulianDate::DateToJD(year, month, day, date.IsGregorian());
    const double T0 = Epoch::JulianCenturies(JD0);
    const double T02 = T0 * T0;
    const double T03 = T02 * T0;
    const double theta0 = 100.46061837 + 36000.770053608 * T0 + 0.000387933 * T02 - T03 / 38710000; // eq. 12.3

    const double timeOfDay = 15 * hour + 0.25 * minute + 0.004166666666666667 * second;
    const double theta = theta0 + 1.00273790935 * timeOfDay;
    return CCoordTransform::NormalizeHours(CCoordTransform::DegToHours(theta));
}

double CSiderealTime::ApparentGreenwichSiderealTime(double JD)
{
    const double eps = CNutation::MeanObliquity(JD) + CNutation::NutationInObliquity(JD) / 3600;
    const double dPsi = CNutation::NutationInLongitude(JD);
    const double theta = MeanGreenwichSiderealTime(JD) + dPsi * std::cos(CCoordTransform::DegToRad(eps)) / 54000;
    return CCoordTransform::NormalizeHours(theta);
}
