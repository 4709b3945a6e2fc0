#include "platform/keychain/CKeychainSecretStore.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>

// The real desktop keychain, run only inside a session with a secret service started for the test
// (tests/platform/keychain/run_with_secret_service.sh sets KP_SECRET_SERVICE_TEST).
TEST(CKeychainSecretStore, RoundTripsThroughARealSecretService)
{
    if (!std::getenv("KP_SECRET_SERVICE_TEST"))
        GTEST_SKIP() << "no secret service started for this run";
    int argc = 1;
    char name[] = "test_platform_keychain";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    CKeychainSecretStore store(10000);
    CString secret;
    ASSERT_TRUE(store.WriteSecret("Settings/test", "sealed-value"));
    ASSERT_TRUE(store.ReadSecret("Settings/test", secret));
    EXPECT_EQ(secret, "sealed-value");
    EXPECT_TRUE(store.DeleteSecret("Settings/test"));
    EXPECT_FALSE(store.ReadSecret("Settings/test", secret));
    EXPECT_TRUE(store.DeleteSecret("Settings/test")); // nothing left is no failure
}
