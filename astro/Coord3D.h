#pragma once

/// Rectangular coordinates. Ecliptic: x towards the equinox, y in the ecliptic 90 degrees east of it,
/// z towards the north ecliptic pole. Equatorial: the same with the equator and the north celestial pole.
struct Coord3D {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};
