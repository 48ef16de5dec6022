// The G-code line codec with a fresh key pair: round trips, the block and line sizes, the 53-byte
// limit, and lines that must not decode.
#include "KivoJobKeyFixture.h"
#include "KivoRSATools.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

class RSATools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pair = KivoJobTest::generateKeyPair();
        ASSERT_FALSE(pair.privatePem.isEmpty());
        QByteArray priv = pair.privatePem;
        QByteArray pub = pair.publicPem;
        ASSERT_TRUE(codec.loadPrivateKeyPem(priv));
        ASSERT_TRUE(codec.loadPublicKeyPem(pub));
        EXPECT_TRUE(priv.isEmpty() && pub.isEmpty()) << "the PEM bytes are wiped after parsing";
    }

    KivoJobTest::KeyPair pair;
    KivoRSATools codec;
};

TEST_F(RSATools, LinesRoundTripAndAreDeterministic)
{
    const QString line = codec.rsa_pri_encrypt_base64(QStringLiteral("G4 P2000;"));
    EXPECT_EQ(line.size(), 88) << "one 64-byte block in Base64";
    EXPECT_EQ(codec.rsa_pub_decrypt_base64(line), QStringLiteral("G4 P2000;"));
    EXPECT_EQ(codec.rsa_pri_encrypt_base64(QStringLiteral("G4 P2000;")), line) << "type-1 padding is deterministic";
    EXPECT_EQ(codec.rsa_pub_decrypt_base64(line + "\n"), QStringLiteral("G4 P2000;"));
    EXPECT_EQ(codec.rsa_pub_decrypt_base64(line + "\r\n"), QStringLiteral("G4 P2000;"));
}

TEST_F(RSATools, TheLineLimitIs53Utf8Bytes)
{
    const QString fits(53, QLatin1Char('A'));
    const QString line = codec.rsa_pri_encrypt_base64(fits);
    EXPECT_EQ(line.size(), 88);
    EXPECT_EQ(codec.rsa_pub_decrypt_base64(line), fits);
    EXPECT_TRUE(codec.rsa_pri_encrypt_base64(QString(54, QLatin1Char('A'))).isEmpty());
    const QString multiByte = QString(52, QLatin1Char('A')) + QChar(0x00E9); // 53 characters, 54 bytes
    EXPECT_TRUE(codec.rsa_pri_encrypt_base64(multiByte).isEmpty());
    EXPECT_EQ(codec.rsa_pub_decrypt_base64(codec.rsa_pri_encrypt_base64(QStringLiteral("M6054 \"é.png\";"))),
              QStringLiteral("M6054 \"é.png\";"));
}

TEST_F(RSATools, ForeignTruncatedAndEmptyLinesDoNotDecode)
{
    const QString line = codec.rsa_pri_encrypt_base64(QStringLiteral("M106 S0;"));
    KivoJobTest::KeyPair other = KivoJobTest::generateKeyPair();
    KivoRSATools foreign;
    ASSERT_TRUE(foreign.loadPrivateKeyPem(other.privatePem));
    EXPECT_TRUE(codec.rsa_pub_decrypt_base64(foreign.rsa_pri_encrypt_base64(QStringLiteral("M106 S0;"))).isEmpty())
        << "made with another private key";
    EXPECT_TRUE(codec.rsa_pub_decrypt_base64(line.left(40)).isEmpty());
    EXPECT_TRUE(codec.rsa_pub_decrypt_base64(QString()).isEmpty());
    EXPECT_TRUE(codec.rsa_pub_decrypt_base64(QStringLiteral("not base64 at all")).isEmpty());
}

TEST(RSAToolsKeys, MissingOrWrongKeysGiveEmptyResultsAndReasons)
{
    KivoRSATools codec;
    EXPECT_TRUE(codec.rsa_pri_encrypt_base64(QStringLiteral("G21;")).isEmpty()) << "no key loaded";
    EXPECT_TRUE(codec.rsa_pub_decrypt_base64(QStringLiteral("AAAA")).isEmpty());
    QString error;
    EXPECT_FALSE(codec.loadPrivateKeyFile(QStringLiteral("/nonexistent/job.pem"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent/job.pem"))) << error.toStdString();
    QByteArray notAKey("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n");
    EXPECT_FALSE(codec.loadPrivateKeyPem(notAKey, &error));
    KivoJobTest::KeyPair pair = KivoJobTest::generateKeyPair();
    EXPECT_FALSE(codec.loadPrivateKeyPem(pair.publicPem)) << "a public key is no private key";

    QTemporaryDir dir;
    KivoJobTest::installKeyPair(dir);
    EXPECT_TRUE(codec.loadPrivateKeyFile(KivoRSATools::configuredPrivateKeyFile(), &error));
    EXPECT_TRUE(codec.loadPublicKeyFile(KivoRSATools::configuredPublicKeyFile(), &error));
    EXPECT_EQ(codec.rsa_pub_decrypt_base64(codec.rsa_pri_encrypt_base64(QStringLiteral("G21;"))),
              QStringLiteral("G21;"));
    KivoJobTest::removeKeySettings();
}

TEST(RSAToolsKeys, OnlyTheKeySizeThePrintersReadIsTaken)
{
    // A longer key made longer lines (172 or 344 characters) that the printers cannot read.
    for (const unsigned int bits : {1024u, 2048u}) {
        KivoJobTest::KeyPair pair = KivoJobTest::generateKeyPair(bits);
        KivoRSATools codec;
        QString error;
        EXPECT_FALSE(codec.loadPrivateKeyPem(pair.privatePem, &error)) << bits;
        EXPECT_TRUE(error.contains(QStringLiteral("Slice/JobPrivateKeyFile"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::number(bits)) && error.contains(QStringLiteral("512")))
            << error.toStdString();
        EXPECT_TRUE(codec.rsa_pri_encrypt_base64(QStringLiteral("G21;")).isEmpty()) << "nothing is encoded";
        EXPECT_FALSE(codec.loadPublicKeyPem(pair.publicPem, &error)) << bits;
        EXPECT_TRUE(error.contains(QStringLiteral("Slice/JobPublicKeyFile"))) << error.toStdString();
    }
}

} // namespace
