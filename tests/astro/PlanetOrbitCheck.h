#pragma once

#include <gtest/gtest.h>

#include <cmath>

/// A coarse check that a planet's theory describes that planet: its radius vector stays between
/// perihelion and aphelion distance, its latitude within the orbit's inclination, and after one
/// sidereal period its longitude of date has moved on by the precession alone.
struct PlanetOrbit {
    double (*longitude)(double);
    double (*latitude)(double);
    double (*radiusVector)(double);
    double periodDays;
    double perihelionAu;
    double aphelionAu;
    double inclinationDeg;
};

inline void ExpectPlanetOrbit(const PlanetOrbit& orbit)
{
    for (double JD = 2378496.5; JD < 2524593.5; JD += 3217.75) { // 1800 to 2200
        SCOPED_TRACE(JD);
        const double R = orbit.radiusVector(JD);
        EXPECT_GT(R, orbit.perihelionAu * 0.99);
        EXPECT_LT(R, orbit.aphelionAu * 1.01);
        EXPECT_LE(std::fabs(orbit.latitude(JD)), orbit.inclinationDeg + 0.05);

        double moved = orbit.longitude(JD + orbit.periodDays) - orbit.longitude(JD);
        moved -= 360 * std::round(moved / 360);
        const double precessionDeg = 50.29 / 3600 * orbit.periodDays / 365.25;
        EXPECT_NEAR(moved, precessionDeg, 1.5);
    }
}
