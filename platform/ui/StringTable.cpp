/*
 * Keeps the texts by id as registered and translates at each load, so a language change shows at
 * the next load.
 */
#include "platform/ui/StringTable.h"

#include "platform/l10n/LaRuntime.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {
std::map<UINT, CString>& Table()
{
    static std::map<UINT, CString> table;
    return table;
}
} // namespace

void AfxRegisterString(UINT nID, LPCTSTR lpszText) { Table()[nID] = lpszText != nullptr ? lpszText : ""; }

BOOL AfxLoadString(UINT nID, CString& rString)
{
    const auto it = Table().find(nID);
    if (it == Table().end()) {
        rString.Empty();
        return FALSE;
    }
    rString = LaGetResStr(it->second);
    return TRUE;
}

int AfxLoadString(UINT nID, LPTSTR lpszBuf, UINT nMaxBuf)
{
    if (lpszBuf == nullptr || nMaxBuf == 0)
        return 0;
    CString s;
    // An unknown id leaves s empty, so the buffer becomes an empty string.
    AfxLoadString(nID, s);
    // One byte is kept for the terminator. With a buffer of 3, "aé" (3 bytes) gives n = 2, inside
    // the é, so the loop steps back to 1.
    int n = std::min(s.GetLength(), static_cast<int>(nMaxBuf) - 1);
    // A translation is UTF-8: a cut falls before a character, never inside one.
    while (n > 0 && n < s.GetLength() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(lpszBuf, static_cast<LPCTSTR>(s), static_cast<size_t>(n));
    lpszBuf[n] = '\0';
    return n;
}

int LoadStringA(HINSTANCE, UINT uID, LPSTR lpBuffer, int cchBufferMax)
{
    return cchBufferMax > 0 ? AfxLoadString(uID, lpBuffer, static_cast<UINT>(cchBufferMax)) : 0;
}
