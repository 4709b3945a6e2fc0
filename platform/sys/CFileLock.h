#pragma once

/// An advisory exclusive lock (flock) on "<file>.lock" beside a file, held for the lifetime of the
/// object, so that writers which re-read, change and replace the same file take turns and no
/// update is lost. The lock file is created when missing and never removed (removing it would let
/// two writers lock two different files). Threads of this process take turns first, without a time
/// limit: a lock of this process is never mistaken for another program's. Another process's lock
/// is then waited for at most the given time (TimedOut() then tells it, and the caller must not
/// write); a wait of zero tries once. A lock that cannot be had for any other reason (the folder
/// cannot be made, a file system without locks) leaves the object unlocked; the caller goes on
/// without it.

#include <chrono>
#include <string>

#include <sys/types.h>

class CFileLock {
public:
    static constexpr std::chrono::milliseconds kDefaultWait{2000};

    explicit CFileLock(const std::string& strFilePath, std::chrono::milliseconds wait = kDefaultWait);
    ~CFileLock();
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    bool IsLocked() const { return m_fd >= 0; }
    /// True when another process held the lock for longer than the wait.
    bool TimedOut() const { return m_bTimedOut; }
    /// The lock file of a file.
    static std::string LockPath(const std::string& strFilePath) { return strFilePath + ".lock"; }

private:
    int m_fd = -1;
    bool m_bTimedOut = false;
    // The lock file's identity while this object holds the process's turn on it.
    bool m_bTurnHeld = false;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};
