/*
 * Reads the data key from the profile store on each call, replacing an empty result with the
 * default.
 */
#include "crypto/DataKey.h"

#include "platform/sys/CProfileStore.h"

CString GetDataKey()
{
    CString strKey = AfxGetProfileStore().GetProfileString(kDataKeySection, kDataKeyEntry, kDefaultDataKey);
    return strKey.IsEmpty() ? CString(kDefaultDataKey) : strKey;
}
