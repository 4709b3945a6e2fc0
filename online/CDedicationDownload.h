#pragma once

/// The star-dedication download: one request to the maker's server ("/PHP/cppstardedication.php",
/// no login), the text between the reply's markers "SJD" (plus one character) and "HOA" written
/// enciphered as "staded.dat" in the per-user data folder (through a temporary file), then the
/// catalogue of g_ProgramState reloads its dedications, which it swaps in at once. Only one
/// download runs at a time: one that finds another running returns at once unless told to wait
/// for it. The outcome goes back to the caller (Start: to its callback, on the worker thread).

#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

#include <functional>
#include <string>

class CDedicationDownload : public CObject {
public:
    enum EResult {
        Updated,        ///< the file was written and the catalogue reloaded
        Failed,         ///< no usable reply, or the file could not be written
        AlreadyRunning, ///< another download was running (only without bWaitForRunning)
    };
    /// Called on the worker thread with the outcome of a download that Start began.
    using DoneCallback = std::function<void(EResult)>;

    /// Runs the download on the calling thread. With bWaitForRunning a download that finds another
    /// running waits for it to end, then runs its own.
    EResult Download(BOOL bWaitForRunning = FALSE);
    /// Runs the download on an online worker (OnlineWorkers.h) and returns at once; the callback,
    /// when given, hears the outcome (the download then waits for one already running).
    void Start(DoneCallback fnDone = nullptr);
    /// The thread routine of Start: takes ownership of a DoneCallback made with new (or nullptr);
    /// returns 0.
    static DWORD WINAPI DedicationThread(LPVOID pParameter);

    /// The request text for the host.
    static CString BuildRequest(const CString& strHost);
    /// TRUE when the reply holds both markers; the payload runs from 4 characters after the first
    /// "SJD" to the first "HOA" (empty when that stands before it).
    static BOOL ExtractPayload(const CString& strReply, CString& strPayload);
    /// The file's bytes: the payload and zero bytes (2048 for up to 1023 characters, else the next
    /// multiple of 8 that leaves a zero byte), enciphered as the catalogue's loader reads them.
    static std::string FileBytes(const CString& strPayload);
};
