#pragma once
#include <QByteArray>
#include <QIODevice>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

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
    // Writes compressedFile from files, in list order. Failures go to the debug stream only: an
    // archive that cannot be created or a file that cannot be read stops without a signal (the
    // entries written so far stay); an entry that cannot be opened is skipped.
    void compressFiles(QStringList fileList, QString compressedFile, QByteArray mPrintInfo);
    // Kept for the interface; they do nothing.
    void splitFile(QString fileName);
    void mergeFile(QStringList subFiles, QString dstFile);

signals:
    void compressFinished(QString compressedFile, QByteArray mPrintInfo);
    void splitFinished(QStringList subFiles);
    void mergeFinished();
};
