/*
 * Loads RSA keys from PEM data and uses them to turn a command text into a Base64 line and back.
 * The file loaders read the bytes and pass them to loadKey, as the PEM loaders do directly, so
 * type and size are checked in one place. A key slot is therefore either null or holds a key of
 * kKeyBits bits, and the two codec methods rely on that. They report each failure as an empty
 * string, so a caller cannot tell a missing key from a bad line.
 */
#include "KivoRSATools.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <memory>

namespace {

// Lets unique_ptr release the context on each early return of the codec methods.
struct PkeyCtxFree
{
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree>;

void wipe(QByteArray& bytes)
{
    // OPENSSL_cleanse is used because a compiler may drop a plain memset on memory that is not
    // read again. data() detaches a shared array, so the caller should hold the only reference to
    // the bytes.
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
    bytes.clear();
}

EVP_PKEY* readPem(QByteArray& pem, bool privateKey)
{
    // The BIO reads straight from pem's memory without copying it, so pem may be wiped only after
    // parsing is done and the BIO is freed.
    BIO* bio = BIO_new_mem_buf(pem.constData(), pem.size());
    EVP_PKEY* key = nullptr;
    if (bio) {
        key = privateKey ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr)
                         : PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
        BIO_free_all(bio);
    }
    wipe(pem);
    // A PEM file may hold another kind of key, such as an elliptic curve key, which parses well
    // but cannot be used here.
    if (key && EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
        EVP_PKEY_free(key);
        key = nullptr;
    }
    return key;
}

QString settingValue(const char* key)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("Slice"));
    // A missing setting gives an empty string, which readKeyFile treats as an unreadable file.
    return settings.value(QLatin1String(key)).toString();
}

bool readKeyFile(const QString& path, QByteArray& bytes, QString* error)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QCoreApplication::translate("KivoRSATools", "The job key file %1 cannot be read.").arg(path);
        return false;
    }
    bytes = file.readAll();
    return true;
}

} // namespace

KivoRSATools::~KivoRSATools()
{
    // EVP_PKEY_free accepts null, so slots that were never filled need no test.
    EVP_PKEY_free(m_private);
    EVP_PKEY_free(m_public);
}

QString KivoRSATools::configuredPrivateKeyFile()
{
    return settingValue("JobPrivateKeyFile");
}

QString KivoRSATools::configuredPublicKeyFile()
{
    return settingValue("JobPublicKeyFile");
}

KivoRSATools::KeyLoad KivoRSATools::loadKey(EVP_PKEY*& slot, QByteArray& pem, bool privateKey, QString* error)
{
    // The old key goes first, so a failed load leaves the slot empty rather than keeping the
    // previous key.
    EVP_PKEY_free(slot);
    slot = readPem(pem, privateKey);
    if (!slot) {
        if (error)
            *error = privateKey
                ? QCoreApplication::translate("KivoRSATools", "The job key is not an RSA private key in PEM form.")
                : QCoreApplication::translate("KivoRSATools", "The job key is not an RSA public key in PEM form.");
        return KeyLoad::NotAKey;
    }
    // The printers read lines of one 64-byte block (88 Base64 characters); a longer key writes
    // lines they cannot read, so the job would be reported written but never print.
    const int bits = EVP_PKEY_get_bits(slot);
    // The size must match exactly. A 1024-bit key, for example, would make 128-byte blocks and
    // lines of 172 characters.
    if (bits == kKeyBits)
        return KeyLoad::Loaded;
    EVP_PKEY_free(slot);
    slot = nullptr;
    if (error)
        *error =
            QCoreApplication::translate(
                "KivoRSATools",
                "The job key named by the setting %1 is a %2-bit RSA key; job packages need a %3-bit key.")
                .arg(privateKey ? QStringLiteral("Slice/JobPrivateKeyFile") : QStringLiteral("Slice/JobPublicKeyFile"))
                .arg(bits)
                .arg(kKeyBits);
    return KeyLoad::WrongSize;
}

bool KivoRSATools::loadPrivateKeyPem(QByteArray& pem, QString* error)
{
    return loadKey(m_private, pem, true, error) == KeyLoad::Loaded;
}

