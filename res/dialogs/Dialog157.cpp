/*
 * Registers navigation form 157, with the same control ids as template 140 but its own layout and
 * font. Ids have to stay equal across the two if one handler is to serve both.
 */
#include "res/dialogs/NavigationItems.h"
#include "res/dialogs/ViewsDialogs.h"

using namespace kp_res;

void KpRegisterDialog157()
{
    // Dialog units scale with the font, so coordinates made for 8 point MS Sans Serif cannot be
    // copied into template 140 with its 12 point Arial. The hidden Now button at 68, 21 overlaps
    // Now Animation at 69, 23, and only the cleared WS_VISIBLE keeps it off the screen.
    AfxRegisterDialogTemplate({157,
                               kChildForm,
                               0,
                               0,
                               158,
                               112,
                               "",
                               8,
                               "MS Sans Serif",
                               {
                                   DatePicker(3, 5, 154, 14),
                                   TimePicker(3, 23, 62, 14),
                                   Button("Now Animation", 1063, 69, 23, 89, 14),
                                   Button("<", 1061, 3, 42, 28, 15),
                                   Button(">", 1058, 35, 42, 28, 15),
                                   StepList(68, 42, 90, 109),
                                   Button("<<", 1062, 3, 60, 28, 15),
                                   Button(">>", 1057, 35, 60, 28, 15),
                                   Button("Stop", 1064, 68, 60, 49, 15),
                                   Button("Print", 1014, 121, 60, 36, 15, WS_TABSTOP),
                                   Button("Slower", 1060, 3, 79, 59, 15),
                                   Button("Faster", 1059, 68, 79, 49, 15),
                                   SyncBox(121, 81, 36, 12),
                                   Button("Closer", 1012, 3, 97, 75, 15, WS_TABSTOP),
                                   Button("Farther", 1013, 82, 97, 76, 15, WS_TABSTOP),
                                   HiddenButton("Now", 1005, 68, 21, 22, 14),
                               }});
}
