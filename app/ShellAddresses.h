#pragma once

/// The web and mail addresses the shell opens: pages of the maker's site on the configured server
/// host, and the invitation mail with its texts percent-encoded.

#include "platform/core/CString.h"

/// "http://" + the configured server host + lpszPath (a path from "/", or "" for the site root).
CString MakerAddress(LPCTSTR lpszPath);
/// Every byte outside the unreserved set (letters, digits, "-._~") as %XX.
CString PercentEncode(const CString& strText);
/// The "Invite a friend .." mail: subject and body translated, line breaks and all other
/// reserved characters percent-encoded.
CString InviteFriendAddress();
