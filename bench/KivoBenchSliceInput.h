#pragma once
// Slicing input for the benchmarks: OBJ and binary STL models read into indexed meshes, placed
// on the plate, turned into the slicer's half edges, a scene of one mesh, and binary STL out
// so a peer program can take the very same geometry.
#include "KivoMeshFixtures.h"
#include "KivoSliceSceneSource.h"
#include "SliceSegment.h"
#include "SliderInfo.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstring>
#include <unordered_map>

namespace KivoBench {

using KivoTest::Meshes::IndexedMesh;

inline IndexedMesh readObj(const QString& path)
{
    IndexedMesh mesh;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return mesh;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() >= 4 && parts[0] == "v") {
            mesh.vertices << QVector3D(parts[1].toFloat(), parts[2].toFloat(), parts[3].toFloat());
        } else if (parts.size() >= 4 && parts[0] == "f") {
            QVector<unsigned int> corners;
            for (int i = 1; i < parts.size(); ++i)
                if (!parts[i].isEmpty())
                    corners << parts[i].split('/').first().toUInt() - 1;
            for (int i = 1; i + 1 < corners.size(); ++i)
                mesh.indices << corners[0] << corners[i] << corners[i + 1];
        }
    }
    return mesh;
}

// Scales the largest extent to `size`, centres it on the plate and stands it on z = 0.
inline IndexedMesh placed(IndexedMesh mesh, float size)
{
    QVector3D lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const QVector3D& v : mesh.vertices) {
        lo = QVector3D(std::min(lo.x(), v.x()), std::min(lo.y(), v.y()), std::min(lo.z(), v.z()));
        hi = QVector3D(std::max(hi.x(), v.x()), std::max(hi.y(), v.y()), std::max(hi.z(), v.z()));
    }
    const QVector3D extent = hi - lo;
    const float scale = size / std::max({extent.x(), extent.y(), extent.z()});
    const QVector3D centre((lo.x() + hi.x()) / 2, (lo.y() + hi.y()) / 2, lo.z());
    for (QVector3D& v : mesh.vertices)
        v = (v - centre) * scale;
    return mesh;
}

inline KivoSliceMesh sliceMesh(const IndexedMesh& m)
{
    // Half edges sorted by their ends, each twin found by a binary search: a hash of millions of
    // entries costs more than the slicing it prepares.
    const std::size_t count = static_cast<std::size_t>(m.indices.size());
    auto edges = QSharedPointer<std::vector<KivoSliceHalfEdge>>::create(count);
    auto key = [](std::uint32_t from, std::uint32_t to) { return (std::uint64_t(from) << 32) | to; };
    std::vector<std::pair<std::uint64_t, std::uint32_t>> byEnds(count);
    for (std::size_t he = 0; he < count; ++he) {
        const std::size_t k = he / 3, d = he % 3;
        const std::uint32_t from = m.indices[int(3 * k + (d + 2) % 3)];
        const std::uint32_t to = m.indices[int(he)];
        (*edges)[he].vertex = to;
        (*edges)[he].next = std::uint32_t(3 * k + (d + 1) % 3);
        byEnds[he] = {key(from, to), std::uint32_t(he)};
    }
    std::sort(byEnds.begin(), byEnds.end());
    for (std::size_t he = 0; he < count; ++he) {
        const std::size_t k = he / 3, d = he % 3;
        const std::uint64_t reverse = key(m.indices[int(he)], m.indices[int(3 * k + (d + 2) % 3)]);
        const auto twin = std::lower_bound(byEnds.begin(), byEnds.end(), std::make_pair(reverse, std::uint32_t(0)));
        if (twin != byEnds.end() && twin->first == reverse)
            (*edges)[he].twin = twin->second;
    }
    KivoSliceMesh mesh;
    mesh.vertices = QSharedPointer<const QVector<QVector3D>>::create(m.vertices);
    mesh.halfEdges = edges;
    return mesh;
}

