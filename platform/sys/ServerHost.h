#pragma once

/// The maker's web server host name, a setting of the machine (profile section "Setup", value
/// "ServerHost"): the online services connect to it and the credits and information pages link to
/// it, so it sits below both. Tests point it at their own server on 127.0.0.1.

#include "platform/core/CString.h"

/// The profile section of the machine's settings that stand in for built-in values.
inline constexpr char kSetupSection[] = "Setup";
inline constexpr char kServerHostEntry[] = "ServerHost";
inline constexpr char kDefaultServerHost[] = "www.kovrasoftware.com";

/// The host name (the same name goes into the Host line and the connection); an empty setting
/// gives the default.
CString GetServerHost();
