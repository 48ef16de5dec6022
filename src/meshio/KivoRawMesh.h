#pragma once
// What a mesh file parse hands back: a triangle soup in the arrays a KivoModelData takes, and
// the length unit when the file names one.
#include <QSharedPointer>
#include <QString>
#include <QVector>
#include <QVector3D>

#include <cmath>

// Faces of a file that gave no triangle, by cause: the model has holes there.
struct KivoLostFaces
{
    qint64 outOfRange = 0;   // a corner names no vertex of the file
    qint64 fewCorners = 0;   // one or two corners
    qint64 selfCrossing = 0; // crosses or touches itself, so no cut into triangles covers it once

    qint64 total() const { return outOfRange + fewCorners + selfCrossing; }
};

struct KivoRawMesh
{
    // Null when the file gave no arrays at all (a package without a build); the model then keeps
    // the arrays it had. Otherwise both are set; every index names a vertex of `vertices`.
    QSharedPointer<QVector<QVector3D> > vertices;
    QSharedPointer<QVector<unsigned int> > indices;
    bool hasUnit = false;
    QString unit;
    // Set by a reader that looked at every coordinate of `vertices` as it read them and found
    // each one finite, so that nothing after it need look again.
    bool finite = false;
    // Faces of the file that gave no triangle.
    KivoLostFaces lostFaces;
    // Triangles the reader left out because two of their corners are the same point, as the
    // loader would drop them after the weld; counted so that a refusal names every one of them.
    qint64 droppedDegenerate = 0;

    int triangleCount() const { return indices ? indices->size() / 3 : 0; }

    // Drops every triangle with a corner whose position is not finite ("nan" and "inf" are
    // numbers to the text readers, and a binary file may hold any bit pattern): one such corner
    // would make the bounding box, and with it the whole model's placement, non-finite. The
    // vertices stay, so indices keep their meaning. Returns how many triangles were dropped.
    qint64 dropNonFiniteTriangles()
    {
        if (!vertices || !indices)
            return 0;
        const QVector<QVector3D>& v = *vertices;
        auto finite = [](const QVector3D& p) {
            return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
        };
        bool any = false;
        for (const QVector3D& p : v)
            if (!finite(p)) {
                any = true;
                break;
            }
        if (!any)
            return 0;
        QVector<unsigned int>& in = *indices;
        int kept = 0;
        qint64 dropped = 0;
        for (int t = 0; t + 2 < in.size(); t += 3) {
            const unsigned int a = in[t], b = in[t + 1], c = in[t + 2];
            const unsigned int n = unsigned(v.size());
            if (a < n && b < n && c < n && !(finite(v[int(a)]) && finite(v[int(b)]) && finite(v[int(c)]))) {
                ++dropped;
                continue;
            }
            in[kept++] = a;
            in[kept++] = b;
            in[kept++] = c;
        }
        in.resize(kept);
        return dropped;
    }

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
