#pragma once

/// The computer's network adapter address, which binds a stored password to the computer. Linux
/// has no NetBIOS: the platform layer names one adapter (platform/sys/NetworkAdapterAddress.h),
/// which stands as LANA 0, the only one.

#include "platform/core/CObject.h"
#include "platform/core/WinTypes.h"

class CNetworkAdapter : public CObject {
public:
    /// The interface folder the platform layer reads (tests pass one of their own).
    explicit CNetworkAdapter(const char* pszSysClassNet = "/sys/class/net") : m_pszSysClassNet(pszSysClassNet) {}

    /// TRUE for LANA 0, which needs no reset; FALSE (last error set) for any other.
    BOOL ResetAdapter(BYTE nLana);
    /// The 6 address bytes of LANA 0; FALSE, address untouched, when there is no adapter.
    BOOL GetAdapterStatus(BYTE nLana, BYTE* pAddress);
    /// "%02X:%02X:%02X:%02X:%02X:%02X" and a zero into pszText (at least 18 bytes); nothing is
    /// written when no adapter qualifies (none, or the address 44-45-53-54-00-00).
    void GetMacAddress(char* pszText);

private:
    const char* m_pszSysClassNet;
};
