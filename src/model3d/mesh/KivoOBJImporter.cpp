/*
 * Picks files by suffix alone and reads them by running KivoOBJParser through the shared bridge.
 */
#include "KivoOBJImporter.h"

#include "KivoOBJParser.h"
#include "KivoParserImport.h"

#include <QFileInfo>

KivoOBJImporter::KivoOBJImporter() = default;

bool KivoOBJImporter::canRead(const QString& path) const
{
    return QFileInfo(path).suffix().toLower() == QLatin1String("obj");
}

void KivoOBJImporter::internalReadFile(const QString& path, KivoModelData* model)
{
    KivoLostFaces lost;
    KivoParserImport::run<KivoOBJParser>(m_file, path, *this, model, &lost);
    // Skipped when run throws, so only a completed read reports its lost faces.
    setLastLostFaces(lost);
}
