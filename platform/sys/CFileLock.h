#pragma once

/// An advisory exclusive lock (flock) on "<file>.lock" beside a file, held for the lifetime of the
/// object, so that processes which re-read, change and replace the same file take turns and no
/// update is lost. The lock file is created when missing and never removed (removing it would let
/// two writers lock two different files). A lock that cannot be had (the folder cannot be made, a
/// file system without locks) leaves the object unlocked; the caller goes on without it.

#include <string>

class CFileLock {
public:
    explicit CFileLock(const std::string& strFilePath);
    ~CFileLock();
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    bool IsLocked() const { return m_fd >= 0; }
    /// The lock file of a file.
    static std::string LockPath(const std::string& strFilePath) { return strFilePath + ".lock"; }

private:
    int m_fd = -1;
};
