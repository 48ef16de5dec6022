// Writes the five built-in support part meshes as binary STL files: the plus and octagonal body
// columns, the plus and octagonal feet and the joint ball. Every part is closed with outward
// triangles; the loader centres each one on its bounding box, so only the shapes matter here.
// Run once after changing a shape: kivo_partgen <resources/meshes folder>; the files are committed.
// With --arrange it writes a set of arrangement parts instead (p00.stl ...), made by the recipe of
// the shared arrangement corpus with another seed: kivo_partgen --arrange <seed> <count> <folder>.
#include "KivoArrangeRecipe.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QVector3D>
#include <QVector>
#include <QtMath>

#include <array>
#include <cmath>

namespace {

typedef std::array<QVector3D, 3> Triangle;
typedef QVector<QVector3D> Ring;

// Quads between two rings of the same size, both counter-clockwise seen from +Z, `lower`
// below `upper`: the sides face away from the axis.
void appendSides(QVector<Triangle>& out, const Ring& lower, const Ring& upper)
{
    const int n = lower.size();
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        out.append({lower[i], lower[j], upper[j]});
        out.append({lower[i], upper[j], upper[i]});
    }
}

// A cap over the ring's corners (indices into it), facing +Z when `up`, -Z otherwise.
void appendCap(QVector<Triangle>& out, const Ring& ring, const QVector<std::array<int, 3>>& corners, bool up)
{
    for (const std::array<int, 3>& c : corners) {
        if (up)
            out.append({ring[c[0]], ring[c[1]], ring[c[2]]});
        else
            out.append({ring[c[0]], ring[c[2]], ring[c[1]]});
    }
}

// The twelve corners of a plus sign whose bars are 2*arm long and 2*half wide, counter-clockwise.
Ring plusRing(float arm, float half, float z)
{
    return {{arm, -half, z}, {arm, half, z},   {half, half, z},   {half, arm, z},   {-half, arm, z}, {-half, half, z},
            {-arm, half, z}, {-arm, -half, z}, {-half, -half, z}, {-half, -arm, z}, {half, -arm, z}, {half, -half, z}};
}

// Ten triangles over the plus sign: two per arm and two for the middle square.
const QVector<std::array<int, 3>> kPlusCap = {{0, 1, 2}, {0, 2, 11}, {2, 3, 4},   {2, 4, 5}, {5, 6, 7},
                                              {5, 7, 8}, {8, 9, 10}, {8, 10, 11}, {2, 5, 8}, {2, 8, 11}};

// A regular octagon with flat sides facing +-X and +-Y, `across` wide, centred on (cx, cy).
Ring octagonRing(float across, float cx, float cy, const std::array<float, 8>& heights)
{
    const float h = across / 2.0f;
    const float cut = across * (1.0f - 1.0f / std::sqrt(2.0f));
    const float s = h - cut;
    const float xy[8][2] = {{h, -s}, {h, s}, {s, h}, {-s, h}, {-h, s}, {-h, -s}, {-s, -h}, {s, -h}};
    Ring ring;
    for (int i = 0; i < 8; ++i)
        ring.append(QVector3D(cx + xy[i][0], cy + xy[i][1], heights[i]));
    return ring;
}

const QVector<std::array<int, 3>> kOctagonCap = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 6}, {0, 6, 7}};

QVector<Triangle> prism(const Ring& lower, const Ring& upper, const QVector<std::array<int, 3>>& cap)
{
    QVector<Triangle> out;
    appendCap(out, upper, cap, true);
    appendCap(out, lower, cap, false);
    appendSides(out, lower, upper);
    return out;
}

std::array<float, 8> level(float z)
{
    std::array<float, 8> heights;
    heights.fill(z);
    return heights;
}

// Heights spread evenly between from and to around the ring: the stored foot's rings are not
// exactly level.
std::array<float, 8> tilted(float from, float to)
{
    std::array<float, 8> heights;
    for (int i = 0; i < 8; ++i)
        heights[i] = from + (to - from) * float(i) / 7.0f;
    return heights;
}

