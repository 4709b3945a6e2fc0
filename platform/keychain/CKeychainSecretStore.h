#pragma once

/// The desktop keychain (Secret Service or KWallet) through QtKeychain, under the service name
/// "KovraPlanetarium". Each call runs one keychain job and waits for it in a local event loop, at
/// most the time-out given (5 s by default). Without a Qt application object, without a keychain
/// service, or after a time-out the store does not answer: reads give nothing and writes fail. It
/// never falls back to a plain file.

#include "platform/keychain/ISecretStore.h"

class CKeychainSecretStore : public ISecretStore {
public:
    explicit CKeychainSecretStore(int nTimeoutMs = 5000) : m_nTimeoutMs(nTimeoutMs) {}

    bool ReadSecret(const CString& strName, CString& strSecret) override;
    bool WriteSecret(const CString& strName, const CString& strSecret) override;
    bool DeleteSecret(const CString& strName) override;

private:
    int m_nTimeoutMs;
};
