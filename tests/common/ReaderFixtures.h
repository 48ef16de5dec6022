#pragma once
// Shared helpers of the mesh file reader tests (the readers' own suite and the importer tests of
// the 3D-model suite): in-memory files, ZIP packages, soups of STL facets, parse calls that
// report the status they threw, and bounding boxes. Header-only: each suite links the readers.
#include "KivoMeshFixtures.h"
#include "KivoMeshReadStatus.h"
#include "KivoRawMesh.h"
#include "KivoReadControl.h"

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector3D>

#include <atomic>
#include <functional>
#include <limits>
#include <tuple>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace ReaderFixtures {

struct Box
{
    QVector3D min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::max()};
    QVector3D max{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                  -std::numeric_limits<float>::max()};
};

inline Box bounds(const QVector<QVector3D>& points)
{
    Box box;
    for (const QVector3D& p : points)
        for (int i = 0; i < 3; ++i) {
            box.min[i] = qMin(box.min[i], p[i]);
            box.max[i] = qMax(box.max[i], p[i]);
        }
    return box;
}

// The parse outcome: the mesh, or the status that was thrown (-1 when none).
struct Outcome
{
    KivoRawMesh mesh;
    int status = -1;
};

// Runs parse(device) on an in-memory file with a control named "memory".
template <class Parser>
Outcome parseBytes(const QByteArray& bytes, const std::atomic<bool>* cancel = nullptr,
                   std::function<void(KivoReadControl&)> setUp = {})
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    KivoReadControl control(QStringLiteral("memory"), nullptr, [cancel] { return cancel && cancel->load(); });
    if (setUp)
        setUp(control);
    Parser parser(control);
    Outcome outcome;
    try {
        outcome.mesh = parser.read(buffer);
    } catch (KivoMeshReadStatus status) {
        outcome.status = int(status);
    }
    return outcome;
}

// An XML mesh document (`xml`, starting with its XML declaration, root element `root`) with a
// document type put before the root, in the forms a hostile file takes: a bare declaration, an
// external one, nested entities that would expand to gigabytes ("billion laughs") used in the
// root's text, and a bare one in an encoding the fast tokenizer leaves to expat. Each row: what
// it is, the document.
inline QList<QPair<const char*, QByteArray>> withDocumentTypes(const QByteArray& xml, const QByteArray& root)
{
    QByteArray laughs = "<!DOCTYPE " + root + " [<!ENTITY l0 \"laugh\">";
    for (int i = 1; i < 10; ++i)
        laughs += "<!ENTITY l" + QByteArray::number(i) + " \"" + ("&l" + QByteArray::number(i - 1) + ";").repeated(10)
            + "\">";
    laughs += "]>";
    const auto put = [&](const QByteArray& type, const QByteArray& inRoot = QByteArray()) {
        QByteArray out = xml;
        const int at = out.indexOf("<" + root);
        const int rootEnd = out.indexOf('>', at) + 1;
        return out.insert(rootEnd, inRoot).insert(at, type + "\n");
    };
    QByteArray latin = put("<!DOCTYPE " + root + ">");
    if (latin.contains("encoding=\"UTF-8\""))
        latin.replace("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"");
    else
        latin.replace("<?xml version=\"1.0\"", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"");
    return {{"a bare document type", put("<!DOCTYPE " + root + ">")},
            {"an external document type", put("<!DOCTYPE " + root + " SYSTEM \"http://example.invalid/m.dtd\">")},
            {"nested entities", put(laughs, "&l9;")},
            {"a bare document type in ISO-8859-1", latin}};
}

// A ZIP archive holding the entries in the given order, deflated (or stored, so that the bytes
// read from the archive are the entries' own).
inline QByteArray zip(const QList<QPair<QString, QByteArray>>& entries, bool stored = false)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        QuaZip archive(&buffer);
        if (!archive.open(QuaZip::mdCreate))
            return QByteArray();
        for (const auto& entry : entries) {
            QuaZipFile file(&archive);
            if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first), nullptr, 0, stored ? 0 : Z_DEFLATED))
                return QByteArray();
            file.write(entry.second);
            file.close();
        }
        archive.close();
    }
    return bytes;
}

// `archive` (from zip()) with the uncompressed size that its entry `name` declares set to `size`,
// in the local header and the central directory alike: a small archive that declares a huge part.
inline QByteArray withDeclaredSize(QByteArray archive, const QByteArray& name, quint32 size)
{
    const auto put = [&archive, size](int at) {
        for (int b = 0; b < 4; ++b)
            archive[at + b] = char((size >> (8 * b)) & 0xFF);
    };
    // Local headers name the entry at 30, their uncompressed size at 22; central ones at 46 and 24.
    for (const auto& [signature, nameAt, sizeAt] :
         {std::make_tuple(QByteArray("PK\x03\x04", 4), 30, 22), std::make_tuple(QByteArray("PK\x01\x02", 4), 46, 24)})
        for (int at = archive.indexOf(signature); at >= 0; at = archive.indexOf(signature, at + 4))
            if (archive.mid(at + nameAt, name.size()) == name)
                put(at + sizeAt);
    return archive;
}

// A binary STL: 80-byte header, facet count (the real one unless given), 50-byte facets with a
// zero normal, three corners per facet from `corners`.
inline QByteArray binarySTL(const QVector<QVector3D>& corners, const QByteArray& header = QByteArray(), qint64 count = -1)
{
    QByteArray bytes = header.left(80);
    bytes.append(QByteArray(80 - bytes.size(), ' '));
    QDataStream out(&bytes, QIODevice::Append);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out << quint32(count >= 0 ? count : corners.size() / 3);
    for (int f = 0; f + 2 < corners.size(); f += 3) {
        out << 0.0f << 0.0f << 0.0f;
        for (int c = 0; c < 3; ++c)
            out << corners[f + c].x() << corners[f + c].y() << corners[f + c].z();
        out << quint16(0);
    }
    return bytes;
}

// An ASCII STL of the facets of `corners` under "solid name".
inline QByteArray asciiSTL(const QVector<QVector3D>& corners, const QByteArray& name = "part")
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

// The twelve triangles of the box [0,1]^3 wound outward (or inward).
inline QVector<QVector3D> cubeSoup(bool outward = true)
{
    return KivoTest::Meshes::soup(KivoTest::Meshes::cube(1.0f), !outward);
}

} // namespace ReaderFixtures
