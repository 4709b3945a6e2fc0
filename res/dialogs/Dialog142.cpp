/*
 * Registers the Constellations dialog: a sorted list box above one wide button.
 */
#include "platform/ui/DialogTemplate.h"
#include "res/ResourceIds.h"
#include "res/dialogs/ShellPrefsDialogs.h"

void KpRegisterDialog142()
{
    // Its rectangle lies over Show Constellation, so it has to stay invisible. LBS_SORT orders the
    // list by text, so an item's index need not match its insertion order.
    DIALOGITEM cancel = PushButton("Abbrechen", IDC_CONST_HIDDEN_CANCEL, 133, 247, 50, 14);
    cancel.dwStyle &= ~WS_VISIBLE;
    AfxRegisterDialogTemplate(
        {IDD_CONSTELLATIONS,
         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
         0,
         0,
         186,
         266,
         "Constellations",
         10,
         "MS Sans Serif",
         {
             ListBox(IDC_CONST_LIST, 3, 4, 180, 245, LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER),
             PushButton("Show Constellation", IDC_CONST_SHOW, 3, 249, 180, 14),
             cancel,
         }});
}
