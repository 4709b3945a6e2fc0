#pragma once

/// The star-dedication download: one request to the maker's server ("/PHP/cppstardedication.php",
/// no login), the text between the reply's markers "SJD" (plus one character) and "HOA" written
/// enciphered as "staded.dat" in the per-user data folder (through a temporary file), then the
/// catalogue of g_ProgramState reloads its dedications, which it swaps in at once. Only one
/// download runs at a time: one that finds another running returns at once. Nothing is reported.

#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

#include <string>

class CDedicationDownload : public CObject {
public:
    /// Runs the download on the calling thread.
    void Download();
    /// Runs the download on a thread of its own and waits for it at most 300 ms.
    void Start();
    /// The thread routine of Start (parameter unused; returns 0).
    static DWORD WINAPI DedicationThread(LPVOID pParameter);

    static constexpr DWORD kStartWaitMs = 300;

    /// The request text for the host.
    static CString BuildRequest(const CString& strHost);
    /// TRUE when the reply holds both markers; the payload runs from 4 characters after the first
    /// "SJD" to the first "HOA" (empty when that stands before it).
    static BOOL ExtractPayload(const CString& strReply, CString& strPayload);
    /// The file's bytes: the payload and zero bytes (2048 for up to 1023 characters, else the next
    /// multiple of 8 that leaves a zero byte), enciphered as the catalogue's loader reads them.
    static std::string FileBytes(const CString& strPayload);
};
