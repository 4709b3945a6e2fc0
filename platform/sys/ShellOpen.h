#pragma once

/// Opening a web page or a mail message through the desktop, standing for the shell's
/// ShellExecute. Only http:, https: and mailto: addresses are accepted; anything else (another
/// scheme, a file, a control character) is refused and reported on standard error, control
/// characters written as \xHH. A mailto: address keeps only its recipient and the subject, cc and
/// body fields (an attach= or similar never reaches the mail program). An accepted address goes to
/// `xdg-open` as one argument, never through a shell. Tests install a hook that records the address
/// instead of opening it.

#include "platform/core/WinTypes.h"

#include <cstddef>
#include <functional>
#include <string>

struct HWND__;

/// Results above 32 mean success, as with the shell.
constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

/// Opens lpFile when it is an accepted address (verb, parameters, folder and show mode are ignored).
/// Returns a value above 32 on success, SE_ERR_ACCESSDENIED when refused, SE_ERR_NOASSOC when the
/// desktop's opener could not be started.
HINSTANCE ShellExecute(HWND__* hwnd, LPCTSTR lpOperation, LPCTSTR lpFile, LPCTSTR lpParameters, LPCTSTR lpDirectory,
                       INT nShowCmd);
inline HINSTANCE ShellExecuteA(HWND__* hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                               INT nShowCmd)
{
    return ShellExecute(hwnd, lpOperation, lpFile, lpParameters, lpDirectory, nShowCmd);
}

/// ShellExecute for one address, told afterwards whether the desktop's opener opened it: once
/// xdg-open has ended, fnEnded runs with FALSE when it exited with another status than 0 (3: no
/// program handles the address, 4: the program failed) or was killed, else TRUE. It runs on a thread of its own,
/// never the caller's, and the call does not wait for it: xdg-open may last as long as the browser
/// it started. fnEnded is not called when the result tells the failure already (a refused address,
/// an opener that could not start), nor while a test hook takes the addresses.
HINSTANCE ShellOpenAndWatch(LPCTSTR lpFile, std::function<void(BOOL bOpened)> fnEnded);

/// How many openers started by ShellOpenAndWatch for the address (as it was given; every address
/// when empty) are still watched: from their start until their fnEnded has returned, or until
/// their end is known when nobody is to be told.
std::size_t ShellOpenWatchersRunning(const std::string& address = {});

/// ShellExecuteEx's record; hInstApp receives ShellExecute's result. cbSize may be this record's
/// size or 60, the size of the 32-bit record callers fill in by number.
struct SHELLEXECUTEINFO {
    DWORD cbSize;
    ULONG fMask;
    HWND__* hwnd;
    LPCSTR lpVerb;
    LPCSTR lpFile;
    LPCSTR lpParameters;
    LPCSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    LPVOID lpIDList;
    LPCSTR lpClass;
    void* hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;
};
using SHELLEXECUTEINFOA = SHELLEXECUTEINFO;
using LPSHELLEXECUTEINFO = SHELLEXECUTEINFO*;
constexpr ULONG SEE_MASK_DEFAULT = 0x00000000;
constexpr ULONG SEE_MASK_NOCLOSEPROCESS = 0x00000040;
constexpr ULONG SEE_MASK_FLAG_NO_UI = 0x00000400;

/// ShellExecute with the record's verb, file, parameters, folder and show mode: the same accepted
/// addresses only. TRUE on success; hProcess stays null (the opener is the desktop's).
BOOL ShellExecuteEx(LPSHELLEXECUTEINFO lpExecInfo);
inline BOOL ShellExecuteExA(LPSHELLEXECUTEINFO lpExecInfo) { return ShellExecuteEx(lpExecInfo); }

/// True for an address ShellExecute accepts.
bool IsOpenableAddress(const std::string& address);
/// A mailto: address with only the recipient and its subject, cc and body fields (names in any
/// case, in their order, values untouched).
std::string KeepMailFields(const std::string& address);

/// While set, accepted addresses go to the hook instead of the desktop; an empty function restores
/// the desktop.
void SetShellOpenHook(std::function<void(const std::string& address)> hook);
