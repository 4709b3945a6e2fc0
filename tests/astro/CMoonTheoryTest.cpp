/*
 * Checks the Moon's position functions, which take a Julian day and return degrees or kilometres,
 * against worked values, limits and their own inverse. The longitude, latitude and distance are
 * sums over table rows, each pairing four argument multipliers with coefficients, so selected rows
 * are pinned as well. A wrong sum with correct pinned rows points to the arithmetic or to a row
 * that is not pinned. The parallax functions work on a distance, which is why RadiusVector feeds
 * DistanceToParallax.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "astro/CMoonTheory.h"
#include "astro/MoonTables.h"

// Astronomical Algorithms example 47.a (p. 342): 1992 April 12.0 TD.
TEST(CMoonTheory, Example47a)
{
    const double JD = 2448724.5;
    EXPECT_NEAR(CMoonTheory::MeanLongitude(JD), 134.290182, 0.5e-6);
    EXPECT_NEAR(CMoonTheory::MeanElongation(JD), 113.842304, 0.5e-6);
    EXPECT_NEAR(CMoonTheory::MeanAnomaly(JD), 5.150833, 0.5e-6);
    EXPECT_NEAR(CMoonTheory::ArgumentOfLatitude(JD), 219.889721, 0.5e-6);
    EXPECT_NEAR(CMoonTheory::EclipticLongitude(JD), 133.167264, 0.5e-6);
    EXPECT_NEAR(CMoonTheory::EclipticLatitude(JD), -3.229126, 0.5e-6);
    EXPECT_NEAR(CMoonTheory::RadiusVector(JD), 368409.685, 0.5e-3);
    EXPECT_NEAR(CMoonTheory::DistanceToParallax(CMoonTheory::RadiusVector(JD)), 0.991990, 0.5e-6);
}

TEST(CMoonTheory, Year1600)
{
    // This date lies about four centuries before J2000, against less than a tenth of a century for
    // the 1992 example, so errors in the higher powers of time show here first.
    const double JD = 2305447.5;
    EXPECT_NEAR(CMoonTheory::EclipticLongitude(JD), 104.771219, 0.5e-6);
    EXPECT_NEAR(CMoonTheory::EclipticLatitude(JD), 1.416853, 0.5e-6);
    EXPECT_NEAR(CMoonTheory::RadiusVector(JD), 383117.293, 0.5e-3);
    EXPECT_NEAR(CMoonTheory::DistanceToParallax(CMoonTheory::RadiusVector(JD)), 0.953905, 0.5e-6);
}

TEST(CMoonTheory, PinnedTableRows)
{
    struct ArgCase {
        const char* name;
        const MoonArgumentRow& row;
        MoonArgumentRow expected;
    };
    // The names count rows from 1 and the arrays from 0: row 15 is index 14, and row 60 is the
    // last one, index 59.
    const ArgCase args[] = {
        {"47.A row 1", MoonTables::ArgumentsLR[0], {0, 0, 1, 0}},
        {"47.A row 2", MoonTables::ArgumentsLR[1], {2, 0, -1, 0}},
        {"47.A row 15", MoonTables::ArgumentsLR[14], {0, 0, 1, 2}},
        {"47.A row 60", MoonTables::ArgumentsLR[59], {2, 0, -1, -2}},
        {"47.B row 1", MoonTables::ArgumentsB[0], {0, 0, 0, 1}},
        {"47.B row 14", MoonTables::ArgumentsB[13], {2, 1, 0, -1}},
        {"47.B row 60", MoonTables::ArgumentsB[59], {2, -2, 0, 1}},
    };
    for (const ArgCase& c : args) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.row.D, c.expected.D);
        EXPECT_EQ(c.row.M, c.expected.M);
        EXPECT_EQ(c.row.Mprime, c.expected.Mprime);
        EXPECT_EQ(c.row.F, c.expected.F);
    }
    EXPECT_EQ(MoonTables::CoefficientsLR[0].sigma_l, 6288774);
    EXPECT_EQ(MoonTables::CoefficientsLR[0].sigma_r, -20905355);
    EXPECT_EQ(MoonTables::CoefficientsLR[1].sigma_l, 1274027);
    EXPECT_EQ(MoonTables::CoefficientsLR[1].sigma_r, -3699111);
    EXPECT_EQ(MoonTables::CoefficientsLR[14].sigma_l, -12528);
    EXPECT_EQ(MoonTables::CoefficientsLR[14].sigma_r, 0);
    EXPECT_EQ(MoonTables::CoefficientsLR[59].sigma_l, 0);
    EXPECT_EQ(MoonTables::CoefficientsLR[59].sigma_r, 8752);
    EXPECT_EQ(MoonTables::CoefficientsB[0], 5128122);
    EXPECT_EQ(MoonTables::CoefficientsB[13], -3359);
    EXPECT_EQ(MoonTables::CoefficientsB[59], 107);

    // Rows whose M multiplier is +-2 (1-based), in each table.
    const int twiceLR[] = {32, 34, 35, 43, 44, 57};
    const int twiceB[] = {44, 60};
    // Both sides are truth values, so a 2 that is missing from a listed row fails just like a 2 in
    // a row that is not listed. At i = 31, row 32 must have a multiplier of 2 in size in the first
    // table and must not in the second.
    for (int i = 0; i < MoonTables::kRowCount; ++i) {
        SCOPED_TRACE(i + 1);
        const bool lr = std::find(std::begin(twiceLR), std::end(twiceLR), i + 1) != std::end(twiceLR);
        const bool b = std::find(std::begin(twiceB), std::end(twiceB), i + 1) != std::end(twiceB);
        EXPECT_EQ(std::fabs(MoonTables::ArgumentsLR[i].M) == 2, lr);
        EXPECT_EQ(std::fabs(MoonTables::ArgumentsB[i].M) == 2, b);
        EXPECT_LE(std::fabs(MoonTables::ArgumentsLR[i].M), 2);
        EXPECT_LE(std::fabs(MoonTables::ArgumentsB[i].M), 2);
    }
}

TEST(CMoonTheory, RangesOverManyDates)
{
    // Covers about two centuries, from 1900 to 2100, in 751 dates.
    for (double JD = 2415020.5; JD < 2488070.5; JD += 97.3) {
        SCOPED_TRACE(JD);
        const double lambda = CMoonTheory::EclipticLongitude(JD);
        EXPECT_GE(lambda, 0);
        // The bound includes 360 because adding a full turn to a tiny negative angle can round to
        // exactly 360.
        EXPECT_LE(lambda, 360);
        EXPECT_LE(std::fabs(CMoonTheory::EclipticLatitude(JD)), 5.4);
        const double distKm = CMoonTheory::RadiusVector(JD);
        EXPECT_GT(distKm, 356000);
        EXPECT_LT(distKm, 407000);
        const double trueNode = CMoonTheory::TrueAscendingNode(JD);
        double gap = trueNode - CMoonTheory::MeanAscendingNode(JD);
        // Brings the difference into half a turn either way, since the two nodes can lie on
        // opposite sides of 0 degrees. With a true node of 0.5 and a mean node of 359.5 the gap is
        // -359, which rounds to -1 turn and becomes 1.
        gap -= 360 * std::round(gap / 360);
        EXPECT_LE(std::fabs(gap), 1.97);
        EXPECT_GE(CMoonTheory::MeanPerigee(JD), 0);
        EXPECT_LE(CMoonTheory::MeanPerigee(JD), 360);
    }
}

TEST(CMoonTheory, NodeAndPerigeeAtJ2000)
{
    // At J2000 the elapsed time is zero, so each polynomial reduces to its constant and can be
    // compared exactly.
    EXPECT_EQ(CMoonTheory::MeanAscendingNode(2451545.0), 125.0445479);
    EXPECT_EQ(CMoonTheory::MeanPerigee(2451545.0), 83.3532465);
    EXPECT_EQ(CMoonTheory::MeanLongitude(2451545.0), 218.3164477);
}

TEST(CMoonTheory, ParallaxRoundTrip)
{
    // The distances run from near the closest to near the farthest Moon, and the tolerance of 1e-6
    // km is one millimetre.
    for (double distKm : {356400.0, 368409.685, 384400.0, 406700.0}) {
        SCOPED_TRACE(distKm);
        EXPECT_NEAR(CMoonTheory::ParallaxToDistance(CMoonTheory::DistanceToParallax(distKm)), distKm, 1e-6);
    }
    // Inside the Earth the arc sine would leave its domain: the parallax stops at 90 degrees.
    EXPECT_EQ(CMoonTheory::DistanceToParallax(6000), 90);
}
