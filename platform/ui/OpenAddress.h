#pragma once

/// Opening a web page or a mail for the user, who is told when nothing could open it.

#include "platform/core/CString.h"

class CWnd;

/// Opens the address through the shell; when nothing could open it (no browser or mail program, a
/// refused address) a message box owned by pOwner names the address. TRUE when it opened.
BOOL OpenAddressOrSay(CWnd* pOwner, const CString& strAddress);
