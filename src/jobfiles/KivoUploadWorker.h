#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QMap>
#include <QObject>
#include <QString>

// Packs a set of open-able devices into one ZIP archive on the upload thread.
class KivoUploadWorker : public QObject
{
    Q_OBJECT
public:
    explicit KivoUploadWorker(QObject* parent = nullptr);

public slots:
    // Writes compressedFile with one deflated entry per device, named by the file-name part of
    // its key, then emits compressFinished(compressedFile, mPrintInfo). When the archive or a
    // device cannot be opened it emits compressFinished with an empty path and empty data.
    void compressFromIoDeveice(QMap<QString, QIODevice*> deviceMap, QString compressedFile, QByteArray mPrintInfo);

signals:
    void compressFinished(QString compressedFile, QByteArray mPrintInfo);
};
