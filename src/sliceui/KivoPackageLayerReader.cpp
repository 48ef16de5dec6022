#include "KivoPackageLayerReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTemporaryDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

KivoPackageLayerReader::KivoPackageLayerReader(const QString& packagePath)
    : m_package(packagePath)
{
}

KivoPackageLayerReader::~KivoPackageLayerReader()
{
    // However the preview ends, the folder it extracted into goes with it.
    removeExtractionFolder();
}

void KivoPackageLayerReader::setPackagePath(const QString& packagePath)
{
    if (packagePath == m_package)
        return;
    removeExtractionFolder();
    m_package = packagePath;
}

bool KivoPackageLayerReader::ensureFolder()
{
    if (!m_folder.isEmpty() && QFileInfo(m_folder).isDir())
        return true;
    const QFileInfo info(m_package);
    for (const QString& parent : {info.absolutePath(), QDir::tempPath()}) {
        QTemporaryDir dir(parent + QLatin1Char('/') + info.baseName() + QStringLiteral("-layers-XXXXXX"));
        if (dir.isValid()) {
            dir.setAutoRemove(false); // removed by removeExtractionFolder()
            m_folder = dir.path();
            return true;
        }
    }
    return false;
}

KivoPackageLayerReader::Result KivoPackageLayerReader::readLayer(int n, QImage* image)
{
    *image = QImage();
    QuaZip zip(m_package);
    if (!zip.open(QuaZip::mdUnzip)) {
        qCritical("Could not open slice");
        return NoPackage;
    }
    const QString name = QString::number(n) + QStringLiteral(".png");
    if (!zip.setCurrentFile(name, QuaZip::csSensitive))
        return Shown; // no such layer: an empty image
    if (!ensureFolder())
        return NotExtracted;
    const QString target = m_folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(target)) {
        image->load(target, "PNG");
        return Shown;
    }
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        return Shown;
    const QByteArray bytes = entry.readAll();
    entry.close();
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return NotExtracted;
    ++m_extracted;
    image->loadFromData(bytes, "PNG");
    return Shown;
}

void KivoPackageLayerReader::removeExtractionFolder()
{
    if (m_folder.isEmpty())
        return;
    QDir(m_folder).removeRecursively();
    m_folder.clear();
}
