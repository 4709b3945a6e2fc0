#include "views/horizontal/HoriChartRules.h"

#include <algorithm>
#include <array>

namespace {

constexpr char kSpectralLetters[] = "BAFGKMO";

constexpr std::array<COLORREF, kHoriStarColours> kStarColours = {
    RGB(255, 255, 255), RGB(128, 128, 255), RGB(146, 255, 208), RGB(255, 255, 170),
    RGB(255, 255, 0),   RGB(255, 225, 60),  RGB(246, 116, 52),  RGB(212, 52, 246),
};

} // namespace

HoriDiscGeometry HoriDiscFor(int width, int height) { return {width / 2, (height - 20) / 2 + 10, height / 2 - 8}; }

int HoriSkyLevel(double sunAltitude)
{
    const int v = static_cast<int>((sunAltitude + 12.0) * 12.0);
    return std::clamp(v, 0, 144);
}

COLORREF HoriSkyColour(double sunAltitude)
{
    const int v = HoriSkyLevel(sunAltitude);
    return RGB(v / 4, v / 4, v);
}

int HoriSpectralIndex(const CString& spectrum)
{
    // Called for every star of every paint: one table look-up of the first byte (the terminating
    // zero of an empty text maps to 0 like any other byte that is no letter of the list).
    static constexpr std::array<unsigned char, 256> kIndexOfLead = [] {
        std::array<unsigned char, 256> table{};
        for (int i = 0; kSpectralLetters[i] != '\0'; ++i)
            table[static_cast<unsigned char>(kSpectralLetters[i])] = static_cast<unsigned char>(i + 1);
        return table;
    }();
    return kIndexOfLead[static_cast<unsigned char>(static_cast<LPCTSTR>(spectrum)[0])];
}

COLORREF HoriSpectralColour(int index)
{
    return index >= 0 && index < kHoriStarColours ? kStarColours[static_cast<size_t>(index)] : kStarColours[0];
}

int HoriStarSizeClass(double m)
{
    // Tested in this order, a later rule overriding an earlier one.
    int c = 0;
    if (m >= 4.9)
        c = 0;
    if (m >= 3.0 && m < 4.9)
        c = 1;
    if (m >= 2.0 && m < 3.0)
        c = 2;
    if (m > -5.0 && m < 2.0)
        c = 3;
    return c;
}

int HoriStarRadius(int sizeClass, int width)
{
    if (sizeClass == 3 && width < 1200)
        return 2;
    return sizeClass;
}

COLORREF HoriPixelStarColour(double m, int spectralIndex, bool bSpectralColours)
{
    if (m > 6.0)
        return RGB(170, 170, 170);
    if (m > 5.5)
        return RGB(200, 200, 200);
    return bSpectralColours ? HoriSpectralColour(spectralIndex) : RGB(255, 255, 255);
}
