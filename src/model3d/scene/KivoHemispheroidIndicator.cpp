/*
 * Loads a triangle marker from a binary STL resource at construction and draws it while visible.
 * Reading checks the length against the stored triangle count first and falls back to the arrow's
 * vertices on failure.
 */
#include "KivoHemispheroidIndicator.h"

#include "KivoLogCategories.h"
#include "KivoNormalIndicator.h"
#include "KivoRenderInfo.h"

#include <QDataStream>
#include <QFile>
#include <QtDebug>

namespace {

constexpr qint64 kHeaderBytes = 80;
// 12 skipped bytes, nine 4-byte floats for the corners and 2 more skipped bytes make the 50.
constexpr qint64 kRecordBytes = 50;

} // namespace

KivoHemispheroidIndicator::KivoHemispheroidIndicator()
    : m_triangles(readMarker(QStringLiteral(":/Resources/SUPPORT_EDIT_HEMISPHEROID.stl")))
{
}

void KivoHemispheroidIndicator::draw(KivoRenderInfo& renderInfo)
{
    if (m_visible)
        m_triangles.draw(renderInfo.getProgram());
}

QVector<QVector3D> KivoHemispheroidIndicator::readMarker(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return KivoNormalIndicator::arrowVertices();
    QDataStream in(&file);
    in.setByteOrder(QDataStream::LittleEndian);
    // Without this the stream would read each float as an 8-byte double and lose step with the
    // records.
    in.setFloatingPointPrecision(QDataStream::SinglePrecision);
    if (!file.seek(kHeaderBytes))
        return KivoNormalIndicator::arrowVertices();
    quint32 count = 0;
    in >> count;
    // Two triangles need at least 80 + 4 + 100 = 184 bytes. The 64-bit product cannot overflow,
    // however large the count.
    if (in.status() != QDataStream::Ok || file.size() < kHeaderBytes + 4 + kRecordBytes * qint64(count))
        return KivoNormalIndicator::arrowVertices();
    qCDebug(kivoScene) << "support attachment file is legal!";

    QVector<QVector3D> vertices;
    vertices.reserve(int(count) * 3);
    // Records run to the end of the file, as many as it holds whole.
    while (file.size() - file.pos() >= kRecordBytes) {
        // Skips the facet normal; just the corners are kept.
        in.skipRawData(12);
        for (int corner = 0; corner < 3; ++corner) {
            float x = 0, y = 0, z = 0;
            in >> x >> y >> z;
            vertices.append(QVector3D(x, y, z));
        }
        in.skipRawData(2);
    }
    return vertices;
}
