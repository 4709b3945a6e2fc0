#pragma once

/// The string table: texts by id, registered by the resource tables of res/ at start.

#include "platform/core/CString.h"

/// Registers a string (replacing one of the same id).
void AfxRegisterString(UINT nID, LPCTSTR lpszText);
/// FALSE, and an empty string, when the id is unknown.
BOOL AfxLoadString(UINT nID, CString& rString);
/// Copies into a buffer of nMaxBuf bytes; the length copied, 0 when unknown.
int AfxLoadString(UINT nID, LPTSTR lpszBuf, UINT nMaxBuf = 256);
