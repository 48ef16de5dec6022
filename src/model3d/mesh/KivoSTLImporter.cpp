/*
 * Recognises STL files by suffix, estimates a binary file's triangle count from its header, and
 * leaves the reading to a parser run whose results it records.
 */
#include "KivoSTLImporter.h"

#include "KivoSTLParser.h"
#include "KivoParserImport.h"

#include <QFileInfo>
#include <QtEndian>

KivoSTLImporter::KivoSTLImporter() = default;

bool KivoSTLImporter::canRead(const QString& path) const
{
    return QFileInfo(path).suffix().toLower() == QLatin1String("stl");
}

qint64 KivoSTLImporter::announcedTriangles(const QString& path) const
{
    QFile file(path);
    uchar count[4];
    if (!file.open(QIODevice::ReadOnly) || !file.seek(80) || file.read(reinterpret_cast<char*>(count), 4) != 4)
        return -1;
    const qint64 triangles = qFromLittleEndian<quint32>(count);
    // Counted in 64 bits so no header value overflows: 2 triangles need exactly 84 + 100 = 184
    // bytes.
    return triangles > 0 && 84 + 50 * triangles == file.size() ? triangles : -1;
}

void KivoSTLImporter::internalReadFile(const QString& path, KivoModelData* model)
{
    qint64 dropped = 0;
    setLastReadFinite(KivoParserImport::run<KivoSTLParser>(m_file, path, *this, model, nullptr, &dropped));
    setLastDroppedDegenerate(dropped);
}
