// The desktop credential store through its real back end: a round trip where a secret service
// answers, and where none does (as on CI), a refused write that leaves nothing behind.
#include "KivoKeychainCredentialStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QUuid>

#include <cstdio>
#include <cstdlib>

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

// The keychain library picks its back end once per process, from the desktop session. In a KDE 4
// session whose D-Bus session bus cannot be reached it takes the wallet path, the one on which an
// insecure fallback would put the password into a settings file. A fresh process (the threadsafe
// death-test style runs this test alone in a new one) gets that path; there too the write must be
// refused and leave nothing behind.
TEST(KeychainCredentialStoreTest, AWalletSessionWithoutItsBusRefusesTheWriteToo)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto writeWithoutBus = [] {
        qputenv("XDG_CURRENT_DESKTOP", "KDE");
        qputenv("KDE_SESSION_VERSION", "4");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(QDir::homePath()) + "/no-bus");
        const QString secret = QStringLiteral("kivo-probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        const bool written = KivoKeychainCredentialStore().setPassword(QStringLiteral("kivo-test@example.org"), secret);
        QSettings().sync();
        const QStringList found = filesHolding(QDir::homePath(), secret.toUtf8())
            + filesHolding(QDir::homePath(), secret.toUtf8().toBase64());
        std::fprintf(stderr, "written %d, files holding the password: %s\n", written ? 1 : 0,
                     qPrintable(found.join(QStringLiteral(", "))));
        // This process's temporary home goes with it: nothing else would remove it.
        QDir(QDir::homePath()).removeRecursively();
        std::_Exit(!written && found.isEmpty() ? 0 : 1);
    };
    EXPECT_EXIT(writeWithoutBus(), testing::ExitedWithCode(0), "written 0, files holding the password: \n");
}
