#pragma once

// Another program holding the settings file's lock (flock on "<file>.lock"): a child process holds
// it from construction until Release() or the end of the object, and gives up by itself after three
// minutes, so that a failed test never leaves it behind. The child only makes system calls, so it
// may be forked from a process that runs other threads. Beside it, the store's tries for that lock
// during a step, on every thread, which tell a wait for the other program without a clock.

#include "platform/sys/CProfileStore.h"
#include "platform/sys/CProfileStoreTestSeam.h"
#include "platform/sys/DataPaths.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

class CSettingsLockHolder {
public:
    explicit CSettingsLockHolder(const std::string& strSettingsFile) : m_strFile(strSettingsFile)
    {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0)
            return;
        if (::pipe2(m_release, O_CLOEXEC) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        const std::string strLock = strSettingsFile + ".lock";
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fd = ::open(strLock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
                ::_exit(1);
            const char c = 1;
            if (::write(ready[1], &c, 1) != 1)
                ::_exit(1);
            pollfd p{m_release[0], POLLIN, 0};
            ::poll(&p, 1, 180000);
            ::_exit(0);
        }
        ::close(ready[1]);
        char c = 0;
        m_bHeld = m_pid > 0 && ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~CSettingsLockHolder() { Release(); }
    CSettingsLockHolder(const CSettingsLockHolder&) = delete;
    CSettingsLockHolder& operator=(const CSettingsLockHolder&) = delete;

    bool IsHeld() const { return m_bHeld; }
    // Whether the other program still holds the lock (it has not given up by itself), without
    // waiting: a check that the caller never waited for it to let go.
    bool IsStillHeld() const
    {
        siginfo_t info{};
        return m_bHeld && ::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    }

    // What the other program does while it holds the lock: adds lines of its own to the file.
    void AppendToSettings(const std::string& strLines) const
    {
        std::ifstream in(m_strFile, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!text.empty() && text.back() != '\n')
            text += '\n';
        WriteFileAtomically(m_strFile.c_str(), text + strLines);
    }

    void Release()
    {
        if (m_pid <= 0)
            return;
        const char c = 1;
        if (::write(m_release[1], &c, 1) != 1)
            ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        m_bHeld = false;
        ::close(m_release[0]);
        ::close(m_release[1]);
    }

private:
    std::string m_strFile;
    pid_t m_pid = -1;
    bool m_bHeld = false;
    int m_release[2] = {-1, -1};
};

// How long a step may take while another program holds the settings file's lock before it counts
// as hung: far beyond what a step that does not wait for that program takes on a loaded machine (the
// store's quarter of a second and its own work), and well before the other program gives up by
// itself (three minutes), so that a step that waits for that program without end still ends.
inline constexpr std::chrono::seconds kLockStepHangDeadline{60};

// The tries for the settings file's lock that the store makes on any thread while this object
// lives: the step's own, and those of a worker that it leaves the writing to and waits for. A step
// that never waits for another program makes one try at most, the store's bounded one of a lock
// holding: any wait for that program beyond it is a longer or a second try here, however long or
// short it took on the clock. A worker that the step does not wait for must be held (kept from
// trying) while this object lives, else its tries count too. Beside them, how long the step has
// taken, for a deadline that only a hang reaches.
class CSettingsLockTries {
public:
    using LockTry = CProfileStoreTestSeam::LockTry;

    explicit CSettingsLockTries(CProfileStore& store = AfxGetProfileStore()) : m_store(store)
    {
        // The store may still call a copy of the notice on another thread after this object is
        // gone: the tries live as long as any copy, and are closed then.
        CProfileStoreTestSeam::SetLockTryNotice(m_store, [pTold = m_pTold](const LockTry& lockTry) {
            const std::lock_guard lock(pTold->mutex);
            if (pTold->bOpen)
                pTold->tries.push_back(lockTry);
        });
    }
    ~CSettingsLockTries()
    {
        CProfileStoreTestSeam::SetLockTryNotice(m_store, {});
        const std::lock_guard lock(m_pTold->mutex);
        m_pTold->bOpen = false;
    }
    CSettingsLockTries(const CSettingsLockTries&) = delete;
    CSettingsLockTries& operator=(const CSettingsLockTries&) = delete;

    std::vector<LockTry> Made() const
    {
        const std::lock_guard lock(m_pTold->mutex);
        return m_pTold->tries;
    }
    // Since this object was made.
    std::chrono::milliseconds Lasted() const
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_started);
    }

private:
    struct Told {
        std::mutex mutex;
        std::vector<LockTry> tries;
        bool bOpen = true;
    };
    CProfileStore& m_store;
    std::shared_ptr<Told> m_pTold = std::make_shared<Told>();
    std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
};

// Tries compare by what they tell; a failed check shows them.
inline bool operator==(const CProfileStoreTestSeam::LockTry& a, const CProfileStoreTestSeam::LockTry& b)
{
    return a.m_wait == b.m_wait && a.m_bHeldByAnother == b.m_bHeldByAnother;
}

inline void PrintTo(const CProfileStoreTestSeam::LockTry& lockTry, std::ostream* pOut)
{
    *pOut << "{wait " << lockTry.m_wait.count() << " ms, " << (lockTry.m_bHeldByAnother ? "held by another" : "got it")
          << "}";
}
