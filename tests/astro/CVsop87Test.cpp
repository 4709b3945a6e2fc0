/*
 * Pins the planetary series tables and then checks the code that sums them. One list of eight
 * bodies, each with references to its tables and the numbers expected of them, drives the count,
 * ordering and range tests, while other tests name single rows and the separate J2000 tables for
 * Earth. The last two tests go from tables to results: series sums for Venus on one date, then
 * longitudes, latitudes and distances over more than fourteen thousand years.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "astro/CVsop87.h"
#include "astro/Vsop87Tables.h"

namespace {

// Gives the length of every series in order, so one vector comparison also checks how many series
// there are: a missing or extra one changes the vector's size.
std::vector<int> Counts(const VsopCoordinate& coordinate)
{
    std::vector<int> counts;
    for (int k = 0; k < coordinate.count; ++k) {
        counts.push_back(coordinate.series[k].count);
    }
    return counts;
}

int Total(const VsopCoordinate& coordinate)
{
    int total = 0;
    for (int k = 0; k < coordinate.count; ++k) {
        total += coordinate.series[k].count;
    }
    return total;
}

// Compares with exact equality, not a tolerance: the same decimal written in the table and in the
// test gives the same double, so a change in any digit that alters the double fails.
void ExpectTerm(const VsopTerm& term, double A, double B, double C)
{
    EXPECT_EQ(term.A, A);
    EXPECT_EQ(term.B, B);
    EXPECT_EQ(term.C, C);
}

struct Body {
    const char* name;
    const VsopCoordinate& L;
    const VsopCoordinate& B;
    const VsopCoordinate& R;
    std::vector<int> countsL, countsB, countsR;
    double firstL0, firstL1, firstR0;
};

const Body kBodies[] = {
    {"Mercury",
     Vsop87Tables::MercuryL,
     Vsop87Tables::MercuryB,
     Vsop87Tables::MercuryR,
     {38, 16, 10, 8, 6, 1},
     {14, 11, 9, 7, 2},
     {13, 8, 7, 5},
     440250710,
     2608814706223,
     39528272},
    {"Venus",
     Vsop87Tables::VenusL,
     Vsop87Tables::VenusB,
     Vsop87Tables::VenusR,
     {24, 12, 8, 3, 3, 1},
     {9, 4, 4, 4, 1},
     {12, 3, 3, 1, 1},
     317614667,
     1021352943053,
     72334821},
    {"Earth",
     Vsop87Tables::EarthL,
     Vsop87Tables::EarthB,
     Vsop87Tables::EarthR,
     {64, 34, 20, 7, 3, 1},
     {5, 2},
     {40, 10, 6, 2, 1},
     175347046,
     628331966747,
     100013989},
    {"Mars",
     Vsop87Tables::MarsL,
     Vsop87Tables::MarsB,
     Vsop87Tables::MarsR,
     {69, 46, 33, 12, 8, 2},
     {16, 9, 7, 4, 3},
     {45, 27, 11, 6, 4},
     620347712,
     334085627474,
     153033488},
    {"Jupiter",
     Vsop87Tables::JupiterL,
     Vsop87Tables::JupiterB,
     Vsop87Tables::JupiterR,
     {64, 61, 57, 39, 19, 5},
     {26, 22, 14, 9, 6, 1},
     {46, 43, 36, 28, 15, 7},
     59954691,
     52993480757,
     520887429},
    {"Saturn",
     Vsop87Tables::SaturnL,
     Vsop87Tables::SaturnB,
     Vsop87Tables::SaturnR,
     {90, 79, 63, 48, 27, 12},
     {34, 32, 29, 21, 12, 2},
     {44, 38, 32, 28, 23, 18},
     87401354,
     21354295596,
     955758136},
    {"Uranus",
     Vsop87Tables::UranusL,
     Vsop87Tables::UranusB,
     Vsop87Tables::UranusR,
     {91, 57, 35, 18, 4},
     {28, 20, 11, 4, 1},
     {59, 35, 18, 10, 2},
     548129294,
     7502543122,
     1921264848},
    {"Neptune",
     Vsop87Tables::NeptuneL,
     Vsop87Tables::NeptuneB,
     Vsop87Tables::NeptuneR,
     {38, 18, 7, 4, 1},
     {17, 13, 6, 4, 1},
     {32, 15, 5, 1},
     531188633,
     3837687717,
     3007013206},
};

} // namespace

TEST(CVsop87, TermCountsAndFirstTerms)
{
    int planetTerms = 0;
    for (const Body& body : kBodies) {
        SCOPED_TRACE(body.name);
        EXPECT_EQ(Counts(body.L), body.countsL);
        EXPECT_EQ(Counts(body.B), body.countsB);
        EXPECT_EQ(Counts(body.R), body.countsR);
        ExpectTerm(body.L.series[0].terms[0], body.firstL0, 0, 0);
        ExpectTerm(body.L.series[1].terms[0], body.firstL1, 0, 0);
        ExpectTerm(body.R.series[0].terms[0], body.firstR0, 0, 0);
        // Leaves Earth out, so 2235 is the total of the other seven, Mercury to Neptune: 155 + 93
        // + 302 + 498 + 632 + 393 + 162.
        if (&body.L != &Vsop87Tables::EarthL) {
            planetTerms += Total(body.L) + Total(body.B) + Total(body.R);
        }
    }
    EXPECT_EQ(planetTerms, 2235);
    EXPECT_EQ(Total(Vsop87Tables::SaturnL) + Total(Vsop87Tables::SaturnB) + Total(Vsop87Tables::SaturnR), 632);
}

TEST(CVsop87, AmplitudesNeverGrowWithinASeries)
{
    for (const Body& body : kBodies) {
        for (const VsopCoordinate* coordinate : {&body.L, &body.B, &body.R}) {
            for (int k = 0; k < coordinate->count; ++k) {
                const VsopSeries& series = coordinate->series[k];
                for (int i = 1; i < series.count; ++i) {
                    SCOPED_TRACE(testing::Message() << body.name << " series " << k << " term " << i + 1);
                    EXPECT_LE(series.terms[i].A, series.terms[i - 1].A);
                }
            }
        }
    }
}

TEST(CVsop87, PinnedRows)
{
    const VsopSeries& earthL0 = Vsop87Tables::EarthL.series[0];
    ExpectTerm(earthL0.terms[1], 3341656, 4.6692568, 6283.07585);
    ExpectTerm(earthL0.terms[2], 34894, 4.6261, 12566.1517);
    // Index 63 is the last of the 64 terms, so a row lost or added before it would shift it and
    // fail here.
    ExpectTerm(earthL0.terms[63], 25, 3.16, 4690.48);
    ExpectTerm(Vsop87Tables::EarthL.series[1].terms[15], 21, 5.43, 0.98);
    ExpectTerm(Vsop87Tables::EarthLJ2000.series[1].terms[15], 21, 5.43, 0.98);
    ExpectTerm(Vsop87Tables::SaturnB.series[2].terms[28], 6, 3.61, 869.31);

    const VsopSeries& earthB0 = Vsop87Tables::EarthB.series[0];
    ExpectTerm(earthB0.terms[0], 280, 3.199, 84334.662);
    ExpectTerm(earthB0.terms[1], 102, 5.422, 5507.553);
    ExpectTerm(earthB0.terms[2], 80, 3.88, 5223.69);
    ExpectTerm(earthB0.terms[3], 44, 3.7, 2352.87);
    ExpectTerm(earthB0.terms[4], 32, 4.0, 1577.34);
    ExpectTerm(Vsop87Tables::EarthB.series[1].terms[0], 9, 3.9, 5507.55);
    ExpectTerm(Vsop87Tables::EarthB.series[1].terms[1], 6, 1.73, 5223.69);
}

TEST(CVsop87, EarthJ2000Series)
{
    const VsopCoordinate& L = Vsop87Tables::EarthLJ2000;
    const VsopCoordinate& B = Vsop87Tables::EarthBJ2000;
    // Longitude has five series here against six in the tables of the date, and latitude five
    // against two. The parentheses are needed because the commas inside the braces would otherwise
    // split the macro's arguments.
    EXPECT_EQ(Counts(L), (std::vector<int>{64, 34, 20, 7, 2}));
    EXPECT_EQ(Counts(B), (std::vector<int>{5, 7, 4, 3, 2}));
    // L0 and B0 are those of the date.
    EXPECT_EQ(L.series[0].terms, Vsop87Tables::EarthL.series[0].terms);
    EXPECT_EQ(B.series[0].terms, Vsop87Tables::EarthB.series[0].terms);
    // L1 is the L1 of the date with only its first term replaced.
    ExpectTerm(L.series[1].terms[0], 628307584999, 0, 0);
    for (int i = 1; i < 34; ++i) {
        SCOPED_TRACE(i + 1);
        const VsopTerm& j2000 = L.series[1].terms[i];
        const VsopTerm& date = Vsop87Tables::EarthL.series[1].terms[i];
        ExpectTerm(j2000, date.A, date.B, date.C);
    }
    ExpectTerm(L.series[2].terms[0], 8722, 1.0725, 6283.0758);
    ExpectTerm(L.series[3].terms[0], 289, 5.842, 6283.076);
    ExpectTerm(L.series[4].terms[0], 8, 4.14, 6283.08);
    ExpectTerm(L.series[4].terms[1], 1, 3.28, 12566.15);
    ExpectTerm(B.series[1].terms[0], 227778, 3.413766, 6283.07585);
    ExpectTerm(B.series[2].terms[0], 9721, 5.1519, 6283.07585);
    ExpectTerm(B.series[3].terms[0], 276, 0.595, 6283.076);
    ExpectTerm(B.series[4].terms[0], 6, 2.27, 6283.08);
    ExpectTerm(B.series[4].terms[1], 1, 0, 0);
}

// Astronomical Algorithms example 32.a (p. 219): Venus, 1992 December 20, 0h TD.
TEST(CVsop87, Example32aSeriesSums)
{
    const double tau = (2448976.5 - 2451545.0) / 365250.0;
    const double expected[] = {316402122, 1021353038718, 50055, -56, -109, -1};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        // SeriesSum leaves out the power of tau that belongs to the series. The expected sums are
        // rounded to whole numbers, hence the tolerance of 0.5.
        EXPECT_NEAR(CVsop87::SeriesSum(Vsop87Tables::VenusL.series[k], tau), expected[k], 0.5);
    }
    // Evaluate weights the sums by powers of tau and divides by 1e8: 316402122 - 0.0070321697 *
    // 1021353038718 is about -6865925800, giving -68.659 radians. The angle is not reduced to one
    // turn.
    EXPECT_NEAR(CVsop87::Evaluate(Vsop87Tables::VenusL, 2448976.5), -68.65925815, 0.5e-8);
}

TEST(CVsop87, LongitudesStayWithinOneTurnOverTheWholeRange)
{
    // From -4713 to 9999: tau from about -6.7 to +8.0, where tau^5 weighs fully.
    for (double JD = 0.5; JD <= 5373484.5; JD += 97531.25) {
        for (const Body& body : kBodies) {
            SCOPED_TRACE(testing::Message() << body.name << " at " << JD);
            const double L = CVsop87::Longitude(body.L, JD);
            // NaN fails both comparisons, so longitude needs no isfinite check of its own. Exactly
            // 360 passes, because adding 360 to a tiny negative angle can round to 360 in a
            // double.
            EXPECT_GE(L, 0);
            EXPECT_LE(L, 360);
            EXPECT_TRUE(std::isfinite(CVsop87::Latitude(body.B, JD)));
            EXPECT_TRUE(std::isfinite(CVsop87::RadiusVector(body.R, JD)));
        }
    }
}
