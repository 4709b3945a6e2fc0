/*
 * Registers navigation form 140: date and time pickers, a step list, animation buttons and the
 * Closer and Farther buttons in a child window of 136 by 92 units. The helpers from
 * NavigationItems.h supply window classes, styles and some fixed ids, so a change there also
 * reaches templates 157 and 159.
 */
#include "res/dialogs/NavigationItems.h"
#include "res/dialogs/ViewsDialogs.h"

using namespace kp_res;

void KpRegisterDialog140()
{
    // Print is 1014 and Farther 1013 here, while HoriNavigationItems gives 1013 to Print, so ids
    // must be read per form. StepList's height of 109 includes the drop-down part, which is why 34
    // + 109 = 143 may exceed the form's 92.
    AfxRegisterDialogTemplate({140,
                               kChildForm,
                               0,
                               0,
                               136,
                               92,
                               "",
                               12,
                               "Arial",
                               {
                                   DatePicker(3, 4, 132, 11),
                                   TimePicker(3, 19, 53, 11),
                                   Button("Now Animation", 1063, 59, 19, 76, 11),
                                   Button("<", 1061, 3, 34, 24, 12),
                                   Button(">", 1058, 30, 34, 24, 12),
                                   StepList(58, 34, 77, 109),
                                   Button("<<", 1062, 3, 49, 24, 12),
                                   Button(">>", 1057, 30, 49, 24, 12),
                                   Button("Stop", 1064, 58, 49, 42, 12),
                                   Button("Print", 1014, 104, 49, 31, 12, WS_TABSTOP),
                                   Button("Slower", 1060, 3, 64, 51, 12),
                                   Button("Faster", 1059, 58, 64, 42, 12),
                                   SyncBox(104, 66, 31, 10),
                                   Button("Closer", 1012, 3, 79, 64, 12, WS_TABSTOP),
                                   Button("Farther", 1013, 70, 79, 65, 12, WS_TABSTOP),
                                   HiddenButton("Now", 1005, 58, 17, 19, 11),
                               }});
}
