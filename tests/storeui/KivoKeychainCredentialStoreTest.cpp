// The desktop credential store through its real back end: a round trip where a secret service
// answers, and where none does (as on CI), a refused write that leaves nothing behind.
#include "KivoKeychainCredentialStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Files under the folder that hold the text.
QStringList filesHolding(const QString& folder, const QByteArray& text)
{
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.size() > 16 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
            continue;
        if (file.readAll().contains(text))
            found << file.fileName();
    }
    return found;
}

} // namespace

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

// Without a secret service the password has nowhere safe to go: the write is refused and no
// plain-text copy appears anywhere under the (test's) home folder.
TEST(KeychainCredentialStoreTest, WithoutASecretServiceTheWriteIsRefusedAndNothingLandsUnderHome)
{
    KivoKeychainCredentialStore store;
    if (store.isAvailable())
        GTEST_SKIP() << "a secret service answers here: the round trip covers this machine";
    const QString email = QStringLiteral("kivo-test@example.org");
    const QString secret = QStringLiteral("kivo-probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    EXPECT_FALSE(store.setPassword(email, secret));
    EXPECT_TRUE(store.password(email).isEmpty());
    QSettings().sync();
    EXPECT_EQ(filesHolding(QDir::homePath(), secret.toUtf8()), QStringList())
        << "under " << QDir::homePath().toStdString();
    EXPECT_EQ(filesHolding(QDir::homePath(), secret.toUtf8().toBase64()), QStringList());
}
