#include "res/PrintingResources.h"

#include "platform/gdi/CBitmap.h"
#include "res/ResourceIds.h"
#include "res/dialogs/PrintingDialogs.h"

#include <cstdint>
#include <vector>

namespace {

// A 24-bit BMP file of the given size, every pixel black.
std::vector<unsigned char> BlackBitmap(int width, int height)
{
    const int stride = (width * 3 + 3) & ~3;
    const uint32_t pixels = static_cast<uint32_t>(stride * height);
    const uint32_t fileSize = 54 + pixels;
    std::vector<unsigned char> bmp(fileSize, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            bmp[at + static_cast<size_t>(k)] = static_cast<unsigned char>(v >> (8 * k));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, fileSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    bmp[26] = 1;  // planes
    bmp[28] = 24; // bits per pixel
    put32(34, pixels);
    return bmp;
}

} // namespace

void KpRegisterPrintingResources()
{
    // Registered resources must outlive their use.
    static const std::vector<unsigned char> black = BlackBitmap(10, 10);
    RegisterBitmapResource(IDB_PLANET_INFO_BLACK, black.data(), black.size());
    KpRegisterDialog144();
    KpRegisterDialog171();
}
