/*
 * Turns exceptions into message text and errno values into file error causes. GetErrorMessage
 * takes its text from the virtual GetErrorText, so a derived class supplies only the wording, and
 * CopyMessage fits it to the caller's buffer. For files, the cause chosen by OsErrorToException
 * later serves as the index into the table of texts.
 */
#include "platform/core/CException.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)

namespace {

// The order must match the cause enum of CFileException, because GetErrorText indexes by m_cause:
// accessDenied is 5 and picks the sixth text.
constexpr std::array<const char*, 15> kFileCauseTexts = {
    "No error occurred.",
    "An unspecified error occurred while accessing %s.",
    "%s was not found.",
    "%s contains an incorrect path.",
    "%s could not be opened because there are too many open files.",
    "Access to %s was denied.",
    "An incorrect file handle was associated with %s.",
    "%s could not be removed because it is the current directory.",
    "%s could not be created because the directory is full.",
    "Seek failed on %s.",
    "A hardware I/O error was reported while accessing %s.",
    "A sharing violation occurred while accessing %s.",
    "A locking violation occurred while accessing %s.",
    "Disk full while accessing %s.",
    "An attempt was made to access %s past its end.",
};

} // namespace

BOOL CException::CopyMessage(const CString& text, LPTSTR lpszError, UINT nMaxError)
{
    if (!lpszError || nMaxError == 0)
        return FALSE;
    // One byte is kept for the terminator: a 20-character text and a buffer of 8 give 7 characters
    // and a zero at index 7. The test above keeps nMaxError - 1 from wrapping.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()), nMaxError - 1);
    std::memcpy(lpszError, static_cast<LPCTSTR>(text), n);
    lpszError[n] = '\0';
    // A shortened message still counts as success; an empty one leaves an empty string and gives
    // FALSE.
    return !text.IsEmpty();
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    return CopyMessage(GetErrorText(), lpszError, nMaxError);
}

void CException::Delete()
{
    // The caller must not touch the object after this, and with m_bAutoDelete FALSE its owner has
    // to release it.
    if (m_bAutoDelete)
        delete this;
}

int CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return accessDenied;
    case EBADF: return invalidFile;
    case ESPIPE:
    case EINVAL: return badSeek;
    case EIO: return hardIO;
    case ETXTBSY:
    case EBUSY: return sharingViolation;
    case ENOSPC:
    case EDQUOT: return diskFull;
    default: return genericException;
    }
}

CString CFileException::GetErrorText() const
{
    // m_cause is a public int that can hold any value, so one outside the table, such as -1 or 99,
    // falls back to the generic text.
    const std::size_t index = m_cause >= 0 && m_cause < static_cast<int>(kFileCauseTexts.size())
                                  ? static_cast<std::size_t>(m_cause)
                                  : static_cast<std::size_t>(genericException);
    CString text;
    text.Format(kFileCauseTexts[index], m_strFileName.IsEmpty() ? CString("an unnamed file") : m_strFileName);
    return text;
}
