/*
 * Registers demo form 156 through HoriDemoItems.
 */
#include "res/dialogs/HorizontalDialogs.h"
#include "res/dialogs/HorizontalItems.h"

using namespace kp_res;

void KpRegisterDialog156()
{
    // Rows step 21 units: 18 for the button and 3 between.
    const int pos[6][2] = {{6, 5}, {6, 26}, {6, 47}, {6, 68}, {6, 89}, {6, 110}};
    AfxRegisterDialogTemplate({156, kChildForm, 0, 0, 124, 135, "", 10, "MS Sans Serif", HoriDemoItems(pos, 115, 18)});
}
