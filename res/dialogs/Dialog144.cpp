/*
 * Registers the Object Detail dialog, a report-style list view with an OK button below it.
 */
#include "platform/ui/CommCtrl.h"
#include "platform/ui/DialogTemplate.h"
#include "res/ResourceIds.h"
#include "res/dialogs/PrintingDialogs.h"

void KpRegisterDialog144()
{
    // The button sits inside the list's rectangle, so it is kept in the template but not shown.
    DIALOGITEM cancel = PushButton("Abbrechen", IDCANCEL, 148, 29, 50, 14, WS_TABSTOP);
    cancel.dwStyle &= ~WS_VISIBLE;
    // LVS_REPORT shows rows only once columns exist, and a template cannot carry them, so they
    // have to be inserted at run time.
    AfxRegisterDialogTemplate({IDD_OBJECT_DETAIL,
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                               0,
                               0,
                               205,
                               190,
                               "Object Detail",
                               8,
                               "Arial",
                               {
                                   DefPushButton("OK", IDOK, 148, 170, 50, 14, WS_TABSTOP),
                                   cancel,
                                   Control("List1", IDC_OBJECT_DETAIL_LIST, "SysListView32",
                                           LVS_REPORT | WS_BORDER | WS_TABSTOP, 7, 7, 191, 159),
                               }});
}
