/*
 * Registers the Moon pictures and the pane background, then the normal and small forms of both
 * navigation panes and the heliocentric information pane.
 */
#include "res/ViewsResources.h"

#include "res/FormBackground.h"
#include "res/MoonBitmaps.h"
#include "res/dialogs/ViewsDialogs.h"

void KpRegisterViewsResources()
{
    KpRegisterMoonBitmaps();
    KpRegisterFormBackground();
    KpRegisterDialog133();
    KpRegisterDialog159();
    KpRegisterDialog140();
    KpRegisterDialog157();
    KpRegisterDialog148();
    KpRegisterDialog158();
}
