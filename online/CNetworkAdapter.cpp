/*
 * Reads the network adapter's hardware address and formats it as text. Only adapter number 0 is
 * served; others fail with an error code, and GetMacAddress runs the reset and the status query in
 * that order.
 */
#include "online/CNetworkAdapter.h"

#include "platform/sys/NetworkAdapterAddress.h"
#include "platform/sys/WinThreads.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

constexpr DWORD kNrcBridge = 0x23; // NetBIOS "invalid LANA number"
constexpr BYTE kExcludedAddress[6] = {0x44, 0x45, 0x53, 0x54, 0x00, 0x00};

} // namespace

BOOL CNetworkAdapter::ResetAdapter(BYTE nLana)
{
    if (nLana != 0) {
        SetLastError(kNrcBridge);
        return FALSE;
    }
    return TRUE;
}

BOOL CNetworkAdapter::GetAdapterStatus(BYTE nLana, BYTE* pAddress)
{
    if (nLana != 0) {
        SetLastError(kNrcBridge);
        return FALSE;
    }
    const auto bytes = GetNetworkAdapterBytes(m_pszSysClassNet);
    if (!bytes) {
        SetLastError(kNrcBridge);
        return FALSE;
    }
    std::memcpy(pAddress, bytes->data(), 6);
    return TRUE;
}

void CNetworkAdapter::GetMacAddress(char* pszText)
{
    BYTE address[6];
    // On failure, or for the excluded address, pszText is not written, so the caller must give it
    // a starting value.
    if (!ResetAdapter(0) || !GetAdapterStatus(0, address))
        return;
    if (std::memcmp(address, kExcludedAddress, 6) == 0)
        return;
    // Six pairs, five colons and the zero make 18 bytes, which pszText must hold.
    std::snprintf(pszText, 18, "%02X:%02X:%02X:%02X:%02X:%02X", address[0], address[1], address[2], address[3],
                  address[4], address[5]);
}
