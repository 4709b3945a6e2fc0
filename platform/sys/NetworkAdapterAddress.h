#pragma once

/// The hardware address of the computer's network adapter, standing for the NetBIOS adapter status:
/// the first interface that is not a loopback and has a non-zero address, physical devices before
/// virtual ones, each group in name order, so the choice stays the same from start to start.

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

#include <array>
#include <optional>

/// The six address bytes, or nothing when no interface qualifies. The folder is the system's
/// interface list (tests pass one of their own).
std::optional<std::array<BYTE, 6>> GetNetworkAdapterBytes(const char* pszSysClassNet = "/sys/class/net");

/// "%02X:%02X:%02X:%02X:%02X:%02X" of those bytes (17 characters), or an empty text.
CString GetNetworkAdapterAddress(const char* pszSysClassNet = "/sys/class/net");
