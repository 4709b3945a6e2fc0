/*
 * Registers demo form 148: two animation buttons, one for the online manual and two hidden,
 * disabled ones, with the same ids as template 158.
 */
#include "res/dialogs/NavigationItems.h"
#include "res/dialogs/ViewsDialogs.h"

using namespace kp_res;

void KpRegisterDialog148()
{
    // HoriDemoItems uses ids 1023 to 1026 and 1017 for other actions, so a handler depends on the
    // form. Both hidden buttons overlap the manual button.
    AfxRegisterDialogTemplate({148,
                               kChildForm,
                               0,
                               0,
                               160,
                               80,
                               "",
                               10,
                               "Arial",
                               {
                                   Button("Demo: Inner Planets animation", 1023, 7, 5, 153, 20),
                                   Button("Demo: Outer Planets animation", 1024, 7, 29, 153, 20, WS_TABSTOP),
                                   Button("Read more about it: Online manual", 1017, 7, 53, 153, 20, WS_TABSTOP),
                                   HiddenButton("Demo: Fast forward 1 sideral day", 1025, 6, 54, 141, 14),
                                   HiddenButton("Demo: Fast forward 1 minute", 1026, 7, 55, 147, 14),
                               }});
}
