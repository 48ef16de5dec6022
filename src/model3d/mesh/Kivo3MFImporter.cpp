/*
 * Accepts 3MF files by suffix and leaves the reading to the shared parser run.
 */
#include "Kivo3MFImporter.h"

#include "Kivo3MFParser.h"
#include "KivoParserImport.h"

#include <QFileInfo>

Kivo3MFImporter::Kivo3MFImporter() = default;

bool Kivo3MFImporter::canRead(const QString& path) const
{
    // suffix() takes what follows the last dot: "part.v2.3MF" gives "3mf".
    return QFileInfo(path).suffix().toLower() == QLatin1String("3mf");
}

void Kivo3MFImporter::internalReadFile(const QString& path, KivoModelData* model)
{
    KivoParserImport::run<Kivo3MFParser>(m_file, path, *this, model);
}
