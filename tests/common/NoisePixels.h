#pragma once

// Pixels that do not compress, for the printing tests: a page's file well over what a pipe holds.

#include "platform/gdi/CDC.h"

#include <cstdint>

// Paints 300 by 300 pixels of the same pseudo-random colours every time, from (x0, y0).
inline void DrawNoise(CDC& dc, int x0 = 0, int y0 = 0)
{
    std::uint32_t seed = 12345;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) {
            seed = seed * 1664525u + 1013904223u;
            dc.SetPixel(x0 + x, y0 + y, seed >> 8 & 0xFFFFFF);
        }
}
