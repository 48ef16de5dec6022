#pragma once
// Shared helpers of the mesh file reader tests: in-memory files, ZIP packages, soups of STL
// facets, parse calls that report the status they threw, and bounding boxes.
#include "KivoMeshReadStatus.h"
#include "KivoRawMesh.h"
#include "KivoReadControl.h"

#include <QBuffer>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVector3D>

#include <atomic>
#include <functional>
#include <limits>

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

// A ZIP archive (deflated) holding the entries in the given order.
QByteArray zip(const QList<QPair<QString, QByteArray> >& entries);

// A binary STL: 80-byte header, facet count (the real one unless given), 50-byte facets with a
// zero normal, three corners per facet from `corners`.
QByteArray binarySTL(const QVector<QVector3D>& corners, const QByteArray& header = QByteArray(), qint64 count = -1);

// An ASCII STL of the facets of `corners` under "solid name".
QByteArray asciiSTL(const QVector<QVector3D>& corners, const QByteArray& name = "part");

// The twelve triangles of the box [0,1]^3 wound outward (or inward).
QVector<QVector3D> cubeSoup(bool outward = true);

} // namespace ReaderFixtures
