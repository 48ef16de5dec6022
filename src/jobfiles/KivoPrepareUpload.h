#pragma once
// Gathers what a model upload sends: the sliced layer job file and the project file of a scene
// (written beside the job file), the view pictures held in memory, the archive's
// path and the print-information JSON. The archive itself is written by KivoUploadWorker.
//
// Calling order: preparePrintInfo (which also drops earlier pictures), prepareImageView once per
// picture, prepareFile; on success hand getZipFiles(), getZipFile() and getPrintInfo() to the
// worker and leave the devices alone until it answers; on failure show getErrorInfo().
// GUI thread only. The picture buffers stay owned by the caller.
#include "KivoSliceResult.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QIODevice>
#include <QMap>
#include <QString>

class KivoPrepareUpload
{
    Q_DECLARE_TR_FUNCTIONS(KivoPrepareUpload)

public:
    // The tag is appended to the archive's base name; a null tag counts as empty.
    explicit KivoPrepareUpload(const QString& tag);

    // Packs the job's own file: for a layer job file <folder>/<name>.kstl (the archive entry is
    // named <name>.kStl) it takes <folder>/<name>.kivo, sets the archive path
    // <folder>/<name><tag>.zip and rebuilds the entry map. False, with the reason in
    // getErrorInfo() and the previous entries and path kept, when the job is not a layer job file
    // that exists (a job package cannot be uploaded) or the project file is missing.
    bool prepareFile(const KivoSliceResult& job);
    // Builds the compact print-information JSON from the arguments, the facts of the sliced job
    // (its model size, printer type, resin, volume and print time) and the printer's serial
    // number; always true.
    bool preparePrintInfo(QString name, QString author, QString description, QString category, QString price,
                          int licence, const KivoSliceResult& job, const QString& printerSn);
    // Adds or replaces one picture entry.
    void prepareImageView(QString name, QBuffer& buffer);

    QString getErrorInfo() const { return m_errorInfo; }
    QString getZipFile() const { return m_zipFile; }
    QMap<QString, QIODevice*> getZipFiles() const { return m_zipFiles; }
    QByteArray getPrintInfo() const { return m_printInfo; }

private:
    QString m_tag;
    QString m_errorInfo;
    QFile m_sliceFile;
    QFile m_projectFile;
    QString m_zipFile;
    QByteArray m_printInfo;
    QMap<QString, QIODevice*> m_images;
    QMap<QString, QIODevice*> m_zipFiles;
};