bool KivoRSATools::loadPublicKeyPem(QByteArray& pem, QString* error)
{
    return loadKey(m_public, pem, false, error) == KeyLoad::Loaded;
}

bool KivoRSATools::loadPrivateKeyFile(const QString& path, QString* error)
{
    QByteArray pem;
    if (!readKeyFile(path, pem, error))
        return false;
    QString reason;
    const KeyLoad result = loadKey(m_private, pem, true, &reason);
    if (result == KeyLoad::Loaded)
        return true;
    // The wrong-size reason already names the setting and is passed on; the general "not a key"
    // text is replaced by one that names the file.
    if (error)
        *error = result == KeyLoad::WrongSize
            ? reason
            : QCoreApplication::translate("KivoRSATools", "The job key file %1 holds no RSA private key.").arg(path);
    return false;
}

bool KivoRSATools::loadPublicKeyFile(const QString& path, QString* error)
{
    QByteArray pem;
    if (!readKeyFile(path, pem, error))
        return false;
    QString reason;
    const KeyLoad result = loadKey(m_public, pem, false, &reason);
    if (result == KeyLoad::Loaded)
        return true;
    if (error)
        *error = result == KeyLoad::WrongSize
            ? reason
            : QCoreApplication::translate("KivoRSATools", "The job key file %1 holds no RSA public key.").arg(path);
    return false;
}

QString KivoRSATools::rsa_pri_encrypt_base64(const QString& line) const
{
    if (!m_private)
        return QString();
    const QByteArray text = line.toUtf8();
    const int blockSize = EVP_PKEY_get_size(m_private);
    // The length is counted in UTF-8 bytes, not characters, because the padding takes 11 bytes of
    // the block: 64 - 11 = 53.
    if (text.size() > kMaxLineBytes || text.size() > blockSize - RSA_PKCS1_PADDING_SIZE)
        return QString();
    // A raw PKCS#1 type-1 block without a digest: what RSA_private_encrypt made, through EVP.
    PkeyCtx ctx(EVP_PKEY_CTX_new(m_private, nullptr));
    if (!ctx || EVP_PKEY_sign_init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
        return QString();
    QByteArray block(blockSize, '\0');
    size_t length = static_cast<size_t>(block.size());
    // No digest is set on the context, so the text itself is padded and signed and can be
    // recovered later. length goes in as the buffer's capacity and comes back as the bytes
    // written. "M106 S0;" has 8 bytes and still fills a 64-byte block.
    if (EVP_PKEY_sign(ctx.get(), reinterpret_cast<unsigned char*>(block.data()), &length,
                      reinterpret_cast<const unsigned char*>(text.constData()), static_cast<size_t>(text.size()))
        <= 0)
        return QString();
    block.truncate(static_cast<int>(length));
    return QString::fromLatin1(block.toBase64());
}

QString KivoRSATools::rsa_pub_decrypt_base64(const QString& line) const
{
    if (!m_public)
        return QString();
    // Characters outside the alphabet (line ends) are skipped by the decoder.
    const QByteArray block = QByteArray::fromBase64(line.toUtf8());
    // Text that is not a job line usually decodes to another number of bytes and is dropped here,
    // before any RSA work.
    if (block.size() != EVP_PKEY_get_size(m_public))
        return QString();
    PkeyCtx ctx(EVP_PKEY_CTX_new(m_public, nullptr));
    if (!ctx || EVP_PKEY_verify_recover_init(ctx.get()) <= 0
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
        return QString();
    QByteArray text(block.size(), '\0');
    size_t length = static_cast<size_t>(text.size());
    // The counterpart of EVP_PKEY_sign: it applies the public key, checks and removes the padding,
    // and returns the original text. length then holds the text's size, which is smaller than the
    // block, so the buffer is cut to it.
    if (EVP_PKEY_verify_recover(ctx.get(), reinterpret_cast<unsigned char*>(text.data()), &length,
                                reinterpret_cast<const unsigned char*>(block.constData()),
                                static_cast<size_t>(block.size()))
        <= 0)
        return QString();
    text.truncate(static_cast<int>(length));
    const int nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    return QString::fromUtf8(text);
}
