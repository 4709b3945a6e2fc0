/*
 * Reads the host setting, falling back to the built-in name when it is empty.
 */
#include "platform/sys/ServerHost.h"

#include "platform/sys/CProfileStore.h"

CString GetServerHost()
{
    CString value = AfxGetProfileStore().GetProfileString(kSetupSection, kServerHostEntry, kDefaultServerHost);
    return value.IsEmpty() ? CString(kDefaultServerHost) : value;
}
