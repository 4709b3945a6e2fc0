/*
 * Reads each online setting from the profile store when asked and puts the default in place of an
 * empty text or a number out of range.
 */
#include "online/OnlineSettings.h"

#include "platform/sys/CProfileStore.h"

namespace {

CString TextSetting(const char* pszEntry, const char* pszDefault)
{
    CString value = AfxGetProfileStore().GetProfileString(kOnlineSection, pszEntry, pszDefault);
    return value.IsEmpty() ? CString(pszDefault) : value;
}

} // namespace

unsigned short GetServerPort()
{
    const int port = static_cast<int>(
        AfxGetProfileStore().GetProfileInt(kOnlineSection, kServerPortEntry, kDefaultServerPort));
    // The range is checked on the int, before narrowing: 65537 cast first would wrap to port 1 and
    // pass as valid.
    return port >= 1 && port <= 65535 ? static_cast<unsigned short>(port) : kDefaultServerPort;
}

CString GetRefererHost() { return TextSetting(kRefererHostEntry, kDefaultRefererHost); }

CString GetSecondKey() { return TextSetting(kSecondKeyEntry, kDefaultSecondKey); }

int GetExchangeDeadline()
{
    const int seconds = static_cast<int>(
        AfxGetProfileStore().GetProfileInt(kOnlineSection, kExchangeDeadlineEntry, kDefaultExchangeDeadline));
    return seconds >= 1 && seconds <= kMaxExchangeDeadline ? seconds : kDefaultExchangeDeadline;
}
