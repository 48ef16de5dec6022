/*
 * Builds the byte arrays and corner lists that reader tests parse, entirely in memory. The STL
 * writers take corners in groups of three, so a soup such as the unit cube's can be passed
 * straight to them, and the ZIP writer wraps named parts into a package.
 */
#include "ReaderFixtures.h"

#include "KivoMeshFixtures.h"

#include <QDataStream>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace ReaderFixtures {

QByteArray zip(const QList<QPair<QString, QByteArray> >& entries)
{
    QByteArray bytes;
    {
        // The inner scope ends the archive and its buffer before the bytes are returned. A failed
        // open gives an empty array.
        QBuffer buffer(&bytes);
        QuaZip archive(&buffer);
        if (!archive.open(QuaZip::mdCreate))
            return QByteArray();
        for (const auto& entry : entries) {
            QuaZipFile file(&archive);
            if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first)))
                return QByteArray();
            file.write(entry.second);
            file.close();
        }
        archive.close();
    }
    return bytes;
}

QByteArray binarySTL(const QVector<QVector3D>& corners, const QByteArray& header, qint64 count)
{
    QByteArray bytes = header.left(80);
    bytes.append(QByteArray(80 - bytes.size(), ' '));
    QDataStream out(&bytes, QIODevice::Append);
    out.setByteOrder(QDataStream::LittleEndian);
    // Without this, QDataStream writes each float as eight bytes and the facets would not be 50
    // bytes long.
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    // A count of zero or more is written as given, even if it disagrees with the facets that
    // follow.
    out << quint32(count >= 0 ? count : corners.size() / 3);
    // One or two leftover corners are dropped. Twelve facets give 80 + 4 + 12 * 50 = 684 bytes.
    for (int f = 0; f + 2 < corners.size(); f += 3) {
        out << 0.0f << 0.0f << 0.0f;
        for (int c = 0; c < 3; ++c)
            out << corners[f + c].x() << corners[f + c].y() << corners[f + c].z();
        out << quint16(0);
    }
    return bytes;
}

QByteArray asciiSTL(const QVector<QVector3D>& corners, const QByteArray& name)
{
    QByteArray text = "solid " + name + "\n";
    for (int f = 0; f + 2 < corners.size(); f += 3) {
        text += "  facet normal 0 0 0\n    outer loop\n";
        for (int c = 0; c < 3; ++c)
            text += "      vertex " + QByteArray::number(corners[f + c].x()) + " "
                + QByteArray::number(corners[f + c].y()) + " " + QByteArray::number(corners[f + c].z()) + "\n";
        text += "    endloop\n  endfacet\n";
    }
    text += "endsolid " + name + "\n";
    return text;
}

QVector<QVector3D> cubeSoup(bool outward)
{
    return KivoTest::Meshes::soup(KivoTest::Meshes::cube(1.0f), !outward);
}

} // namespace ReaderFixtures
