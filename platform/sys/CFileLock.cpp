#include "platform/sys/CFileLock.h"

#include "platform/sys/DataPaths.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// flock belongs to an open file, so two threads of one process that each open the lock file shut
// each other out exactly as two programs would, and a busy writer thread could starve another
// into a time-out. The process's threads therefore take turns on each lock file here first, keyed
// by the lock file's identity (two spellings of one path are one file).
class CLockTurns {
public:
    void Take(dev_t device, ino_t inode)
    {
        std::unique_lock lock(m_mutex);
        m_freed.wait(lock, [&] { return !m_held.contains({device, inode}); });
        m_held.insert({device, inode});
    }
    void Give(dev_t device, ino_t inode)
    {
        {
            std::lock_guard lock(m_mutex);
            m_held.erase({device, inode});
        }
        m_freed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_freed;
    std::set<std::pair<dev_t, ino_t>> m_held;
};

// Never destroyed: a lock may still be given back while the program's static objects go.
CLockTurns& Turns()
{
    static CLockTurns* turns = new CLockTurns;
    return *turns;
}

} // namespace

CFileLock::CFileLock(const std::string& strFilePath, std::chrono::milliseconds wait)
{
    const std::size_t slash = strFilePath.rfind('/');
    if (slash != std::string::npos && slash > 0)
        CreateFolders(strFilePath.substr(0, slash).c_str());
    const int fd = ::open(LockPath(strFilePath).c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return;
    }
    m_device = st.st_dev;
    m_inode = st.st_ino;
    Turns().Take(m_device, m_inode);
    m_bTurnHeld = true;
    // flock has no time limit of its own: poll until the deadline, often enough to catch the short
    // gaps between the writes of a program that writes many times in a row.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            m_bTimedOut = errno == EWOULDBLOCK;
            break;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(2));
    }
    ::close(fd);
    Turns().Give(m_device, m_inode);
    m_bTurnHeld = false;
}

CFileLock::~CFileLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the only descriptor releases the lock
    if (m_bTurnHeld)
        Turns().Give(m_device, m_inode);
}
