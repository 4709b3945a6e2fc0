/*
 * Registers the black bitmap 139 and the templates of the object detail (144) and planet info
 * (171) dialogs.
 */
#include "res/PrintingResources.h"

#include "platform/gdi/CBitmap.h"
#include "res/ResourceIds.h"
#include "res/dialogs/PrintingDialogs.h"

#include <cstddef>

// Drawn at build time by tools/gen_black_bitmap.py.
extern const unsigned char kPlanetInfoBlackBmp[];
// The array is declared without a bound, so sizeof cannot measure it here and the length has to
// come as its own symbol.
extern const std::size_t kPlanetInfoBlackBmpSize;

void KpRegisterPrintingResources()
{
    RegisterBitmapResource(IDB_PLANET_INFO_BLACK, kPlanetInfoBlackBmp, kPlanetInfoBlackBmpSize);
    KpRegisterDialog144();
    KpRegisterDialog171();
}
