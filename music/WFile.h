#pragma once

/// A thin wrapper of an open file for the music player: one read or write at the current
/// position, seeks and the size read at open. Stands over a POSIX descriptor; the access, share
/// and creation arguments keep the Windows meanings of the values below.

#include "platform/core/WinTypes.h"

class WFile {
public:
    static constexpr DWORD kGenericRead = 0x80000000u;
    static constexpr DWORD kGenericWrite = 0x40000000u;
    static constexpr DWORD kShareRead = 0x1;
    static constexpr DWORD kShareWrite = 0x2;
    static constexpr DWORD kCreateNew = 1;
    static constexpr DWORD kCreateAlways = 2;
    static constexpr DWORD kOpenExisting = 3;
    static constexpr DWORD kOpenAlways = 4;
    static constexpr DWORD kTruncateExisting = 5;
    static constexpr DWORD kFileBegin = 0;
    static constexpr DWORD kFileCurrent = 1;
    static constexpr DWORD kFileEnd = 2;

    WFile() = default;
    ~WFile();
    WFile(const WFile&) = delete;
    WFile& operator=(const WFile&) = delete;

    /// Opens the file; 1 on success with its size read, 0 (no file held) on failure. A file of 4 GiB
    /// or more is refused, since the size is kept in 32 bits.
    int Open(const char* pszName, DWORD dwAccess, DWORD dwShareMode, DWORD dwCreationDisposition);
    /// Closes the file; 1 when it closed cleanly.
    int Close();
    /// One read at the current position; 1 on success, also at the end of the file with fewer bytes.
    int Read(void* pBuffer, DWORD nBytes, DWORD* pnRead);
    /// One write at the current position; the written count is set to 0 first.
    int Write(const void* pBuffer, DWORD nBytes, DWORD* pnWritten);
    /// Sets the position from the beginning, the current position or the end; 0 on failure (also
    /// for a position before the beginning).
    int Seek(LONG nDistance, DWORD dwMethod);
    /// The size in bytes as read at open.
    DWORD GetSize() const { return m_nSize; }
    bool IsOpen() const { return m_nHandle >= 0; }

private:
    int m_nHandle = -1;
    DWORD m_nSize = 0;
};
