#include "platform/keychain/CKeychainSecretStore.h"

#include <gtest/gtest.h>

// Without a Qt application object there is no event loop for the keychain: the store does not
// answer, so nothing is kept and nothing falls back to a file.
TEST(CKeychainSecretStore, WithoutAnApplicationNothingIsKept)
{
    CKeychainSecretStore store(200);
    CString secret = "unchanged";
    EXPECT_FALSE(store.WriteSecret("Settings/test", "value"));
    EXPECT_FALSE(store.ReadSecret("Settings/test", secret));
    EXPECT_EQ(secret, "unchanged");
}
