/*
 * Carries out Windows-style file calls on a POSIX descriptor. Open keeps a descriptor only for a
 * regular file whose size fits 32 bits, and Read and Write repeat short transfers until the whole
 * count is done. A handle of -1 means closed, and the operations test for it first.
 */
#include "music/WFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

WFile::~WFile()
{
    if (m_nHandle >= 0)
        Close();
}

int WFile::Open(const char* pszName, DWORD dwAccess, DWORD /*dwShareMode*/, DWORD dwCreationDisposition)
{
    // An object that already holds a file refuses a second Open and keeps the first.
    if (m_nHandle >= 0 || !pszName)
        return 0;
    int flags = O_CLOEXEC;
    const bool bRead = dwAccess & kGenericRead;
    const bool bWrite = dwAccess & kGenericWrite;
    // Without either access flag the file is opened for reading.
    flags |= bRead && bWrite ? O_RDWR : bWrite ? O_WRONLY : O_RDONLY;
    switch (dwCreationDisposition) {
    case kCreateNew: flags |= O_CREAT | O_EXCL; break;
    case kCreateAlways: flags |= O_CREAT | O_TRUNC; break;
    case kOpenExisting: break;
    case kOpenAlways: flags |= O_CREAT; break;
    case kTruncateExisting: flags |= O_TRUNC; break;
    default: return 0;
    }
    // Opened without waiting (a FIFO without a writer would hold the open for ever); only a regular
    // file is kept, and it blocks again.
    const int fd = ::open(pszName, flags | O_NONBLOCK, 0644);
    if (fd < 0)
        return 0;
    struct stat st {};
    // The check uses the open descriptor, not the name, so it describes the very file that is
    // kept.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 0xFFFFFFFFLL) {
        ::close(fd);
        return 0;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_nHandle = fd;
    // Later writes do not update this size.
    m_nSize = static_cast<DWORD>(st.st_size);
    return 1;
}

int WFile::Close()
{
    if (m_nHandle < 0)
        return 0;
    const int result = ::close(m_nHandle);
    // Cleared even when close reports an error: the descriptor may already be released, and
    // closing it again could hit another file.
    m_nHandle = -1;
    return result == 0 ? 1 : 0;
}

int WFile::Read(void* pBuffer, DWORD nBytes, DWORD* pnRead)
{
    if (pnRead)
        *pnRead = 0;
    if (m_nHandle < 0 || (!pBuffer && nBytes > 0))
        return 0;
    DWORD nTotal = 0;
    while (nTotal < nBytes) {
        const ssize_t n = ::read(m_nHandle, static_cast<char*>(pBuffer) + nTotal, nBytes - nTotal);
        if (n < 0 && errno == EINTR)
            continue;
        // After an error the count stays 0, although earlier rounds may have filled part of the
        // buffer and moved the position.
        if (n < 0)
            return 0;
        // End of file is a success with a smaller count: asking for 100 bytes with 30 left gives
        // 30, and the next call gives 0.
        if (n == 0)
            break;
        nTotal += static_cast<DWORD>(n);
    }
    if (pnRead)
        *pnRead = nTotal;
    return 1;
}

int WFile::Write(const void* pBuffer, DWORD nBytes, DWORD* pnWritten)
{
    if (pnWritten)
        *pnWritten = 0;
    if (m_nHandle < 0 || (!pBuffer && nBytes > 0))
        return 0;
    DWORD nTotal = 0;
    while (nTotal < nBytes) {
        const ssize_t n = ::write(m_nHandle, static_cast<const char*>(pBuffer) + nTotal, nBytes - nTotal);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes counts as failure; otherwise the loop could spin without progress.
        if (n <= 0)
            return 0;
        nTotal += static_cast<DWORD>(n);
    }
    if (pnWritten)
        *pnWritten = nTotal;
    return 1;
}

int WFile::Seek(LONG nDistance, DWORD dwMethod)
{
    // Ordered to match kFileBegin, kFileCurrent and kFileEnd, which index it directly.
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (m_nHandle < 0 || dwMethod > kFileEnd)
        return 0;
    return ::lseek(m_nHandle, nDistance, kWhence[dwMethod]) < 0 ? 0 : 1;
}
