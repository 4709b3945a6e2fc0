/*
 * Checks the lunation number, the mean phase and the corrected phase, the last two as Julian days,
 * and then pins rows of the correction tables behind them. A year goes through K to a lunation
 * number k, and MeanPhase and TruePhase each turn k into an instant. TruePhase starts from the
 * mean phase, adds a list of terms picked by the fraction of k, and adds further corrections that
 * do not depend on that choice.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "astro/CMoonPhase.h"
#include "astro/MoonPhaseTables.h"

TEST(CMoonPhase, K)
{
    EXPECT_EQ(CMoonPhase::K(2000.0), 0);
    EXPECT_NEAR(CMoonPhase::K(1977.13), -282.867595, 0.5e-6);
}

TEST(CMoonPhase, MeanPhase)
{
    // At k = 0 the terms in powers of k vanish and only the constant is left, so exact equality
    // holds.
    EXPECT_EQ(CMoonPhase::MeanPhase(0), 2451550.09766);
    EXPECT_NEAR(CMoonPhase::MeanPhase(-283), 2443192.94102, 0.5e-5);
    EXPECT_NEAR(CMoonPhase::MeanPhase(0.3), 2451558.95684, 0.5e-5);
}

TEST(CMoonPhase, TruePhases)
{
    struct Case {
        const char* name;
        double k;
        double JDE;
    };
    // The fraction is counted upward from the next lower whole number, which matters for negative
    // k: -283.25 is -284 + 0.75, a last quarter and not a first one.
    const Case cases[] = {
        // Astronomical Algorithms example 49.a (p. 353): the new moon of 1977 February 18.
        {"new moon -283", -283, 2443192.65118},
        // Example 49.b (p. 353): the last quarter of 2044 January 21.
        {"last quarter 544.75", 544.75, 2467636.49186},
        {"last quarter -283.25", -283.25, 2443185.67215},
        {"full moon -283.5", -283.5, 2443178.66467},
        // No list for a fraction that is no phase: the mean phase and the additional corrections.
        {"no phase 0.3", 0.3, 2451558.95630},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(CMoonPhase::TruePhase(c.k), c.JDE, 0.5e-5);
    }
}

TEST(CMoonPhase, OnlyExactQuartersSelectAList)
{
    // A ten-millionth away from 0.25 the mean phase moves by only about 0.000003 day, yet no list
    // is picked any more. The jump of more than 0.01 day checked below therefore comes from the
    // quarter list.
    const double k = 0.2500001;
    const double additionalOnly = CMoonPhase::TruePhase(k) - CMoonPhase::MeanPhase(k);
    EXPECT_LT(std::fabs(additionalOnly), 0.0014); // the fourteen corrections add up to at most this
    EXPECT_GT(std::fabs(CMoonPhase::TruePhase(0.25) - CMoonPhase::TruePhase(k)), 0.01);
}

TEST(CMoonPhase, PinnedListTerms)
{
    struct Case {
        const char* name;
        const MoonPhaseCorrectionRow& row;
        MoonPhaseCorrectionRow expected;
    };
    const Case cases[] = {
        {"new 1", MoonPhaseTables::NewMoon[0], {-0.40720, 0, 0, 1, 0, 0}},
        {"new 2", MoonPhaseTables::NewMoon[1], {0.17241, 1, 1, 0, 0, 0}},
        {"full 1", MoonPhaseTables::FullMoon[0], {-0.40614, 0, 0, 1, 0, 0}},
        {"full 2", MoonPhaseTables::FullMoon[1], {0.17302, 1, 1, 0, 0, 0}},
        {"quarter 1", MoonPhaseTables::Quarter[0], {-0.62801, 0, 0, 1, 0, 0}},
        {"quarter 2", MoonPhaseTables::Quarter[1], {0.17172, 1, 1, 0, 0, 0}},
        {"quarter 3", MoonPhaseTables::Quarter[2], {-0.01183, 1, 1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.row.coef_days, c.expected.coef_days);
        EXPECT_EQ(c.row.E_power, c.expected.E_power);
        EXPECT_EQ(c.row.mult_M, c.expected.mult_M);
        EXPECT_EQ(c.row.mult_Mprime, c.expected.mult_Mprime);
        EXPECT_EQ(c.row.mult_F, c.expected.mult_F);
        EXPECT_EQ(c.row.mult_Omega, c.expected.mult_Omega);
    }
    EXPECT_EQ(MoonPhaseTables::Planetary[0].arg_deg, 299.77);
    EXPECT_EQ(MoonPhaseTables::Planetary[0].coef_days, 0.000325);
    EXPECT_EQ(MoonPhaseTables::Planetary[13].coef_days, 0.000023);
}
