#pragma once

/// The framework's exception family. As in the framework, exceptions are thrown as pointers made
/// with new (`throw new CFileException(...)`), caught as `CException*` and released with Delete().
/// Each carries a message text, read with GetErrorMessage.

#include "platform/core/CObject.h"
#include "platform/core/CString.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}

    /// Copies the message, cut to nMaxError - 1 bytes, into the buffer; FALSE when there is none.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
    /// The message as text.
    virtual CString GetErrorText() const { return CString(); }
    /// Frees a heap-made exception.
    void Delete();

    BOOL m_bAutoDelete;

protected:
    static BOOL CopyMessage(const CString& text, LPTSTR lpszError, UINT nMaxError);
};

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    CString GetErrorText() const override { return "Out of memory."; }
};

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr)
        : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName)
    {}

    /// The cause for an errno value.
    static int OsErrorToException(LONG lOsError);

    CString GetErrorText() const override;

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;
};
