/*
 * Registers the Star Search dialog: a text field, three radios choosing what to search by, a
 * result list and a button that acts on the results.
 */
#include "platform/ui/DialogTemplate.h"
#include "res/ResourceIds.h"
#include "res/dialogs/ShellPrefsDialogs.h"

void KpRegisterDialog160()
{
    // Both hidden buttons lie inside the result list's rectangle.
    DIALOGITEM hiddenOk = PushButton("OK", IDOK, 95, 98, 50, 14, WS_DISABLED);
    hiddenOk.dwStyle &= ~WS_VISIBLE;
    DIALOGITEM hiddenCancel = PushButton("Abbrechen", IDCANCEL, 95, 93, 50, 14);
    hiddenCancel.dwStyle &= ~WS_VISIBLE;
    // Go ! is the default button, so Enter sends IDC_SEARCH_GO rather than IDOK.
    // LBS_NOINTEGRALHEIGHT keeps the list at its full 109 units instead of shrinking it to whole
    // rows.
    AfxRegisterDialogTemplate(
        {IDD_STAR_SEARCH,
         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
         0,
         0,
         152,
         181,
         "Star Search",
         12,
         "Arial",
         {
             EditText(IDC_SEARCH_TEXT, 56, 31, 56, 12),
             AutoRadioButton("Name", IDC_SEARCH_BY_NAME, 7, 7, 79, 10, WS_GROUP),
             AutoRadioButton("HD number", IDC_SEARCH_BY_HD, 86, 7, 59, 10),
             AutoRadioButton("Kovra Razarevuzov dedicated star #", IDC_SEARCH_BY_DEDICATION, 7, 17, 138, 10),
             DefPushButton("Go !", IDC_SEARCH_GO, 115, 31, 30, 12),
             ListBox(IDC_SEARCH_RESULTS, 7, 47, 138, 109,
                     LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER),
             PushButton("Find Star or Messier Object", IDC_SEARCH_FIND, 7, 161, 138, 14),
             hiddenOk,
             hiddenCancel,
             CText("Search for", IDC_SEARCH_LABEL, 8, 33, 45, 8),
         }});
}
