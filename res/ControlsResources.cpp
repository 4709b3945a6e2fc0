/*
 * Hands the toolbar's picture strip, a byte array defined in a generated source, to the bitmap
 * registry as bitmap 147.
 */
#include "res/ControlsResources.h"

#include "platform/gdi/CBitmap.h"
#include "res/ResourceIds.h"

#include <cstddef>

// Drawn by tools/gen_toolbar_bitmap.py at build time.
extern const unsigned char kToolbarStripBmp[];
extern const std::size_t kToolbarStripBmpSize;

void KpRegisterControlsResources()
{
    RegisterBitmapResource(IDB_TOOLBAR_TRUECOLOR, kToolbarStripBmp, kToolbarStripBmpSize);
}
