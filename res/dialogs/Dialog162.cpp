/*
 * Registers the login dialog, which asks for an email address as user name and for a password. OK
 * is the default button and carries IDOK, so Enter confirms the entry.
 */
#include "res/ResourceIds.h"
#include "res/dialogs/OnlineDialogs.h"

#include "platform/ui/DialogTemplate.h"

namespace {

// Cancel stays in the template for Esc and the close box but is never shown.
DIALOGITEM HiddenCancel()
{
    // The rectangle, x 98 to 111 and y 29 to 43, overlaps the password label and field, so showing
    // this button would need a new position. Unlike the hidden OK buttons of other templates it is
    // not given WS_DISABLED.
    DIALOGITEM item = PushButton("Abbrechen", IDCANCEL, 98, 29, 13, 14);
    item.dwStyle &= ~WS_VISIBLE;
    return item;
}

} // namespace

void KpRegisterDialog162()
{
    AfxRegisterDialogTemplate({IDD_LOGIN,
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                               0,
                               0,
                               118,
                               75,
                               "Password required",
                               10,
                               "MS Sans Serif",
                               {
                                   EditText(IDC_LOGIN_USER, 7, 16, 104, 12),
                                   EditText(IDC_LOGIN_PASSWORD, 7, 39, 104, 12, ES_AUTOHSCROLL | ES_PASSWORD),
                                   DefPushButton("OK", IDOK, 7, 54, 104, 14),
                                   HiddenCancel(),
                                   LText("User name (your email)", IDC_STATIC, 7, 6, 104, 8),
                                   LText("Password", IDC_STATIC, 7, 30, 104, 8),
                               }});
}
