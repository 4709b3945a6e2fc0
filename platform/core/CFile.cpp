/*
 * Owns one POSIX descriptor, held in m_hFile from a successful Open until Close or Abort sets it
 * back to hFileNull. Read, Write, Seek and the length calls pass the descriptor on without testing
 * it, so Open must have succeeded first. Their failures go through ThrowLastError, which turns
 * errno into a heap-made CFileException carrying the file name; the catcher releases it.
 */
#include "platform/core/CFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {

[[noreturn]] void ThrowErrno(int err, LPCTSTR fileName)
{
    throw new CFileException(CFileException::OsErrorToException(err), err, fileName);
}

} // namespace

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags)
{
    // The record lives on the stack, so its fields are copied into a heap exception that the
    // catcher can Delete.
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        throw new CFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    // Abort is used because Close can throw, which a destructor must not do.
    if (IsOpen())
        Abort();
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    if (IsOpen())
        Abort();
    m_strFileName = lpszFileName;
    int flags = O_CLOEXEC;
    // modeRead is 0 and cannot be tested as a bit, so the low two bits are compared as a number.
    // For example, modeCreate | modeWrite is 0x1001, whose low bits give 1: write only, created
    // and truncated.
    const bool bReadOnly = (nOpenFlags & 3) == modeRead;
    switch (nOpenFlags & 3) {
    case modeRead: flags |= O_RDONLY | O_NONBLOCK; break; // a FIFO without a writer never holds the open
    case modeWrite: flags |= O_WRONLY; break;
    default: flags |= O_RDWR; break;
    }
    if (nOpenFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(nOpenFlags & modeNoTruncate))
            flags |= O_TRUNC;
    }
    const int fd = lpszFileName && *lpszFileName ? ::open(lpszFileName, flags, 0666) : -1;
    if (fd < 0) {
        // A null or empty name never reaches open, so errno would be left over from some earlier
        // call; ENOENT is reported instead.
        const int err = lpszFileName && *lpszFileName ? errno : ENOENT;
        if (pError) {
            pError->m_cause = CFileException::OsErrorToException(err);
            pError->m_lOsError = err;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    // A file to read must be a regular one: a folder, FIFO or device is refused, never waited on.
    struct stat st {};
    // The check uses the open descriptor rather than the path, so it judges the very file that
    // would be read. m_hFile is not yet set, so a refusal leaves the object closed.
    if (::fstat(fd, &st) == 0 && (S_ISDIR(st.st_mode) || (bReadOnly && !S_ISREG(st.st_mode)))) {
        ::close(fd);
        if (pError) {
            pError->m_cause = CFileException::accessDenied;
            pError->m_lOsError = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    // Non-blocking mode was wanted only for the open itself, so it is cleared before the first
    // read.
    if (bReadOnly)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    m_hFile = fd;
    return TRUE;
}

void CFile::Close()
{
    if (!IsOpen())
        return;
    const int result = ::close(m_hFile);
    // The handle is forgotten before the result is checked; otherwise a throw would leave the
    // destructor to close the same descriptor number again.
    m_hFile = hFileNull;
    if (result != 0)
        ThrowLastError();
}

void CFile::Abort()
{
    if (IsOpen())
        ::close(m_hFile);
    m_hFile = hFileNull;
}

// Must directly follow the failed call, since any library call in between may change errno.
void CFile::ThrowLastError() const { ThrowErrno(errno, m_strFileName); }

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return 0;
    auto* p = static_cast<char*>(lpBuf);
    UINT total = 0;
    while (total < nCount) {
        // One read may deliver less than asked: for 100 bytes it may give 60, and the next pass
        // asks for the other 40. An interrupted call is repeated at the same offset.
        const ssize_t n = ::read(m_hFile, p + total, nCount - total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowLastError();
        }
        if (n == 0)
            break;
        total += static_cast<UINT>(n);
    }
    return total;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    const auto* p = static_cast<const char*>(lpBuf);
    UINT total = 0;
    while (total < nCount) {
        const ssize_t n = ::write(m_hFile, p + total, nCount - total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowLastError();
        }
        total += static_cast<UINT>(n);
    }
}

LONG CFile::Seek(LONG lOff, UINT nFrom)
{
    // Any value other than begin or current seeks from the end.
    const int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : SEEK_END;
    const off_t pos = ::lseek(m_hFile, lOff, whence);
    if (pos < 0)
        ThrowLastError();
    return static_cast<LONG>(pos);
}

DWORD CFile::GetPosition() const
{
    const off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
    if (pos < 0)
        ThrowLastError();
    return static_cast<DWORD>(pos);
}

DWORD CFile::GetLength() const
{
    struct stat st {};
    if (::fstat(m_hFile, &st) != 0)
        ThrowLastError();
    return static_cast<DWORD>(st.st_size);
}

void CFile::SetLength(DWORD dwNewLen)
{
    if (::ftruncate(m_hFile, static_cast<off_t>(dwNewLen)) != 0)
        ThrowLastError();
}

void CFile::Flush()
{
    // EINVAL is ignored because fsync reports it for descriptors that do not support syncing.
    if (IsOpen() && ::fsync(m_hFile) != 0 && errno != EINVAL)
        ThrowLastError();
}

CString CFile::GetFileName() const
{
    const int slash = m_strFileName.ReverseFind('/');
    // For "/a/b.wav" the last slash is at 2, so the name starts at 3: "b.wav".
    return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName)
{
    if (std::rename(lpszOldName, lpszNewName) != 0)
        ThrowErrno(errno, lpszOldName);
}

void CFile::Remove(LPCTSTR lpszFileName)
{
    if (std::remove(lpszFileName) != 0)
        ThrowErrno(errno, lpszFileName);
}
