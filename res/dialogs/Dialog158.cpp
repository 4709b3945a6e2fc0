/*
 * Registers demo form 158, a smaller layout of the buttons in template 148 with the same ids and
 * captions.
 */
#include "res/dialogs/NavigationItems.h"
#include "res/dialogs/ViewsDialogs.h"

using namespace kp_res;

void KpRegisterDialog158()
{
    // The visible buttons fill the form exactly: 4 + 115 = 119 across and 45 + 18 = 63 down, so a
    // larger button needs a larger form. The hidden pair shares the last row.
    AfxRegisterDialogTemplate({158,
                               kChildForm,
                               0,
                               0,
                               119,
                               63,
                               "",
                               10,
                               "MS Sans Serif",
                               {
                                   Button("Demo: Inner Planets animation", 1023, 4, 3, 115, 18),
                                   Button("Demo: Outer Planets animation", 1024, 4, 24, 115, 18, WS_TABSTOP),
                                   Button("Read more about it: Online manual", 1017, 4, 45, 115, 18, WS_TABSTOP),
                                   HiddenButton("Demo: Fast forward 1 sideral day", 1025, 3, 46, 106, 12),
                                   HiddenButton("Demo: Fast forward 1 minute", 1026, 4, 46, 111, 12),
                               }});
}