// One solid segment of 0.05 mm from the middle of the first layer up to `top`, with values every
// job layout holds.
inline SliderInfo benchSliderInfo(double top)
{
    SliceSegment segment;
    segment.thickness = 0.05;
    segment.exposure = 2.0f;
    segment.cooldown = 2;
    segment.speed = 5;
    segment.height = 8;
    segment.infill = 10;
    segment.ledPower = 300;
    SliderInfo info;
    info.segments = {segment};
    info.startHeight = 0.025;
    info.endHeight = top;
    return info;
}

class BenchScene : public KivoSliceSceneSource
{
public:
    explicit BenchScene(KivoSliceMesh mesh) { m_input.models = {mesh}; }
    void setInput(const KivoSliceInput& input) { m_input = input; }
    bool hasInstance() const override { return true; }
    KivoSliceInput collectSliceInput() const override { return m_input; }
    void modelsBoundingBox(QVector3D& minCorner, QVector3D& maxCorner) const override
    {
        minCorner = QVector3D(-30, -30, 0);
        maxCorner = QVector3D(30, 30, 60);
    }

private:
    KivoSliceInput m_input;
};

// Binary STL: corners welded where their coordinates are bit-for-bit equal, as a loader welds.
inline IndexedMesh readStl(const QString& path)
{
    IndexedMesh mesh;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return mesh;
    const QByteArray data = file.readAll();
    if (data.size() < 84)
        return mesh;
    const quint32 count = qFromLittleEndian<quint32>(data.constData() + 80);
    if (data.size() < 84 + qint64(count) * 50)
        return mesh;
    // Corners sorted by their bits; equal ones become one vertex.
    struct Corner
    {
        std::array<quint32, 3> bits;
        quint32 index;
    };
    std::vector<Corner> corners(std::size_t(count) * 3);
    for (quint32 k = 0; k < count; ++k)
        for (int c = 0; c < 3; ++c) {
            Corner& corner = corners[std::size_t(k) * 3 + c];
            std::memcpy(corner.bits.data(), data.constData() + 84 + qint64(k) * 50 + 12 + 12 * c, 12);
            corner.index = k * 3 + c;
        }
    std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.bits < b.bits; });
    mesh.indices.resize(int(corners.size()));
    for (std::size_t i = 0; i < corners.size(); ++i) {
        if (i == 0 || corners[i].bits != corners[i - 1].bits) {
            float v[3];
            std::memcpy(v, corners[i].bits.data(), 12);
            mesh.vertices << QVector3D(qFromLittleEndian<float>(&v[0]), qFromLittleEndian<float>(&v[1]),
                                       qFromLittleEndian<float>(&v[2]));
        }
        mesh.indices[int(corners[i].index)] = unsigned(mesh.vertices.size() - 1);
    }
    return mesh;
}

// An OBJ or binary STL file, by its suffix.
inline IndexedMesh readModel(const QString& path)
{
    return path.endsWith(QLatin1String(".stl"), Qt::CaseInsensitive) ? readStl(path) : readObj(path);
}

// Binary STL, so that the peer's time is not spent parsing text.
inline void writeStl(const IndexedMesh& mesh, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QByteArray header(80, ' ');
    file.write(header);
    const quint32 count = qToLittleEndian<quint32>(static_cast<quint32>(mesh.triangleCount()));
    file.write(reinterpret_cast<const char*>(&count), 4);
    QByteArray facet(50, '\0');
    for (int k = 0; k < mesh.triangleCount(); ++k) {
        float values[12] = {0, 0, 0};
        for (int c = 0; c < 3; ++c) {
            const QVector3D& v = mesh.vertices[mesh.indices[3 * k + c]];
            values[3 + 3 * c] = v.x();
            values[4 + 3 * c] = v.y();
            values[5 + 3 * c] = v.z();
        }
        for (int i = 0; i < 12; ++i)
            qToLittleEndian<float>(values[i], facet.data() + 4 * i);
        file.write(facet);
    }
}

} // namespace KivoBench
