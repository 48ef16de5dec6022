#include "KivoSTLImporter.h"

#include "KivoSTLParser.h"
#include "KivoParserImport.h"

#include <QFileInfo>

KivoSTLImporter::KivoSTLImporter() = default;

bool KivoSTLImporter::canRead(const QString& path) const
{
    return QFileInfo(path).suffix().toLower() == QLatin1String("stl");
}

void KivoSTLImporter::internalReadFile(const QString& path, KivoModelData* model)
{
    KivoParserImport::run<KivoSTLParser>(m_file, path, *this, model);
}
