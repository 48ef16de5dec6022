#pragma once
// The line codec of a job package's "lcd.gcode": every command text becomes one RSA block made
// with the private key of the job key pair (PKCS#1 v1.5 type-1 padding, which is deterministic),
// written as one line of standard Base64; the printer, holding the public key, reads it back.
//
// The keys are never built in: they are read from PEM files named by settings (group "Slice",
// keys "JobPrivateKeyFile" and "JobPublicKeyFile"), parsed once per job and held only as parsed
// keys; the PEM bytes are wiped after parsing and nothing about a key is logged. A codec without
// the needed key encodes and decodes nothing (empty results).
#include <QByteArray>
#include <QString>

typedef struct evp_pkey_st EVP_PKEY;

class KivoRSATools
{
public:
    // The only key size the package format knows: the printers read 64-byte blocks.
    static constexpr int kKeyBits = 512;
    // The largest command text in UTF-8 bytes for that key (64 − 11).
    static constexpr int kMaxLineBytes = 53;

    KivoRSATools() = default;
    ~KivoRSATools();
    KivoRSATools(const KivoRSATools&) = delete;
    KivoRSATools& operator=(const KivoRSATools&) = delete;

    // The key files the settings name; empty when not configured.
    static QString configuredPrivateKeyFile();
    static QString configuredPublicKeyFile();

    // Parse a PEM key (PKCS#8 or traditional RSA private key; SubjectPublicKeyInfo public key).
    // `pem` is wiped before returning. False, with a reason in `error`, when it is not such a key
    // or not of kKeyBits bits (the reason then names the setting of that key).
    bool loadPrivateKeyPem(QByteArray& pem, QString* error = nullptr);
    bool loadPublicKeyPem(QByteArray& pem, QString* error = nullptr);
    // Read the key file at `path`; false with a reason naming the file (never its content).
    bool loadPrivateKeyFile(const QString& path, QString* error = nullptr);
    bool loadPublicKeyFile(const QString& path, QString* error = nullptr);

    bool hasPrivateKey() const { return m_private != nullptr; }
    bool hasPublicKey() const { return m_public != nullptr; }

    // The Base64 text of the block that carries `line` (its UTF-8 bytes); empty when the text is
    // longer than kMaxLineBytes bytes, when no private key is loaded or on any RSA error.
    QString rsa_pri_encrypt_base64(const QString& line) const;
    // The command text a line of "lcd.gcode" carries (a trailing line feed or carriage return is
    // allowed), up to its first NUL; empty when the line does not decode with the public key.
    QString rsa_pub_decrypt_base64(const QString& line) const;

private:
    enum class KeyLoad
    {
        Loaded,
        NotAKey,
        WrongSize,
    };
    static KeyLoad loadKey(EVP_PKEY*& slot, QByteArray& pem, bool privateKey, QString* error);

    EVP_PKEY* m_private = nullptr;
    EVP_PKEY* m_public = nullptr;
};
