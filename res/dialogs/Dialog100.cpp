/*
 * Registers the template of the About box: a caption window of 502 x 316 dialog units with an OK
 * button, a framed area and two lines of text.
 */
#include "platform/ui/DialogTemplate.h"
#include "res/ResourceIds.h"
#include "res/dialogs/AboutDialogs.h"

void KpRegisterDialog100()
{
    // Frame and button both end at x = 495 (7 + 488 and 445 + 50), which leaves the same 7 units
    // at the right as at the left. The frame is an empty static control, but unlike the two labels
    // it has an id of its own, so code can find it.
    AfxRegisterDialogTemplate({IDD_ABOUTBOX,
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                               0,
                               0,
                               502,
                               316,
                               "Info about Kovra Razarevuzov",
                               8,
                               "MS Sans Serif",
                               {
                                   DefPushButton("OK", IDOK, 445, 296, 50, 14, WS_GROUP),
                                   Control("", IDC_ABOUT_CREDITS, "STATIC", SS_BLACKFRAME, 7, 7, 488, 282),
                                   LText("Visit www.kovrasoftware.com for updates !", IDC_STATIC, 7, 302, 257, 8),
                                   LText("", IDC_STATIC, 7, 292, 210, 8),
                               }});
}
