/*
 * Cuts a file into numbered parts beside it and joins such parts again. Both directions take the
 * names from partName() and count from 1, so they must keep agreeing on that scheme. Data moves
 * through one block buffer, whatever the file size.
 */
#include "KivoUploadFileProcess.h"
#include "KivoLogCategories.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

// A dot counts as an extension only after the last slash: "/tmp/job.kcode" with 2 gives
// "/tmp/job_2.kcode", but "/a.b/job" gives "/a.b/job_2".
QString KivoUploadFileProcess::partName(const QString& fileName, int index)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const int slash = fileName.lastIndexOf(QLatin1Char('/'));
    const QString mark = QLatin1Char('_') + QString::number(index);
    if (dot <= slash)
        return fileName + mark;
    return fileName.left(dot) + mark + fileName.mid(dot);
}

bool KivoUploadFileProcess::splitFile(const QString& fileName, int partSize)
{
    // A part is filled in whole blocks; any other size would make parts of the wrong length.
    if (partSize <= 0 || partSize % kBlockSize != 0)
        return false;
    QFile source(fileName);
    if (!source.open(QIODevice::ReadOnly)) {
        qCDebug(kivoJobFiles) << "Open srcFile is error";
        return false;
    }
    // A file of 2.5 part sizes gives 3 parts. An exact multiple, or an empty file, ends with a
    // part of no bytes.
    const qint64 parts = source.size() / partSize + 1;
    // Leaves room for the int counter to step once past the last part without overflowing.
    if (parts > 2147483646)
        return false;
    QByteArray block(kBlockSize, Qt::Uninitialized);
    for (int i = 1; i <= parts; ++i) {
        const QString name = partName(fileName, i);
        // Listed before it is opened, so after a failure the list covers every part that may
        // exist.
        m_subFiles << name;
        QFile part(name);
        if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            qCDebug(kivoJobFiles) << "create subFile error!";
            return false;
        }
        qint64 copied = 0;
        while (copied < partSize) {
            const qint64 got = source.read(block.data(), kBlockSize);
            if (got <= 0)
                break;
            if (part.write(block.constData(), got) != got)
                return false;
            copied += got;
        }
    }
    return true;
}

bool KivoUploadFileProcess::mergeFile(const QString& destination)
{
    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray block(kBlockSize, Qt::Uninitialized);
    // The number of parts is not passed in: the first one that cannot be opened ends the merge.
    for (int i = 1;; ++i) {
        QFile part(partName(destination, i));
        if (!part.open(QIODevice::ReadOnly))
            break;
        for (;;) {
            const qint64 got = part.read(block.data(), kBlockSize);
            if (got <= 0)
                break;
            if (out.write(block.constData(), got) != got)
                return false;
        }
    }
    return true;
}
