#pragma once
// A fresh 512-bit job key pair for the package tests: PEM files in a temporary folder, named by
// the settings the writer and the reader read (the test main isolates the settings store).
#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace KivoJobTest {

struct KeyPair
{
    QByteArray privatePem; // PKCS#8
    QByteArray publicPem;  // SubjectPublicKeyInfo
};

inline QByteArray bioText(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    QByteArray text(data, static_cast<int>(size));
    BIO_free_all(bio);
    return text;
}

// 512 bits is the package format's key; other sizes are for the refusals.
inline KeyPair generateKeyPair(unsigned int bits = 512)
{
    KeyPair pair;
    EVP_PKEY* key = EVP_RSA_gen(bits);
    if (!key)
        return pair;
    BIO* priv = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(priv, key, nullptr, nullptr, 0, nullptr, nullptr);
    pair.privatePem = bioText(priv);
    BIO* pub = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(pub, key);
    pair.publicPem = bioText(pub);
    EVP_PKEY_free(key);
    return pair;
}

// Writes a pair into `dir` and points the settings at it; returns the pair.
inline KeyPair installKeyPair(const QTemporaryDir& dir, unsigned int bits = 512)
{
    const KeyPair pair = generateKeyPair(bits);
    const QString privatePath = dir.filePath(QStringLiteral("job-private.pem"));
    const QString publicPath = dir.filePath(QStringLiteral("job-public.pem"));
    QFile priv(privatePath);
    if (priv.open(QIODevice::WriteOnly))
        priv.write(pair.privatePem);
    priv.close();
    QFile pub(publicPath);
    if (pub.open(QIODevice::WriteOnly))
        pub.write(pair.publicPem);
    pub.close();
    QSettings settings;
    settings.setValue(QStringLiteral("Slice/JobPrivateKeyFile"), privatePath);
    settings.setValue(QStringLiteral("Slice/JobPublicKeyFile"), publicPath);
    return pair;
}

inline void removeKeySettings()
{
    QSettings settings;
    settings.remove(QStringLiteral("Slice/JobPrivateKeyFile"));
    settings.remove(QStringLiteral("Slice/JobPublicKeyFile"));
}

} // namespace KivoJobTest
