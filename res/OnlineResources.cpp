/*
 * Registers the templates of the location editor, the sign-up dialog and the login, in that order.
 */
#include "res/OnlineResources.h"

#include "res/dialogs/OnlineDialogs.h"

void KpRegisterOnlineResources()
{
    KpRegisterDialog138();
    KpRegisterDialog161();
    KpRegisterDialog162();
}
