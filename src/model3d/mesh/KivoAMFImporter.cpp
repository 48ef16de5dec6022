/*
 * Accepts AMF files by suffix and leaves the reading to the shared parser run.
 */
#include "KivoAMFImporter.h"

#include "KivoAMFParser.h"
#include "KivoParserImport.h"

#include <QFileInfo>

KivoAMFImporter::KivoAMFImporter() = default;

bool KivoAMFImporter::canRead(const QString& path) const
{
    // Only the last suffix counts: "part.amf.zip" gives "zip" and is refused.
    return QFileInfo(path).suffix().toLower() == QLatin1String("amf");
}

void KivoAMFImporter::internalReadFile(const QString& path, KivoModelData* model)
{
    KivoParserImport::run<KivoAMFParser>(m_file, path, *this, model);
}
