/*
 * Checks how a year becomes a perihelion number k and how k becomes the Julian day of a perihelion
 * or aphelion. The K functions yield whole numbers, and the same k passed to a planet's two
 * instant functions gives a perihelion and the aphelion that follows it. Earth's instant functions
 * take a second argument: 1 gives the bare polynomial, 0 the corrected instant.
 */
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "astro/CPerihelion.h"

TEST(CPerihelion, KTruncatesTowardZero)
{
    struct Case {
        const char* name;
        int (*K)(double);
        double year;
        int expected;
    };
    // Mercury passes perihelion about 4.15 times a year, so 1999.0 lies about 4.65 revolutions
    // before the zero point near 2000.12; dropping the fraction gives -4, where rounding down
    // would give -5.
    const Case cases[] = {
        {"Mercury 2000.12", &CPerihelion::MercuryK, 2000.12, 0}, {"Mercury 1999.0", &CPerihelion::MercuryK, 1999.0, -4},
        {"Earth 1999.0", &CPerihelion::EarthK, 1999.0, -1},      {"Saturn 1999.0", &CPerihelion::SaturnK, 1999.0, 0},
        {"Venus 1978.79", &CPerihelion::VenusK, 1978.79, -35},   {"Mars 2032.5", &CPerihelion::MarsK, 2032.5, 16},
        {"Jupiter 2030", &CPerihelion::JupiterK, 2030.0, 1},     {"Uranus 1950", &CPerihelion::UranusK, 1950.0, -1},
        {"Neptune 2300", &CPerihelion::NeptuneK, 2300.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.K(c.year), c.expected);
    }
}

TEST(CPerihelion, KOfAbsurdYearsDoesNotOverflow)
{
    // Converting a NaN or an out-of-range double to int is undefined in C++, so K has to settle
    // these cases before the conversion: NaN gives 0 and huge values stop at the int limits.
    EXPECT_EQ(CPerihelion::MercuryK(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(CPerihelion::MercuryK(1e300), INT_MAX);
    EXPECT_EQ(CPerihelion::MercuryK(-1e300), INT_MIN);
}

TEST(CPerihelion, Instants)
{
    struct Case {
        const char* name;
        double got;
        double expected;
        double tolerance;
    };
    const Case cases[] = {
        {"Mercury perihelion 0", CPerihelion::MercuryPerihelion(0), 2451590.257, 0.5e-3},
        {"Mercury aphelion 0", CPerihelion::MercuryAphelion(0), 2451634.241675, 0.5e-6},
        // Astronomical Algorithms example 38.a (p. 270).
        {"Venus perihelion -35", CPerihelion::VenusPerihelion(-35), 2443873.7043, 0.5e-4},
        // Astronomical Algorithms example 38.b (p. 270).
        {"Mars aphelion 16", CPerihelion::MarsAphelion(16), 2463530.4564, 0.5e-4},
        {"Earth perihelion 0, polynomial", CPerihelion::EarthPerihelion(0, 1), 2451547.507, 0.5e-3},
        {"Earth perihelion 0", CPerihelion::EarthPerihelion(0, 0), 2451546.9013, 0.5e-4},
        {"Earth aphelion 0, polynomial", CPerihelion::EarthAphelion(0, 1), 2451730.136818, 0.5e-6},
        {"Earth aphelion 0", CPerihelion::EarthAphelion(0, 0), 2451729.3290, 0.5e-4},
        {"Earth perihelion 24", CPerihelion::EarthPerihelion(24, 0), 2460312.5040, 0.5e-4},
        {"Earth aphelion 24", CPerihelion::EarthAphelion(24, 0), 2460496.7471, 0.5e-4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.got, c.expected, c.tolerance);
    }
    // This is half of Mercury's period. Doubles near 2.45 million lie about 4.7e-10 apart, so the
    // tolerance allows hardly more than one step.
    EXPECT_NEAR(CPerihelion::MercuryAphelion(0) - CPerihelion::MercuryPerihelion(0), 43.984674815, 0.5e-9);
}

TEST(CPerihelion, AphelionFallsBetweenTwoPerihelia)
{
    struct Planet {
        const char* name;
        double (*perihelion)(int);
        double (*aphelion)(int);
    };
    // Earth is absent because its functions take two arguments and do not fit these pointer types.
    const Planet planets[] = {
        {"Mercury", &CPerihelion::MercuryPerihelion, &CPerihelion::MercuryAphelion},
        {"Venus", &CPerihelion::VenusPerihelion, &CPerihelion::VenusAphelion},
        {"Mars", &CPerihelion::MarsPerihelion, &CPerihelion::MarsAphelion},
        {"Jupiter", &CPerihelion::JupiterPerihelion, &CPerihelion::JupiterAphelion},
        {"Saturn", &CPerihelion::SaturnPerihelion, &CPerihelion::SaturnAphelion},
        {"Uranus", &CPerihelion::UranusPerihelion, &CPerihelion::UranusAphelion},
        {"Neptune", &CPerihelion::NeptunePerihelion, &CPerihelion::NeptuneAphelion},
    };
    for (const Planet& p : planets) {
        for (int k : {-3, 0, 2}) {
            SCOPED_TRACE(testing::Message() << p.name << " k " << k);
            EXPECT_LT(p.perihelion(k), p.aphelion(k));
            // Comparing with k + 1 shows that the aphelion belongs to the revolution begun at k,
            // also for negative k.
            EXPECT_LT(p.aphelion(k), p.perihelion(k + 1));
        }
    }
    // The K function of a year finds the perihelion just before it (after it, before the epoch).
    EXPECT_LE(CPerihelion::EarthPerihelion(CPerihelion::EarthK(2024.5), 0), 2460476.5);
}
