#pragma once

/// For tests alone: what a settings store tells of its tries for the file's lock and of its looks at
/// the file, so that a test sees whether a step waited for another program, or touched the file,
/// without timing it. The program never sets them.

#include "platform/sys/CProfileStore.h"

#include <chrono>
#include <functional>

struct CProfileStoreTestSeam {
    /// One try of a write for the file's lock: the longest it might wait for another process
    /// (zero: one look), and whether another process still held the lock when it gave up.
    struct LockTry {
        std::chrono::milliseconds m_wait{0};
        bool m_bHeldByAnother = false;
    };
    /// Called after each try for the store's file lock, on the thread that made it, without the
    /// store's own lock but with the file's when the try got it (it must not write to the store):
    /// which caller could wait for another process, and how long at most. Empty to stop.
    static void SetLockTryNotice(CProfileStore& store, std::function<void(const LockTry& lockTry)> fnNotice);
    /// Called, with the store's own lock held, each time the store looks whether its file changed
    /// (a stat, and a read when it did; it must not call the store). Empty to stop.
    static void SetFileLookNotice(CProfileStore& store, std::function<void()> fnNotice);
};
