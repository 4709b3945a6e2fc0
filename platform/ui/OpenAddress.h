#pragma once

/// Opening a web page or a mail for the user, who is told when nothing could open it.

#include "platform/core/CString.h"

class CWnd;

/// Opens the address through the shell; when nothing could open it (a refused address, no opener,
/// or an opener that found no browser or mail program) a message box owned by pOwner names the
/// address, a mail address with its escapes decoded so that it reads as text (the opener still
/// gets it encoded). The window does not wait for the opener: TRUE when the address went to it,
/// and its failure is told later, from the message loop (to the main window when pOwner is gone
/// by then, to nobody once that is gone too). Each call starts an opener, whether or not an earlier
/// one still runs (it may last as long as the browser it started), except while the address's
/// failure is being told: then it starts nothing, shows nothing and returns FALSE. One failure box
/// for an address at a time: openers of it that fail while its box stands are not told again.
BOOL OpenAddressOrSay(CWnd* pOwner, const CString& strAddress);
