#pragma once

/// The credential store: the login of the user's account on the maker's location service and the
/// sign-up profile, in profile section "Settings", each value sealed (cut or padded to 40 bytes,
/// Blowfish CFB from the zero block, 80 upper-case hex characters). The passwords are bound to the
/// computer: the network adapter's address text is sealed in front of them, and a password only
/// reads back on a computer that reports the same address (an empty text when no adapter
/// qualifies). The sealed passwords ("var11", "var4") are kept in the desktop's secret store, never
/// in the settings file; where no secret store answers, no password is kept and the login reads
/// as missing. Key string 1 is the data key (crypto/DataKey.h), key string 2 the setting
/// "Setup"/"SecondKey". Nothing here logs a password or a digest.

#include "platform/keychain/ISecretStore.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"

class CSettingsStore : public CObject {
public:
    /// The secret store and adapter folder default to the process's (tests pass their own).
    explicit CSettingsStore(ISecretStore* pSecrets = nullptr, const char* pszSysClassNet = "/sys/class/net");

    /// Replaces both arguments only when a valid login is stored (callers pass "NOEMAIL", "NOPASS").
    void LoadLogin(CString& strEmail, CString& strPassword);
    /// Stores the e-mail in the settings and the bound password in the secret store; FALSE when
    /// the secret store did not keep the password (the login then reads as missing).
    bool SaveLogin(CString strEmail, CString strPassword);
    /// Replaces all six only when a valid profile is stored.
    void LoadProfile(CString& strFirstName, CString& strLastName, CString& strEmail, CString& strCountry,
                     CString& strCity, CString& strPassword);
    void SaveProfile(CString strFirstName, CString strLastName, CString strEmail, CString strCountry, CString strCity,
                     CString strPassword);
    /// The MD5 digest of the text's bytes as 32 upper-case hex characters.
    static CString Md5Hex(CString strText);

    /// The adapter address text the passwords are bound to ("" when no adapter qualifies).
    CString GetAddressText();

private:
    bool ReadBound(const char* pszEntry, const CString& strKey, CString& strPassword);
    bool WriteBound(const char* pszEntry, const CString& strKey, const CString& strPassword);
    static CString Seal(const CString& strText, const CString& strKey);
    static CString Unseal(const CString& strHex, const CString& strKey, int nBytes);
    CString ReadSealed(const char* pszEntry, const CString& strKey);
    void WriteSealed(const char* pszEntry, const CString& strText, const CString& strKey);

    ISecretStore& m_Secrets;
    const char* m_pszSysClassNet;
};
