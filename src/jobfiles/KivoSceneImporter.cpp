#include "KivoSceneImporter.h"

#include "KivoModelLoader.h"

#include <QDebug>
#include <QFileInfo>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

std::atomic<bool> KivoSceneImporter::sCancelFlag{false};

KivoSceneImporter::KivoSceneImporter() = default;

void KivoSceneImporter::setcancelFlag(bool cancel)
{
    sCancelFlag.store(cancel);
}

bool KivoSceneImporter::isCancelled()
{
    return sCancelFlag.load();
}

KivoSceneReadResult KivoSceneImporter::readScene(const QString& path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip)) {
        qCritical() << "Loading Error:" << QFileInfo(path).fileName() << "  cannot be opened by QuaZip::mdUnzip.";
        throw KivoModelLoader::LoaderStatus(1);
    }
    if (!zip.goToFirstFile()) {
        qCritical() << "Loading Error: get the first file in the archive file ";
        throw KivoModelLoader::LoaderStatus(1);
    }
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly)) {
        qCritical() << "Loading Error:" << zip.getCurrentFileName() << "  cannot be opened.";
        throw KivoModelLoader::LoaderStatus(1);
    }
    entry.close();
    if (isCancelled())
        throw KivoModelLoader::LoaderStatus(0);
    return KivoSceneReadResult();
}
