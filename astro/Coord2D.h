#pragma once

/// Two numbers returned by value; what x and y mean is fixed by the function that fills the record.
struct Coord2D {
    double x = 0.0;
    double y = 0.0;
};
