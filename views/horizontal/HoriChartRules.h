#pragma once

/// The fixed rules of the all-sky chart: its geometry in a client area, the sky colour by the
/// Sun's altitude, the star size classes and the star colours. Pure functions, no state.

#include "platform/core/CString.h"
#include "platform/gdi/GdiTypes.h"

/// Centre and radius of the sky disc, pixels.
struct HoriDiscGeometry {
    int cx;
    int cy;
    int R;
};

/// The disc of a client area W x H: centre (W / 2, (H - 20) / 2 + 10), radius H / 2 - 8.
HoriDiscGeometry HoriDiscFor(int width, int height);

/// Blue level v of the sky disc, 0 (Sun at -12 degrees or lower) to 144 (Sun at 0 or higher).
int HoriSkyLevel(double sunAltitude);
/// Sky disc colour RGB(v / 4, v / 4, v).
COLORREF HoriSkyColour(double sunAltitude);

/// Number of star colours: 0 white (any other spectral letter), then B, A, F, G, K, M, O.
inline constexpr int kHoriStarColours = 8;
/// Colour index of a spectral type: its first character, case-sensitive; 0 for any other.
int HoriSpectralIndex(const CString& spectrum);
/// The colour of a colour index.
COLORREF HoriSpectralColour(int index);

/// Size class 0 (one pixel) to 3 of a magnitude; class 3 draws radius 2 below 1200 pixels width.
int HoriStarSizeClass(double magnitude);
/// Disc radius of a class at a client width (0 for a pixel star).
int HoriStarRadius(int sizeClass, int width);
/// Colour of a one-pixel star: greys for the faint ones, else white or its spectral colour.
COLORREF HoriPixelStarColour(double magnitude, int spectralIndex, bool bSpectralColours);
