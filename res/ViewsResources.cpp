#include "res/ViewsResources.h"

#include "res/MoonBitmaps.h"

void KpRegisterViewsResources()
{
    KpRegisterMoonBitmaps();
}
