#pragma once

/// One row of a fixed rotation: the output coordinate is c1 x + c2 y + c3 z.
struct Fk5MatrixRow {
    double c1;
    double c2;
    double c3;
};

/// The fixed matrices of eq. 26.2 (VSOP87 J2000 ecliptic to FK5 J2000 equator) and eq. 26.3 (to FK4
/// B1950), generated into astro/generated/.
namespace Fk5Matrices {
extern const Fk5MatrixRow ToJ2000[3];
extern const Fk5MatrixRow ToB1950[3];
} // namespace Fk5Matrices
