/*
 * Registers the Planet info dialog: a report-style list view in the lower part and an OK button
 * beneath it.
 */
#include "platform/ui/CommCtrl.h"
#include "platform/ui/DialogTemplate.h"
#include "res/ResourceIds.h"
#include "res/dialogs/PrintingDialogs.h"

void KpRegisterDialog171()
{
    // Clearing WS_VISIBLE also takes the button out of the tab order, although WS_TABSTOP stays
    // set.
    DIALOGITEM cancel = PushButton("Abbrechen", IDCANCEL, 7, 302, 50, 14, WS_TABSTOP);
    cancel.dwStyle &= ~WS_VISIBLE;
    // The list starts at y 129, and no control is declared above it. Its columns have to be
    // inserted at run time.
    AfxRegisterDialogTemplate({IDD_PLANET_INFO,
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                               0,
                               0,
                               205,
                               323,
                               "Planet info",
                               8,
                               "MS Sans Serif",
                               {
                                   DefPushButton("OK", IDOK, 133, 305, 65, 14, WS_TABSTOP),
                                   cancel,
                                   Control("List1", IDC_PLANET_INFO_LIST, "SysListView32",
                                           LVS_REPORT | WS_BORDER | WS_TABSTOP, 7, 129, 191, 169),
                               }});
}