// A ball of 13 slices and 4 rings between two poles: 54 vertices, 104 triangles.
QVector<Triangle> ball()
{
    const int slices = 13;
    const int rings = 4;
    const float poleRadius = 1.05f;
    const float ringRadius = 1.075f;
    const QVector3D top(0.0f, 0.0f, poleRadius);
    const QVector3D bottom(0.0f, 0.0f, -poleRadius);
    QVector<Ring> ringPoints;
    for (int r = 1; r <= rings; ++r) {
        const double phi = M_PI * r / (rings + 1);
        Ring ring;
        for (int j = 0; j < slices; ++j) {
            const double theta = 2.0 * M_PI * j / slices;
            ring.append(QVector3D(float(ringRadius * std::cos(theta) * std::sin(phi)),
                                  float(ringRadius * std::sin(theta) * std::sin(phi)),
                                  float(ringRadius * std::cos(phi))));
        }
        ringPoints.append(ring);
    }
    QVector<Triangle> out;
    for (int j = 0; j < slices; ++j)
        out.append({top, ringPoints.first()[j], ringPoints.first()[(j + 1) % slices]});
    for (int r = 0; r + 1 < rings; ++r)
        appendSides(out, ringPoints[r + 1], ringPoints[r]);
    for (int j = 0; j < slices; ++j)
        out.append({bottom, ringPoints.last()[(j + 1) % slices], ringPoints.last()[j]});
    return out;
}

bool write(const QString& path, const QVector<Triangle>& triangles)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    QByteArray header("Kivo support part");
    header = header.leftJustified(80, ' ');
    stream.writeRawData(header.constData(), 80);
    stream << quint32(triangles.size());
    for (const Triangle& t : triangles) {
        const QVector3D n = QVector3D::normal(t[0], t[1], t[2]);
        stream << n.x() << n.y() << n.z();
        for (const QVector3D& p : t)
            stream << p.x() << p.y() << p.z();
        stream << quint16(0);
    }
    QFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << " (" << triangles.size() << " triangles)\n";
    return ok;
}

int writeArrangeSet(quint32 seed, int count, const QString& dir)
{
    QDir().mkpath(dir);
    for (int i = 0; i < count; ++i) {
        const QString path = QDir(dir).filePath(QStringLiteral("p%1.stl").arg(i, 2, 10, QLatin1Char('0')));
        QFile file(path);
        const QByteArray bytes = KivoArrangeRecipe::binaryStl(KivoArrangeRecipe::part(seed, i));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            QTextStream(stderr) << "FAILED " << path << "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && QByteArray(argv[1]) == "--arrange")
        return writeArrangeSet(QByteArray(argv[2]).toUInt(), QByteArray(argv[3]).toInt(),
                               QString::fromLocal8Bit(argv[4]));
    if (argc != 2) {
        QTextStream(stderr) << "usage: kivo_partgen <output folder>\n"
                               "       kivo_partgen --arrange <seed> <count> <output folder>\n";
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    const float bar = 1.0f / 6.0f;
    bool ok = true;
    ok &= write(dir + "/SUPPORT_Body.STL", prism(plusRing(0.5f, bar, -0.5f), plusRing(0.5f, bar, 0.5f), kPlusCap));
    // Stored in the unit cube from 0 to 1, as the loader's centring is meant to handle.
    ok &= write(
        dir + "/SUPPORT_Body_Octagon.STL",
        prism(octagonRing(1.0f, 0.5f, 0.5f, level(0.0f)), octagonRing(1.0f, 0.5f, 0.5f, level(1.0f)), kOctagonCap));
    ok &= write(dir + "/SUPPORT_Foot.STL", prism(plusRing(1.5f, 0.5f, -0.5f), plusRing(0.5f, bar, 0.5f), kPlusCap));
    ok &= write(dir + "/SUPPORT_Foot_Octagon.STL",
                prism(octagonRing(2.0f, 0.0f, 0.0f, tilted(0.0066f, 0.0239f)),
                      octagonRing(1.0f, 0.0f, 0.0f, tilted(0.9980f, 1.0066f)), kOctagonCap));
    ok &= write(dir + "/SUPPORT_Joint.stl", ball());
    return ok ? 0 : 1;
}
