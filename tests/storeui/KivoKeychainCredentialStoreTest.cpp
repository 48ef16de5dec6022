// The desktop credential store; runs only where a secret service answers.
#include "KivoKeychainCredentialStore.h"

#include <gtest/gtest.h>

TEST(KeychainCredentialStoreTest, RoundTripWhereASecretServiceAnswers)
{
    KivoKeychainCredentialStore store;
    if (!store.isAvailable())
        GTEST_SKIP() << "no secret service on this machine";
    const QString email = QStringLiteral("kivo-test@example.org");
    ASSERT_TRUE(store.setPassword(email, QStringLiteral("pass word")));
    EXPECT_EQ(store.password(email), QStringLiteral("pass word"));
    store.removePassword(email);
    EXPECT_TRUE(store.password(email).isEmpty());
}
