/*
 * Registers the System dialog, which holds an OK and a visible cancel button.
 */
#include "platform/ui/DialogTemplate.h"
#include "res/ResourceIds.h"
#include "res/dialogs/AboutDialogs.h"

void KpRegisterDialog152()
{
    // SystemDialogHoldsOnlyItsTwoButtons checks both captions and counts exactly two child
    // windows, so a control added here needs a change in that test.
    AfxRegisterDialogTemplate({IDD_SYSTEM,
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                               0,
                               0,
                               293,
                               164,
                               "System",
                               8,
                               "MS Sans Serif",
                               {
                                   DefPushButton("OK", IDOK, 236, 7, 50, 14),
                                   PushButton("Abbrechen", IDCANCEL, 236, 24, 50, 14),
                               }});
}
