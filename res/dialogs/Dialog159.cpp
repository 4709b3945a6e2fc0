/*
 * Registers navigation form 159, the smallest of the layouts that share ids with templates 140 and
 * 157. It has date and time pickers, the step list and the animation buttons.
 */
#include "res/dialogs/NavigationItems.h"
#include "res/dialogs/ViewsDialogs.h"

using namespace kp_res;

void KpRegisterDialog159()
{
    // Closer and Farther, ids 1012 and 1013, are absent here, so code shared with 140 and 157 must
    // allow for a missing control. The step list reaches 33 + 109 = 142, past the form's 76,
    // because its height counts the opened list.
    AfxRegisterDialogTemplate({159,
                               kChildForm,
                               0,
                               0,
                               118,
                               76,
                               "",
                               10,
                               "MS Sans Serif",
                               {
                                   DatePicker(2, 3, 116, 11),
                                   TimePicker(2, 18, 47, 11),
                                   Button("Now Animation", 1063, 51, 18, 67, 11),
                                   Button("<", 1061, 2, 33, 21, 12),
                                   Button(">", 1058, 26, 33, 21, 12),
                                   StepList(50, 33, 68, 109),
                                   Button("<<", 1062, 2, 48, 21, 12),
                                   Button(">>", 1057, 26, 48, 21, 12),
                                   Button("Stop", 1064, 50, 48, 37, 12),
                                   Button("Print", 1014, 90, 48, 27, 12, WS_TABSTOP),
                                   Button("Slower", 1060, 2, 63, 45, 12),
                                   Button("Faster", 1059, 50, 63, 37, 12),
                                   SyncBox(91, 64, 27, 10),
                                   HiddenButton("Now", 1005, 50, 16, 17, 11),
                               }});
}
