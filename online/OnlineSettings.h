#pragma once

/// The project-only settings of the online services, in profile section "Setup", each with its
/// default: the maker's web server port (its host name lives below, in platform/sys/ServerHost.h,
/// since the controls link to it too), the second host name the usage report names, the second key
/// of the credential store, and the seconds a whole exchange with the server may take. Tests point
/// the server at their own on 127.0.0.1.

#include "platform/core/CString.h"
#include "platform/sys/ServerHost.h"

inline constexpr auto& kOnlineSection = kSetupSection;
inline constexpr char kServerPortEntry[] = "ServerPort";
inline constexpr char kRefererHostEntry[] = "RefererHost";
inline constexpr char kSecondKeyEntry[] = "SecondKey";
inline constexpr char kExchangeDeadlineEntry[] = "ExchangeDeadline";

inline constexpr unsigned short kDefaultServerPort = 80;
inline constexpr char kDefaultRefererHost[] = "www.kovraplanetarium.com";
/// Key string 2: fifteen characters.
inline constexpr char kDefaultSecondKey[] = "m7#Kq2!vZ9x@Lp4";
inline constexpr int kDefaultExchangeDeadline = 30;
inline constexpr int kMaxExchangeDeadline = 3600;

/// The server's port: the setting when it is 1..65535, else 80.
unsigned short GetServerPort();
/// The maker's second host name, named in the Referer line of the update check.
CString GetRefererHost();
/// Key string 2 of the credential store; an empty setting gives the default.
CString GetSecondKey();
/// The seconds one whole exchange (connect, request, reply) may take before it fails like a
/// time-out: the setting when it is 1..3600, else 30.
int GetExchangeDeadline();
