#pragma once

/// The desktop's secret store as the credential store sees it: named secrets that are read,
/// written and removed. The process uses the desktop keychain (CKeychainSecretStore) unless a test
/// installs another. A store that does not answer reads as empty and refuses writes, so no secret
/// is ever kept anywhere else.

#include "platform/core/CString.h"

class ISecretStore {
public:
    virtual ~ISecretStore() = default;
    /// TRUE and the secret when one is stored under the name; FALSE when none is or no store answers.
    virtual bool ReadSecret(const CString& strName, CString& strSecret) = 0;
    /// TRUE when the secret was stored.
    virtual bool WriteSecret(const CString& strName, const CString& strSecret) = 0;
    /// Removes the secret if there is one; TRUE when none is left.
    virtual bool DeleteSecret(const CString& strName) = 0;
};

/// The secret store in use: the one installed with SetSecretStore, else the desktop keychain.
ISecretStore& GetSecretStore();
/// Installs a store for the whole process (tests); nullptr goes back to the desktop keychain. The
/// caller keeps the store alive while it is installed.
void SetSecretStore(ISecretStore* pStore);
