#pragma once

/// Opening a web page or a mail message through the desktop, standing for the shell's
/// ShellExecute. Only http:, https: and mailto: addresses are accepted; anything else (another
/// scheme, a file, a control character) is refused and reported on standard error, control
/// characters written as \xHH. A mailto: address keeps only its recipient and the subject, cc and
/// body fields (an attach= or similar never reaches the mail program). An accepted address goes to
/// `xdg-open` as one argument, never through a shell. Tests install a hook that records the address
/// instead of opening it.

#include "platform/core/WinTypes.h"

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
HINSTANCE ShellExecute(HWND__* hwnd, LPCTSTR lpOperation, LPCTSTR lpFile, LPCTSTR lpParameters,
                       LPCTSTR lpDirectory, INT nShowCmd);
inline HINSTANCE ShellExecuteA(HWND__* hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters,
                               LPCSTR lpDirectory, INT nShowCmd)
{
    return ShellExecute(hwnd, lpOperation, lpFile, lpParameters, lpDirectory, nShowCmd);
}

/// True for an address ShellExecute accepts.
bool IsOpenableAddress(const std::string& address);
/// A mailto: address with only the recipient and its subject, cc and body fields (names in any
/// case, in their order, values untouched).
std::string KeepMailFields(const std::string& address);

/// While set, accepted addresses go to the hook instead of the desktop; an empty function restores
/// the desktop.
void SetShellOpenHook(std::function<void(const std::string& address)> hook);
