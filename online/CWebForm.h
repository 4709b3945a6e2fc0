#pragma once

/// A form post to the maker's server: named fields, the modus field that selects the server's
/// operation, the host and the reply; it can add the stored login, and keep a reply enciphered in
/// a file. Values (and the modus) go out percent-encoded outside letters, digits and "@._-".

#include "platform/keychain/ISecretStore.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/core/CStringArray.h"

class CWebForm : public CObject {
public:
    /// The host is the maker's server (setting "Setup"/"ServerHost"); the secret store defaults to
    /// the process's.
    explicit CWebForm(ISecretStore* pSecrets = nullptr);

    void AddField(CString strName, CString strValue);
    void SetModus(CString strValue) { m_strModus = strValue; }
    void SetResponse(CString strText) { m_strResponse = strText; }
    CString GetResponse() const { return m_strResponse; }

    /// Posts "&modus=<modus>" and "&<name>=<value>" for each field in order to the path; the reply
    /// body (empty after a failure) becomes the response text.
    void Post(CString strPath);
    /// Adds "user" (the stored e-mail in lower case) and "bc3f8f3d" (the lower-case MD5 of the
    /// stored password); FALSE, adding nothing, when no login is stored.
    BOOL AddLogin();
    void SaveLogin(CString strEmail, CString strPassword);
    /// TRUE when no usable login is stored.
    BOOL HasNoLogin();
    /// Writes the response enciphered (data key, CFB from the zero block) into the file: at least
    /// 2048 bytes, a multiple of 8, the text and a zero byte. A bare file name lands in the per-user
    /// data folder; the file is replaced through a temporary file. Failures are passed over.
    void SaveResponse(CString strFileName);
    /// Reads such a file back into the response when it holds more than 1000 bytes and a whole
    /// number of 8-byte blocks; otherwise the response stays as it was.
    void LoadFile(CString strFileName);

    CStringArray m_astrNames;
    CStringArray m_astrValues;
    CString m_strHost;
    CString m_strModus;
    CString m_strResponse;

private:
    ISecretStore* m_pSecrets;
};
