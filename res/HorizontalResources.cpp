/*
 * Registers the two intro pictures, then the navigation and information forms of the horizontal
 * mode, each in a normal and a small form.
 */
#include "res/HorizontalResources.h"

#include "res/SplashBitmaps.h"
#include "res/dialogs/HorizontalDialogs.h"

void KpRegisterHorizontalResources()
{
    KpRegisterSplashBitmaps();
    KpRegisterDialog130();
    KpRegisterDialog155();
    KpRegisterDialog143();
    KpRegisterDialog156();
}
