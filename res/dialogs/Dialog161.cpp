/*
 * Registers the sign-up dialog: a column of labelled entry fields, two check boxes, a submit
 * button, a status line and a multi-line privacy field. The Hidden helper adapts the two buttons
 * that stay in the template without being shown.
 */
#include "res/ResourceIds.h"
#include "res/dialogs/OnlineDialogs.h"

#include "platform/ui/DialogTemplate.h"

namespace {

// Works on its own copy of the item, so it can wrap a PushButton call directly inside the item
// list.
DIALOGITEM Hidden(DIALOGITEM item)
{
    item.dwStyle &= ~WS_VISIBLE;
    return item;
}

} // namespace

void KpRegisterDialog161()
{
    // ES_PASSWORD masks the typed characters, and ES_AUTOHSCROLL lets an entry run past the 80
    // unit box.
    constexpr DWORD kPassword = ES_AUTOHSCROLL | ES_PASSWORD;
    // Submit has its own id, so a click does not arrive as IDOK. Labels share IDC_STATIC and
    // cannot be looked up singly, while the status text has its own id so that code can reach it.
    AfxRegisterDialogTemplate(
        {IDD_SIGN_UP,
         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
         0,
         0,
         282,
         199,
         "Sign up for the online location search tool",
         11,
         "MS Sans Serif",
         {
             EditText(IDC_SIGNUP_FIRST_NAME, 75, 7, 80, 12),
             EditText(IDC_SIGNUP_LAST_NAME, 75, 22, 80, 12),
             EditText(IDC_SIGNUP_EMAIL, 75, 37, 80, 12),
             EditText(IDC_SIGNUP_CITY, 75, 52, 80, 12),
             EditText(IDC_SIGNUP_COUNTRY, 75, 67, 80, 12),
             EditText(IDC_SIGNUP_PASSWORD, 75, 82, 80, 12, kPassword),
             EditText(IDC_SIGNUP_CONFIRM, 75, 97, 80, 12, kPassword),
             EditText(IDC_SIGNUP_WHERE, 7, 124, 269, 12),
             PushButton("Submit Registration", IDC_SIGNUP_SUBMIT, 161, 96, 115, 14),
             Hidden(PushButton("Close", IDOK, 194, 34, 42, 14, WS_DISABLED)),
             AutoCheckBox("Inform me about updates", IDC_SIGNUP_UPDATES, 161, 6, 115, 10),
             AutoCheckBox("Send me the Kovra news letter", IDC_SIGNUP_NEWSLETTER, 161, 19, 115, 10),
             LText("Static", IDC_SIGNUP_STATUS, 32, 142, 244, 10),
             Hidden(PushButton("Abbrechen", IDCANCEL, 63, 14, 50, 14)),
             LText("First Name", IDC_STATIC, 7, 9, 62, 8),
             LText("Last Name", IDC_STATIC, 7, 24, 62, 8),
             LText("Email *", IDC_STATIC, 7, 38, 62, 8),
             LText("City", IDC_STATIC, 7, 53, 62, 8),
             LText("Country", IDC_STATIC, 7, 70, 62, 8),
             LText("Password *", IDC_STATIC, 7, 85, 62, 8),
             LText("Confirm Password *", IDC_STATIC, 7, 100, 62, 8),
             LText("Where did you hear about Kovra Razarevuzov ?", IDC_STATIC, 7, 114, 148, 8),
             LText("Status:", IDC_STATIC, 7, 142, 24, 8),
             EditText(IDC_SIGNUP_PRIVACY, 7, 157, 269, 35, ES_MULTILINE),
         }});
}
