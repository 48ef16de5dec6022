// libFuzzer target of the job package reader. The first byte chooses what the rest is:
//   0: G-code text, each line encoded with this run's job key before parsing (lines too long to
//      encode stay raw), so the command parsing sees arbitrary commands;
//   1: the "lcd.gcode" entry as stored, read line by line straight from a device;
//   2: a whole package (ZIP bytes), read through the archive;
//   3: a "task.xml" job description.
// The reader's bounds (line length, line count, records) must hold on every input. The key pair is
// made at start-up and named by settings in a temporary folder; none is kept in the repository.
#include "KivoParseKcode.h"
#include "KivoRSATools.h"
#include "KivoSliceSegmentRules.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void silence(QtMsgType, const QMessageLogContext&, const QString&)
{
}

QByteArray pemOf(EVP_PKEY* key, bool privateKey)
{
    BIO* bio = BIO_new(BIO_s_mem());
    if (privateKey)
        PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    else
        PEM_write_bio_PUBKEY(bio, key);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    QByteArray pem(data, static_cast<int>(size));
    BIO_free_all(bio);
    return pem;
}

struct Harness
{
    QTemporaryDir folder;
    KivoRSATools encoder;
    QString packagePath;
    QString taskPath;
};

Harness* harness = nullptr;

void check(const QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>& layers)
{
    if (layers->size() > KivoSliceSegmentRules::kMaxPlanes)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("HOME", home.path().toLocal8Bit());
    static QCoreApplication app(*argc, *argv);
    QCoreApplication::setOrganizationName(QStringLiteral("KivoFuzz"));
    QCoreApplication::setApplicationName(QStringLiteral("kcode"));
    qInstallMessageHandler(silence);

    harness = new Harness;
    EVP_PKEY* key = EVP_RSA_gen(512);
    QByteArray privatePem = pemOf(key, true);
    const QByteArray publicPem = pemOf(key, false);
    EVP_PKEY_free(key);
    const QString publicPath = harness->folder.filePath(QStringLiteral("public.pem"));
    QFile file(publicPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(publicPem) != publicPem.size())
        std::abort();
    file.close();
    QSettings().setValue(QStringLiteral("Slice/JobPublicKeyFile"), publicPath);
    if (!harness->encoder.loadPrivateKeyPem(privatePem))
        std::abort();
    harness->packagePath = harness->folder.filePath(QStringLiteral("job.kcode"));
    harness->taskPath = harness->folder.filePath(QStringLiteral("task.xml"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));
    auto layers = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create();
    KivoParseKcode reader(harness->packagePath);
    switch (data[0] % 4) {
    case 0: {
        QByteArray gcode;
        for (const QByteArray& line : input.split('\n')) {
            const QString encoded = harness->encoder.rsa_pri_encrypt_base64(QString::fromLatin1(line));
            gcode += (encoded.isEmpty() ? line : encoded.toLatin1()) + '\n';
        }
        QBuffer device(&gcode);
        device.open(QIODevice::ReadOnly);
        reader.parseGcode(device, layers);
        break;
    }
    case 1: {
        QByteArray raw = input;
        QBuffer device(&raw);
        device.open(QIODevice::ReadOnly);
        reader.parseGcode(device, layers);
        break;
    }
    case 2: {
        QFile package(harness->packagePath);
        if (!package.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        package.write(input);
        package.close();
        reader.executeParse(layers);
        break;
    }
    default: {
        QDomDocument document;
        if (document.setContent(input))
            reader.parseProfile(reader.layerCount(), 10.0f, document.documentElement(), layers);
        QFile task(harness->taskPath);
        if (!task.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        task.write(input);
        task.close();
        reader.parseTask(harness->taskPath, layers);
        break;
    }
    }
    check(layers);
    return 0;
}
