/*
 * Registers form 130, the navigation pane of the horizontal mode, with its controls supplied by
 * HoriNavigationItems.
 */
#include "res/dialogs/HorizontalDialogs.h"
#include "res/dialogs/HorizontalItems.h"

using namespace kp_res;

void KpRegisterDialog130()
{
    AfxRegisterDialogTemplate({130, kChildForm, 0, 0, 137, 94, "", 12, "Arial", HoriNavigationItems(0, 0, 220, 0, 0)});
}
