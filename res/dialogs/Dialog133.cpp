/*
 * Registers form 133, the navigation pane of the geocentric mode, as a child form of 135 x 78
 * dialog units with its controls listed in place.
 */
#include "res/dialogs/NavigationItems.h"
#include "res/dialogs/ViewsDialogs.h"

using namespace kp_res;

void KpRegisterDialog133()
{
    // The rows start at y = 5, 20, 35, 50 and 65, and the right-hand controls end at x = 134, for
    // example 58 + 76 for "Now Animation" and 103 + 31 for "Print". The control ids are bare
    // numbers and need to be unique only within this form: 1061 is "<" here but IDC_PREF_NO_MUSIC
    // in the preferences. The hidden "Now" lies over the corner of "Now Animation", so showing it
    // would make the two overlap.
    AfxRegisterDialogTemplate({133,
                               kChildForm,
                               0,
                               0,
                               135,
                               78,
                               "",
                               12,
                               "Arial",
                               {
                                   DatePicker(2, 5, 132, 11),
                                   TimePicker(2, 20, 53, 11),
                                   Button("Now Animation", 1063, 58, 20, 76, 11),
                                   Button("<", 1061, 2, 35, 24, 12),
                                   Button(">", 1058, 29, 35, 24, 12),
                                   StepList(57, 35, 77, 109),
                                   Button("<<", 1062, 2, 50, 24, 12),
                                   Button(">>", 1057, 29, 50, 24, 12),
                                   Button("Stop", 1064, 57, 50, 42, 12),
                                   Button("Print", 1014, 103, 50, 31, 12, WS_TABSTOP),
                                   Button("Slower", 1060, 2, 65, 51, 12),
                                   Button("Faster", 1059, 57, 65, 42, 12),
                                   SyncBox(104, 66, 30, 10),
                                   HiddenButton("Now", 1005, 57, 18, 19, 11),
                               }});
}
