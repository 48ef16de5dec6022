#pragma once
// What a mesh file parse hands back: a triangle soup in the arrays a KivoModelData takes, and
// the length unit when the file names one.
#include <QSharedPointer>
#include <QString>
#include <QVector>
#include <QVector3D>

struct KivoRawMesh
{
    // Null when the file gave no arrays at all (a package without a build); the model then keeps
    // the arrays it had. Otherwise both are set; every index names a vertex of `vertices`.
    QSharedPointer<QVector<QVector3D> > vertices;
    QSharedPointer<QVector<unsigned int> > indices;
    bool hasUnit = false;
    QString unit;

    int triangleCount() const { return indices ? indices->size() / 3 : 0; }

    // Appends the triangles of `count` indices (three each) into a mesh of `vertexCount`
    // vertices, shifted by `offset`, to `out`; a triangle naming a vertex the mesh lacks is
    // dropped. Returns how many were dropped.
    static qint64 appendTriangles(QVector<unsigned int>& out, const unsigned int* triangles, qint64 count,
                                  unsigned int vertexCount, unsigned int offset)
    {
        qint64 dropped = 0;
        for (qint64 t = 0; t + 2 < count; t += 3) {
            const unsigned int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
            if (a >= vertexCount || b >= vertexCount || c >= vertexCount) {
                ++dropped;
                continue;
            }
            out.append(a + offset);
            out.append(b + offset);
            out.append(c + offset);
        }
        return dropped;
    }
};
