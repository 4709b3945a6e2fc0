#pragma once

/// The per-user settings store that stands for the registry behind the framework's profile
/// functions. One INI-style file: $KP_CONFIG_HOME/KovraPlanetarium.ini when KP_CONFIG_HOME is set
/// (tests), else $XDG_CONFIG_HOME/KovraSoftware/KovraPlanetarium.ini, else
/// ~/.config/KovraSoftware/KovraPlanetarium.ini; none where no home folder can be told, and the
/// values written then last for the run alone. Section and value names compare without regard to
/// case; any text, and any binary value, reads back exactly as written.
///
/// A write is seen by every read of this process at once. It reaches the file under the advisory
/// lock "<file>.lock" (CFileLock): the file is re-read, changed and replaced atomically, so that
/// writers in several processes lose no update. The writes a thread makes inside a CProfileBatch go
/// to the file together, in one such locked change, when the batch ends; any other write is a batch
/// of one. Threads of this process never time each other out. Another process's lock is waited for
/// about a quarter of a second (kLockWait), and not at all again until a write got through; never
/// by a reader. While it is held the values are kept in memory, still seen by reads, and written by
/// the next write or WritePending, merged with whatever the other process wrote meanwhile; stderr
/// says so once each time it happens. A value written as this process last read or wrote it (one
/// its user left alone) never replaces a different one that another program wrote since. Values
/// still kept when the store ends (the process's store: when the process ends normally) get a last
/// try of about a second, and those lost are named on stderr. A write that fails for another reason
/// (FALSE) leaves the values as the file has them and says why on stderr, once until a write
/// succeeds again. A damaged file, or one above 16 MiB (not read at all), reads as empty and stays
/// untouched until the next write, which first keeps it aside as "<file>.damaged". A file that
/// exists but cannot be read (no permission, a read error, not a regular file: it is never waited
/// on) is said once on stderr; the store then runs on defaults and never writes that file during
/// the run. All functions are thread-safe.

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CProfileStore {
public:
    /// How long a write waits for another process's lock before keeping its values in memory.
    static constexpr std::chrono::milliseconds kLockWait{250};
    /// How long the store's destruction waits for the lock when it still keeps values.
    static constexpr std::chrono::milliseconds kEndWait{1000};

    /// The store of the default file, whose location follows the environment at each call.
    CProfileStore();
    /// The store of one given file.
    explicit CProfileStore(const std::string& strFilePath);
    /// Gives values still kept their last try (WriteKeptAtEnd with kEndWait); for the process's
    /// store this happens as the process ends normally.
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

    /// TRUE while values are kept in memory because another process held the lock when they
    /// were to be written.
    BOOL HasPendingWrites() const;
    /// Writes the values kept in memory, waiting at most the given time for another process's
    /// lock (zero: one try). FALSE when they are still kept because the lock is held; TRUE when
    /// none are kept (or a write of another thread is under way and takes them along).
    BOOL WritePending(std::chrono::milliseconds wait);
    /// The last try of a run: as WritePending, but values still kept then are named on stderr and
    /// forgotten (FALSE), so that nothing tries or reports them again.
    BOOL WriteKeptAtEnd(std::chrono::milliseconds wait);

    /// Called, with the store's own lock held, whenever what WriteKeptAtEnd would name as lost
    /// changes: with that line (ending in a line break), or empty when nothing is kept. For a last
    /// word that cannot make text itself, such as a signal handler's; it must not call the store.
    void SetLossNotice(std::function<void(const std::string& strLine)> fnNotice);

    /// The file in use now; empty where there is none (no home folder).
    CString GetFilePath() const;
    /// TRUE while the file on disk is damaged (read as empty and not yet replaced).
    BOOL IsDamaged() const;
    /// Why the file in use exists but could not be read, empty when it could: the store then runs
    /// on defaults and leaves that file alone for the rest of the run.
    CString GetReadError() const;
    /// The default file's path from the environment; empty where no home folder can be told.
    static CString DefaultFilePath();

private:
    friend class CProfileBatch;
    /// What tests alone use to look inside (CProfileStoreTestSeam.h).
    friend struct CProfileStoreTestSeam;
    void BeginBatch();
    void EndBatch();

    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};

/// The process's settings store (the default file).
CProfileStore& AfxGetProfileStore();
