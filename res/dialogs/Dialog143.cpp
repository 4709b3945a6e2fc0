/*
 * Registers demo form 143 by handing six button positions to HoriDemoItems.
 */
#include "res/dialogs/HorizontalDialogs.h"
#include "res/dialogs/HorizontalItems.h"

using namespace kp_res;

void KpRegisterDialog143()
{
    // Rows step 24 units, leaving 4 between buttons 20 high.
    const int pos[6][2] = {{7, 5}, {7, 29}, {7, 53}, {7, 77}, {7, 101}, {6, 125}};
    AfxRegisterDialogTemplate({143, kChildForm, 0, 0, 160, 152, "", 10, "Arial", HoriDemoItems(pos, 153, 20)});
}
