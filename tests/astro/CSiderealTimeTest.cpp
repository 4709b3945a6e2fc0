/*
 * Checks mean and apparent sidereal time at Greenwich, which take a Julian day and return hours,
 * not degrees. Published times in hours, minutes and seconds go through Hms to decimal hours
 * before the comparison, and a sweep of dates then checks the range.
 */
#include <gtest/gtest.h>

#include "astro/CSiderealTime.h"

namespace {

// For example, 13h 10m 46.3668s becomes 13 + 0.1666667 + 0.0128797 = 13.1795463. The parts are
// simply added, so a negative time would need a sign on each of them.
double Hms(double h, double m, double s) { return h + m / 60 + s / 3600; }

// Half a unit of the fourth decimal of a second, in hours.
constexpr double kHalfTenThousandthSecond = 0.00005 / 3600;

} // namespace

// Astronomical Algorithms example 12.a (p. 88): 1987 April 10, 0h UT.
TEST(CSiderealTime, Example12a)
{
    const double JD = 2446895.5;
    EXPECT_NEAR(CSiderealTime::MeanGreenwichSiderealTime(JD), 13.1795463, 0.5e-7);
    EXPECT_NEAR(CSiderealTime::MeanGreenwichSiderealTime(JD), Hms(13, 10, 46.3668), kHalfTenThousandthSecond);
    // The apparent time is 0.2317 second less than the mean time here, the effect of nutation on
    // the equinox.
    EXPECT_NEAR(CSiderealTime::ApparentGreenwichSiderealTime(JD), Hms(13, 10, 46.1351), kHalfTenThousandthSecond);
}

// Astronomical Algorithms example 12.b (p. 89): 1987 April 10, 19h21m00s UT.
TEST(CSiderealTime, Example12b)
{
    EXPECT_NEAR(CSiderealTime::MeanGreenwichSiderealTime(2446896.30625), Hms(8, 34, 57.0896), kHalfTenThousandthSecond);
}

TEST(CSiderealTime, MeanSiderealTimeAtOtherDates)
{
    struct Case {
        const char* name;
        double JD;
        double hours;
    };
    const Case cases[] = {
        {"J2000.0", 2451545.0, Hms(18, 41, 50.5484)},
        {"1311 April 11, Julian calendar", 2200000.5, Hms(13, 45, 13.2234)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(CSiderealTime::MeanGreenwichSiderealTime(c.JD), c.hours, kHalfTenThousandthSecond);
    }
    EXPECT_NEAR(CSiderealTime::MeanGreenwichSiderealTime(2451545.0), 18.6973746, 0.5e-7);
}

TEST(CSiderealTime, ResultsStayWithinOneDay)
{
    // The fractional step makes the time of day vary along with the date.
    for (double JD = 2415020.5; JD < 2488070.5; JD += 1234.567) {
        SCOPED_TRACE(JD);
        const double mean = CSiderealTime::MeanGreenwichSiderealTime(JD);
        const double apparent = CSiderealTime::ApparentGreenwichSiderealTime(JD);
        EXPECT_GE(mean, 0);
        EXPECT_LE(mean, 24);
        EXPECT_GE(apparent, 0);
        EXPECT_LE(apparent, 24);
    }
}
