#pragma once

/// The web and mail addresses the shell opens: pages of the maker's site on the configured server
/// host, and the invitation mail with its texts percent-encoded; and their opening, which tells the
/// user when nothing could open an address (platform/ui/OpenAddress.h).

#include "platform/core/CString.h"
#include "platform/ui/OpenAddress.h"

/// "http://" + the configured server host + lpszPath (a path from "/", or "" for the site root).
CString MakerAddress(LPCTSTR lpszPath);
/// The maker's pages whose whole address a language file may replace by a page in its language;
/// they name the default server host.
inline constexpr char kManualPage[] = "http://www.kovrasoftware.com/EN/manual.php";
inline constexpr char kFindCoordinatesPage[] = "http://www.kovrasoftware.com/html/editlocation.php";
/// Such an address through the language file, then on the configured server host when the result
/// names the default host.
CString TranslatedMakerAddress(LPCTSTR lpszDefaultAddress);
/// Every byte outside the unreserved set (letters, digits, "-._~") as %XX.
CString PercentEncode(const CString& strText);
/// The "Invite a friend .." mail: subject and body translated, line breaks and all other
/// reserved characters percent-encoded.
CString InviteFriendAddress();
