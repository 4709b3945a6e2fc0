#pragma once

/// The per-user settings store that stands for the registry behind the framework's profile
/// functions. One INI-style file: $KP_CONFIG_HOME/KovraPlanetarium.ini when KP_CONFIG_HOME is set
/// (tests), else $XDG_CONFIG_HOME/KovraSoftware/KovraPlanetarium.ini, else
/// ~/.config/KovraSoftware/KovraPlanetarium.ini. Section and value names compare without regard to
/// case; any text, and any binary value, reads back exactly as written. Every write holds the
/// advisory lock "<file>.lock" (CFileLock), re-reads the file, changes it and replaces it
/// atomically, so that writers in several processes lose no update; another process's lock is
/// waited for at most about 2 s, and never by a reader. A write that fails (FALSE) leaves the values
/// as they were and says why on stderr, once until a write succeeds again. A damaged file, or one
/// above 16 MiB (not read at all), reads as empty and stays untouched until the next write, which
/// first keeps it aside as "<file>.damaged". A file that exists but cannot be read (no permission, a
/// read error, not a regular file: it is never waited on) is said once on stderr; the store then
/// runs on defaults and never writes that file during the run. All functions are thread-safe.

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

class CProfileStore {
public:
    /// The store of the default file, whose location follows the environment at each call.
    CProfileStore();
    /// The store of one given file.
    explicit CProfileStore(const std::string& strFilePath);
    ~CProfileStore();
    CProfileStore(const CProfileStore&) = delete;
    CProfileStore& operator=(const CProfileStore&) = delete;

    /// The value as a signed decimal number (returned as UINT, as the framework does), or the
    /// default when it is missing or not a number.
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    /// The text, or the default (empty when null) when missing or binary.
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    /// A null value removes the entry; a null entry removes the whole section.
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    /// A copy made with new[] that the caller frees with delete[]; FALSE (nothing allocated) when
    /// missing or not binary.
    BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
    BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, std::vector<BYTE>& data);
    BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, const BYTE* pData, UINT nBytes);

    /// The file in use now.
    CString GetFilePath() const;
    /// TRUE while the file on disk is damaged (read as empty and not yet replaced).
    BOOL IsDamaged() const;
    /// Why the file in use exists but could not be read, empty when it could: the store then runs
    /// on defaults and leaves that file alone for the rest of the run.
    CString GetReadError() const;
    /// The default file's path from the environment.
    static CString DefaultFilePath();

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

/// The process's settings store (the default file).
CProfileStore& AfxGetProfileStore();
