/*
 * Checks nutation in arcseconds and the obliquity of the ecliptic in degrees, for a worked example
 * and at J2000, then pins rows of the series table and the conversion to right ascension and
 * declination. The true obliquity is the mean one plus the nutation in obliquity divided by 3600:
 * in the example 9.443 / 3600 = 0.002623 leads from 23.440946 to 23.443569.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "astro/CCoordTransform.h"
#include "astro/CNutation.h"
#include "astro/NutationTable.h"

// Astronomical Algorithms example 22.a (p. 148): 1987 April 10, 0h.
TEST(CNutation, Example22a)
{
    const double JD = 2446895.5;
    EXPECT_NEAR(CNutation::NutationInLongitude(JD), -3.788, 0.0005);
    EXPECT_NEAR(CNutation::NutationInObliquity(JD), 9.443, 0.0005);
    EXPECT_NEAR(CNutation::MeanObliquity(JD), 23.440946, 0.5e-6);
    EXPECT_NEAR(CNutation::TrueObliquity(JD), 23.443569, 0.5e-6);
    // 23 26' 27.407" and 23 26' 36.849"
    EXPECT_NEAR(CNutation::MeanObliquity(JD), CCoordTransform::DmsToDeg(23, 26, 27.407, TRUE), 0.0005 / 3600);
    // Dividing by 3600 turns the tolerance of 0.0005 arcsecond into degrees, the unit of both
    // values.
    EXPECT_NEAR(CNutation::TrueObliquity(JD), CCoordTransform::DmsToDeg(23, 26, 36.849, TRUE), 0.0005 / 3600);
}

TEST(CNutation, AtJ2000)
{
    const double JD = 2451545.0;
    EXPECT_NEAR(CNutation::MeanObliquity(JD), 23.4392911, 0.5e-7);
    // No power of time contributes at this date, so the result must equal the converted constant
    // to the last bit.
    EXPECT_EQ(CNutation::MeanObliquity(JD), CCoordTransform::DmsToDeg(23, 26, 21.448, TRUE));
    EXPECT_NEAR(CNutation::NutationInLongitude(JD), -13.923, 0.0005);
    EXPECT_NEAR(CNutation::NutationInObliquity(JD), -5.774, 0.0005);
}

TEST(CNutation, TableRowsAsPinned)
{
    struct Case {
        const char* name;
        int index;
        NutationRow expected;
    };
    const Case cases[] = {
        {"row 1", 0, {0, 0, 0, 0, 1, -171996, -174.2, 92025, 8.9}},
        {"row 2", 1, {-2, 0, 0, 2, 2, -13187, -1.6, 5736, -3.1}},
        {"row 5", 4, {0, 1, 0, 0, 0, 1426, -3.4, 54, -0.1}},
        {"row 63", 62, {2, -1, 0, 2, 2, -3, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NutationRow& row = NutationTable::Rows[c.index];
        EXPECT_EQ(row.D, c.expected.D);
        EXPECT_EQ(row.M, c.expected.M);
        EXPECT_EQ(row.Mprime, c.expected.Mprime);
        EXPECT_EQ(row.F, c.expected.F);
        EXPECT_EQ(row.Omega, c.expected.Omega);
        EXPECT_EQ(row.S, c.expected.S);
        EXPECT_EQ(row.S_rate, c.expected.S_rate);
        EXPECT_EQ(row.C, c.expected.C);
        EXPECT_EQ(row.C_rate, c.expected.C_rate);
    }
}

TEST(CNutation, NutationInEquatorialCoordinates)
{
    const double eps = 23.44;
    const double epsRad = CCoordTransform::DegToRad(eps);
    // A declination of 0 removes the terms with its tangent, whatever the right ascension, and
    // leaves 15.9 * cos(23.44) = about 14.59.
    EXPECT_NEAR(CNutation::NutationInRightAscension(5.5, 0, eps, 15.9, -3.2), std::cos(epsRad) * 15.9, 1e-12);
    // At right ascension 0 the sine term drops out and the declination of 41 plays no part,
    // leaving about 6.32.
    EXPECT_NEAR(CNutation::NutationInDeclination(0, 41, eps, 15.9, -3.2), std::sin(epsRad) * 15.9, 1e-12);
    // At alpha = 6h the declination term is the whole nutation in obliquity.
    EXPECT_NEAR(CNutation::NutationInDeclination(6, 41, eps, 15.9, -3.2), -3.2, 1e-12);
}
