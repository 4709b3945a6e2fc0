#pragma once

/// The string table: texts by id, registered by the resource tables of res/ at start. Every load
/// passes through the localization runtime (LaGetResStr), so prompts, tool tips and the idle text
/// come in the current language, piece by piece, and stay English where the language file lacks them.

#include "platform/core/CString.h"

/// Registers a string (replacing one of the same id).
void AfxRegisterString(UINT nID, LPCTSTR lpszText);
/// FALSE, and an empty string, when the id is unknown.
BOOL AfxLoadString(UINT nID, CString& rString);
/// Copies into a buffer of nMaxBuf bytes, never cutting a UTF-8 character; the length copied, 0
/// when unknown.
int AfxLoadString(UINT nID, LPTSTR lpszBuf, UINT nMaxBuf = 256);
/// The system's form: copies into a buffer of cchBufferMax bytes (module ignored: the program has
/// one); the length copied, 0 when unknown or without room.
int LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);
inline int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax)
{
    return LoadStringA(hInstance, uID, lpBuffer, cchBufferMax);
}
