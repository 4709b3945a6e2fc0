/*
 * Registers navigation form 155 from HoriNavigationItems, shifted one unit left and up.
 */
#include "res/dialogs/HorizontalDialogs.h"
#include "res/dialogs/HorizontalItems.h"

using namespace kp_res;

void KpRegisterDialog155()
{
    AfxRegisterDialogTemplate(
        {155, kChildForm, 0, 0, 134, 90, "", 10, "Arial", HoriNavigationItems(-1, -1, 106, -1, 0)});
}
