#pragma once

/// The localization runtime. The program's English text is the key of every translation; a key the
/// current language lacks comes back unchanged. Languages are known by their 16-bit Windows
/// language ids (0x0409 English, 0x0407 German) and listed in the order of the language file
/// (see CLanguageFile.h). All functions are thread-safe. LaUpdateWndMenu, which needs menus, lives
/// with the window classes.

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

/// Loads the language file (a bare name is looked up in the program data folder) and makes wLangId
/// the current language. Id 0, or an id the file lacks, picks the language of the environment
/// (LC_ALL, LC_MESSAGES, LANG) when the file has it, else the file's first language. Malformed lines
/// are reported on standard error with their numbers and skipped. FALSE when the file cannot be read;
/// then only the keys themselves are returned and the language list is empty. The six-letter key
/// and the reserved numbers are accepted and not used.
BOOL LaInit(LPCTSTR lpszFileName, LPCTSTR lpszKey, WORD wLangId, int nReserved1 = 0, int nReserved2 = 0);

/// The start-up call's full form, which also hands over the program's two string loaders (whatever
/// their types). The string table already loads through LaGetResStr (platform/ui/StringTable.cpp),
/// so the runtime needs no hook in the loaders and does not use them.
template <typename FrameworkLoader, typename SystemLoader>
BOOL LaInit(LPCTSTR lpszFileName, LPCTSTR lpszKey, WORD wLangId, int nReserved1, int nReserved2, FrameworkLoader,
            SystemLoader)
{
    return LaInit(lpszFileName, lpszKey, wLangId, nReserved1, nReserved2);
}

/// The text of an English key in the current language, or the key itself.
CString LaGetStr(LPCTSTR lpszEnglish);
/// A string-table text in the current language: each piece between "\n" separators (a status-bar
/// prompt, a tool tip, a name of the document string) is a key of its own, looked up as it stands;
/// a piece the language lacks stays English.
CString LaGetResStr(LPCTSTR lpszText);

/// Number of languages in the file; 0 when there is no list.
int LaGetLangCount();
/// The language id at a list position; 0 outside the list.
WORD LaGetLang(int nIndex);
/// The display name at a list position ("Deutsch"); empty outside the list.
CString LaGetLangName(int nIndex, int nReserved = 0);
/// The current language's id; without a list, the id given to LaInit, or English when that was 0.
WORD LaGetCurrentLang();
/// The current language's tag in the language file ("de"); empty without a list.
CString LaGetCurrentLangTag();
/// Makes the language at a list position current; positions outside the list change nothing.
void LaOnLangSelCmdRange(UINT nIndex);
