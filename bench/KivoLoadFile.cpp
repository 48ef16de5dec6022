// Loads mesh files the way the application does (reader, weld, build) in a fresh process and
// prints, per file, the triangle count, the closed flag, the load time and the process's peak
// resident memory per triangle. A fresh process is the only honest place to read the peak: in a
// long-running benchmark freed pages stay resident and hide it.
//
//   kivo_load_file FILE...                 load and report
//   kivo_load_file --torus-stl OUT N       write a binary STL torus of about N triangles
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoModelLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

long peakKibibytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

int writeTorus(const char* path, long triangles)
{
    const int ring = int(std::sqrt(double(triangles)));
    const int tube = int(triangles / (2 * ring)) + 1;
    QFile out(QString::fromLocal8Bit(path));
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    out.write(QByteArray(80, ' '));
    const quint32 count = quint32(2 * ring * tube);
    out.write(reinterpret_cast<const char*>(&count), 4);
    const double pi = 3.14159265358979323846;
    auto at = [&](int i, int j) {
        const double u = 2 * pi * (i % ring) / ring, v = 2 * pi * (j % tube) / tube, w = 40 + 12 * std::cos(v);
        return QVector3D(float(w * std::cos(u)), float(w * std::sin(u)), float(12 * std::sin(v)));
    };
    QByteArray record(50, '\0');
    auto facet = [&](const QVector3D& a, const QVector3D& b, const QVector3D& c) {
        float v[12] = {0, 0, 0, a.x(), a.y(), a.z(), b.x(), b.y(), b.z(), c.x(), c.y(), c.z()};
        std::memcpy(record.data(), v, sizeof v);
        out.write(record);
    };
    for (int i = 0; i < ring; ++i)
        for (int j = 0; j < tube; ++j) {
            facet(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            facet(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--torus-stl") == 0)
        return writeTorus(argv[2], std::atol(argv[3]));
    QCoreApplication app(argc, argv);
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        KivoModelLoader loader;
        KivoModelLoader::ModelInfo result;
        bool finished = false;
        QObject::connect(&loader, &KivoModelLoader::loadModelFinished, [&](const KivoModelLoader::ModelInfo& info) {
            result = info;
            finished = true;
        });
        QElapsedTimer timer;
        timer.start();
        loader.loadModels({QString::fromLocal8Bit(argv[i])});
        const double seconds = timer.nsecsElapsed() / 1e9;
        const KivoLoadedModel item = result.items.value(0);
        if (!finished || !item.loaded || !item.instance) {
            std::printf("%s: not loaded\n", argv[i]);
            ++failures;
            continue;
        }
        const KivoModelData* mesh = item.instance->getModelData();
        const long triangles = mesh && mesh->getIndexArray() ? mesh->getIndexArray()->size() / 3 : 0;
        const long peak = peakKibibytes();
        std::printf("%s: triangles %ld closed %d load_seconds %.3f peak_kib %ld peak_bytes_per_triangle %.1f\n", argv[i],
                    triangles, item.closed ? 1 : 0, seconds, peak, triangles ? peak * 1024.0 / triangles : 0.0);
    }
    return failures ? 1 : 0;
}
