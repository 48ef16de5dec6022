#pragma once
// Invariants of finished part meshes shared by the support suites, and a writer of binary STL
// bytes for the loader's fixtures.
#include "HalfEdge.h"
#include "KivoSupportData.h"

#include <QByteArray>
#include <QDataStream>
#include <QVector3D>
#include <QVector>

#include <array>

namespace SupportTest {

// Half edges without a twin.
inline int openHalfEdges(const KivoSupportData& mesh)
{
    int open = 0;
    for (const HalfEdge& e : *mesh.getHalfEdges())
        open += e.twin == HalfEdge::kNone ? 1 : 0;
    return open;
}

// Six times the enclosed volume: positive when every face points outward.
inline double signedVolume(const KivoSupportData& mesh)
{
    const QVector<QVector3D>& v = *mesh.getVertexArray();
    const QVector<unsigned int>& idx = *mesh.getIndexArray();
    double volume = 0.0;
    for (int i = 0; i + 2 < idx.size(); i += 3)
        volume += QVector3D::dotProduct(v[idx[i]], QVector3D::crossProduct(v[idx[i + 1]], v[idx[i + 2]]));
    return volume;
}

inline KivoBoundingBoxf box(const KivoSupportData& mesh)
{
    KivoBoundingBoxf b;
    for (const QVector3D& p : *mesh.getVertexArray())
        b.expandBy(p);
    return b;
}

typedef std::array<QVector3D, 3> Triangle;

// A binary STL: an 80-byte header, the given count (the number of triangles unless told), the
// records with the given stored normal, attribute words 0.
inline QByteArray stlBytes(const QVector<Triangle>& triangles, int count = -1,
                           const QVector3D& storedNormal = QVector3D(0, 0, 1))
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out.writeRawData(QByteArray(80, 'h').constData(), 80);
    out << quint32(count < 0 ? triangles.size() : count);
    for (const Triangle& t : triangles) {
        out << storedNormal.x() << storedNormal.y() << storedNormal.z();
        for (const QVector3D& p : t)
            out << p.x() << p.y() << p.z();
        out << quint16(0);
    }
    return bytes;
}

// The twelve outward triangles of the cube from (0,0,0) to (s,s,s).
inline QVector<Triangle> cube(float s = 1.0f)
{
    const QVector3D p[8] = {{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0}, {0, 0, s}, {s, 0, s}, {s, s, s}, {0, s, s}};
    const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                              {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    QVector<Triangle> out;
    for (const auto& f : faces)
        out.append({p[f[0]], p[f[1]], p[f[2]]});
    return out;
}

} // namespace SupportTest
