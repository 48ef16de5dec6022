// The standalone repair tool on a generated binary STL torus of about 1M triangles with 100
// small holes (two triangles taken out at 100 places): read, ten repair passes, write, in a
// fresh process. Prints the time of each step and the holes left.
//
//   kivo_bench_repairtool --write OUT [N]   write the holed torus (N triangles, default 1,000,000)
//   kivo_bench_repairtool FILE              repair FILE into FILE's "_repaired.stl"
#include "RepairImpl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QtEndian>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int writeHoledTorus(const char* path, long triangles)
{
    const int ring = int(std::sqrt(double(triangles) / 2.0));
    const int tube = int(triangles / (2 * ring));
    auto at = [&](int i, int j) {
        const double pi = 3.14159265358979323846;
        const double u = 2 * pi * (i % ring) / ring, v = 2 * pi * (j % tube) / tube, w = 40 + 12 * std::cos(v);
        return QVector3D(float(w * std::cos(u)), float(w * std::sin(u)), float(12 * std::sin(v)));
    };
    const long quads = long(ring) * tube;
    const long step = quads / 100;
    QByteArray out(80, ' ');
    char count[4];
    qToLittleEndian<quint32>(quint32(2 * (quads - 100)), count);
    out.append(count, 4);
    auto facet = [&](const QVector3D& a, const QVector3D& b, const QVector3D& c) {
        float v[12] = {0, 0, 0, a.x(), a.y(), a.z(), b.x(), b.y(), b.z(), c.x(), c.y(), c.z()};
        out.append(reinterpret_cast<const char*>(v), sizeof v);
        out.append(2, '\0');
    };
    long quad = 0;
    for (int i = 0; i < ring; ++i)
        for (int j = 0; j < tube; ++j, ++quad) {
            if (quad % step == step / 2 && quad / step < 100)
                continue; // a hole of four edges
            facet(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            facet(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    QFile file(QString::fromLocal8Bit(path));
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--write") == 0)
        return writeHoledTorus(argv[2], argc > 3 ? std::atol(argv[3]) : 1000000);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kivo_bench_repairtool --write OUT [N] | kivo_bench_repairtool FILE\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    RepairImpl impl;
    QString error;
    const QString input = QString::fromLocal8Bit(argv[1]);
    QElapsedTimer timer;
    timer.start();
    if (!impl.open(input, error, nullptr, nullptr)) {
        std::printf("open failed: %s\n", qPrintable(error));
        return 1;
    }
    const double opened = timer.nsecsElapsed() / 1e9;
    const std::size_t holesBefore = impl.mesh().holes().size();
    timer.restart();
    const bool repaired = impl.repairMesh(error, nullptr);
    const double repairSeconds = timer.nsecsElapsed() / 1e9;
    timer.restart();
    const bool saved = impl.save(RepairImpl::outputName(input), error, nullptr, nullptr);
    const double saveSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("triangles %zu holes_before %zu holes_after %zu repaired %d saved %d open_s %.3f repair_s %.3f "
                "save_s %.3f total_s %.3f\n",
                impl.mesh().faces.size(), holesBefore, impl.mesh().holes().size(), repaired ? 1 : 0, saved ? 1 : 0,
                opened, repairSeconds, saveSeconds, opened + repairSeconds + saveSeconds);
    return repaired && saved ? 0 : 1;
}
