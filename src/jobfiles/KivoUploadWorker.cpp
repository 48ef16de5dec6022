#include "KivoUploadWorker.h"

#include <QDebug>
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
        qDebug() << "Could not open zip";
        emit compressFinished(QString(), QByteArray());
        return;
    }
    bool ok = true;
    for (auto it = deviceMap.cbegin(); ok && it != deviceMap.cend(); ++it) {
        QIODevice* device = it.value();
        if (!device || !device->open(QIODevice::ReadOnly)) {
            qDebug() << "open file is error!";
            ok = false;
            break;
        }
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(QFileInfo(it.key()).fileName()), nullptr, 0, Z_DEFLATED,
                        Z_DEFAULT_COMPRESSION)) {
            qDebug() << "fileInzip open is failed";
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
        if (entry.getZipError() != ZIP_OK)
            ok = false;
    }
    zip.close();
    if (!ok || zip.getZipError() != ZIP_OK) {
        emit compressFinished(QString(), QByteArray());
        return;
    }
    emit compressFinished(compressedFile, mPrintInfo);
}
