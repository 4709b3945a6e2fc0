#include "crypto/DataKey.h"

CString GetDataKey()
{
    return CString(kDefaultDataKey);
}
