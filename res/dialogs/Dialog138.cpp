/*
 * Registers the template of the location editor, a dialog with two group boxes side by side. The
 * left one, from x = 6 to 130, holds the fields for editing a location offline; the right one,
 * from 135 to 259, holds the online search with its result list and details. The template has no
 * IDOK or IDCANCEL button: "Save and Exit" carries its own id, 3, so saving has to be handled
 * under that id.
 */
#include "res/ResourceIds.h"
#include "res/dialogs/OnlineDialogs.h"

#include "platform/ui/DialogTemplate.h"

void KpRegisterDialog138()
{
    // LBS_NOTIFY makes a list tell the dialog about selection changes and double clicks. Sorting
    // is left out here and added just for the online list, whose row numbers therefore need not
    // follow the order in which entries were added.
    constexpr DWORD kList = LBS_NOTIFY | WS_BORDER;
    // These flags align the text to the right and let it scroll past the width of the box, but
    // they do not limit input to digits, so whoever reads the fields must expect other text.
    constexpr DWORD kNumber = ES_AUTOHSCROLL | ES_RIGHT;
    // Labels that show results, such as "Static" and "Switzerland", have ids of their own so that
    // code can replace these starting texts; the group boxes use IDC_STATIC.
    AfxRegisterDialogTemplate(
        {IDD_LOCATION_EDIT,
         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
         0,
         0,
         264,
         272,
         "Location edit",
         10,
         "MS Sans Serif",
         {
             ListBox(IDC_LOC_LIST, 13, 28, 110, 38, kList),
             EditText(IDC_LOC_NAME, 13, 77, 110, 12),
             EditText(IDC_LOC_LONGITUDE, 13, 104, 51, 12, kNumber),
             ListBox(IDC_LOC_EASTWEST, 69, 98, 36, 19, kList),
             EditText(IDC_LOC_LATITUDE, 13, 131, 51, 12, kNumber),
             ListBox(IDC_LOC_NORTHSOUTH, 69, 125, 37, 21, kList),
             EditText(IDC_LOC_TIMEZONE, 55, 147, 17, 12, kNumber),
             PushButton("Save and Exit", IDC_LOC_SAVE_AND_EXIT, 13, 223, 110, 14),
             PushButton("Read location editor manual.", IDC_LOC_EDITOR_MANUAL, 13, 242, 110, 16, BS_CENTER),
             CText("Location #", IDC_LOC_LABEL_NUMBER, 13, 18, 110, 8),
             CText("Timezone", IDC_LOC_LABEL_TIMEZONE, 13, 149, 38, 8),
             CText("Day Light Saving Time Country", IDC_LOC_LABEL_DLS, 13, 165, 110, 8),
             CText("Geo Longitude", IDC_LOC_LABEL_LONGITUDE, 13, 94, 51, 8),
             CText("Geo Latitude", IDC_LOC_LABEL_LATITUDE, 13, 121, 51, 8),
             CText("Location Name", IDC_LOC_LABEL_NAME, 13, 67, 110, 8),
             CText("Hours to UT", IDC_LOC_LABEL_HOURS, 76, 149, 47, 8),
             PushButton("Download / Sync. locations", IDC_LOC_DOWNLOAD, 142, 52, 111, 14),
             GroupBox("Manual edit locations (offline)", IDC_STATIC, 6, 5, 124, 260),
             GroupBox("Search Kovra database online", IDC_STATIC, 135, 5, 124, 260),
             PushButton("FREE Online search Sign up", IDC_LOC_SIGN_UP, 142, 18, 111, 14),
             PushButton("Edit Locations", IDC_LOC_EDIT_ONLINE, 142, 35, 111, 14),
             ListBox(IDC_LOC_DLS_LIST, 13, 175, 110, 43, WS_BORDER | WS_VSCROLL),
             PushButton("Read location search manual", IDC_LOC_SEARCH_MANUAL, 142, 242, 111, 16, BS_CENTER),
             PushButton("Change User Login", IDC_LOC_CHANGE_LOGIN, 142, 223, 111, 14),
             ListBox(IDC_LOC_ONLINE_LIST, 142, 84, 111, 92, kList | WS_VSCROLL | LBS_SORT),
             LText("Static", IDC_LOC_STATUS, 142, 70, 111, 8),
             CText("Timezone", IDC_LOC_ONLINE_TIMEZONE, 143, 198, 110, 8),
             CText("Geo Longitude", IDC_LOC_ONLINE_LONGITUDE, 142, 178, 111, 8),
             CText("Geo Latitude", IDC_LOC_ONLINE_LATITUDE, 142, 188, 111, 8),
             CText("Switzerland", IDC_LOC_ONLINE_DLS, 142, 208, 111, 8),
         }});
}
