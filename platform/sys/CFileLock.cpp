#include "platform/sys/CFileLock.h"

#include "platform/sys/DataPaths.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

CFileLock::CFileLock(const std::string& strFilePath)
{
    const std::size_t slash = strFilePath.rfind('/');
    if (slash != std::string::npos && slash > 0)
        CreateFolders(strFilePath.substr(0, slash).c_str());
    const int fd = ::open(LockPath(strFilePath).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    int result;
    while ((result = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (result != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

CFileLock::~CFileLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the only descriptor releases the lock
}
