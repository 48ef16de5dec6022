/*
 * Packs either a map of devices or a list of files into one ZIP archive through QuaZip, copying
 * each source in 4096-byte blocks into a deflated entry. The work is done inside the called slot,
 * and the result leaves through compressFinished, which hands mPrintInfo back unchanged on
 * success. The device path stops at the first problem and reports it with an empty path, while the
 * file path signals only once it reaches the end of its list. The object keeps no state between
 * calls.
 */
#include "KivoUploadWorker.h"
#include "KivoLogCategories.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

KivoUploadWorker::KivoUploadWorker(QObject* parent)
    : QObject(parent)
{
}

void KivoUploadWorker::compressFromIoDeveice(QMap<QString, QIODevice*> deviceMap, QString compressedFile,
                                             QByteArray mPrintInfo)
{
    QuaZip zip(compressedFile);
    if (!zip.open(QuaZip::mdCreate)) {
        qCDebug(kivoJobFiles) << "Could not open zip";
        emit compressFinished(QString(), QByteArray());
        return;
    }
    bool ok = true;
    // Entries follow the map's key order, not the order of insertion, and a key such as
    // "a/part.stl" gives the entry "part.stl". A device is opened here, so it must arrive closed;
    // it is closed again after copying but not deleted.
    for (auto it = deviceMap.cbegin(); ok && it != deviceMap.cend(); ++it) {
        QIODevice* device = it.value();
        if (!device || !device->open(QIODevice::ReadOnly)) {
            qCDebug(kivoJobFiles) << "open file is error!";
            ok = false;
            break;
        }
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(QFileInfo(it.key()).fileName()), nullptr, 0, Z_DEFLATED,
                        Z_DEFAULT_COMPRESSION)) {
            qCDebug(kivoJobFiles) << "fileInzip open is failed";
            device->close();
            ok = false;
            break;
        }
        char block[4096];
        qint64 read = 0;
        while ((read = device->read(block, sizeof block)) > 0) {
            if (entry.write(block, read) != read) {
                ok = false;
                break;
            }
        }
        entry.close();
        device->close();
        // Deflate holds data back until the entry is closed, so a failed write may show only in
        // the error read after close().
        if (entry.getZipError() != ZIP_OK)
            ok = false;
    }
    zip.close();
    // zip.close() writes the archive's directory, so success is known only after it.
    if (!ok || zip.getZipError() != ZIP_OK) {
        emit compressFinished(QString(), QByteArray());
        return;
    }
    emit compressFinished(compressedFile, mPrintInfo);
}

void KivoUploadWorker::compressFiles(QStringList fileList, QString compressedFile, QByteArray mPrintInfo)
{
    QuaZip zip(compressedFile);
    if (!zip.open(QuaZip::mdCreate)) {
        qCDebug(kivoJobFiles) << "Could not create zip";
        return;
    }
    char block[4096];
    for (const QString& path : fileList) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qCDebug(kivoJobFiles) << "open file is error";
            // Closing writes the directory that makes the entries finished so far readable.
            zip.close();
            return;
        }
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(QFileInfo(path).fileName()), nullptr, 0, Z_DEFLATED,
                        Z_DEFAULT_COMPRESSION)) {
            qCDebug(kivoJobFiles) << "fileInzip open is failed";
            continue;
        }
        qint64 read = 0;
        while ((read = file.read(block, sizeof block)) > 0)
            entry.write(block, read);
        entry.close();
    }
    zip.close();
    emit compressFinished(compressedFile, mPrintInfo);
}

void KivoUploadWorker::splitFile(QString fileName)
{
    Q_UNUSED(fileName);
}

void KivoUploadWorker::mergeFile(QStringList subFiles, QString dstFile)
{
    Q_UNUSED(subFiles);
    Q_UNUSED(dstFile);
}
