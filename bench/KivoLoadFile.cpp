// Loads mesh files the way the application does (reader, weld, build) in a fresh process and
// prints, per file, the triangle count, the closed flag, the load time and the process's peak
// resident memory per triangle. A fresh process is the only honest place to read the peak: in a
// long-running benchmark freed pages stay resident and hide it.
//
//   kivo_load_file FILE...                 load and report
//   kivo_load_file --torus-stl OUT N       write a binary STL torus of about N triangles
//   kivo_load_file --torus-files DIR N     write the same torus as DIR/torus.stl, .obj, .3mf and
//                                          a zipped .amf
//   kivo_load_file --cancel-after MS FILE  cancel the load of FILE MS milliseconds after it
//                                          started and print how long the loader took to stop
//   kivo_load_file --refine IN OUT N       load the closed mesh IN, cut every triangle into about
//                                          N / (its triangle count) smaller ones on a smooth
//                                          surface through the corners' normals, and write OUT as
//                                          binary STL: a dense scan-like model from a small one
#include "KivoBoundingBoxf.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoModelLoader.h"
#include "KivoPeakMemory.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMatrix4x4>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using KivoBench::peakKibibytes;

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

// The torus as an indexed mesh: ring x tube vertices, two triangles per quad.
struct Torus
{
    int ring = 0, tube = 0;
    QVector3D at(int i, int j) const
    {
        const double pi = 3.14159265358979323846;
        const double u = 2 * pi * (i % ring) / ring, v = 2 * pi * (j % tube) / tube, w = 40 + 12 * std::cos(v);
        return QVector3D(float(w * std::cos(u)), float(w * std::sin(u)), float(12 * std::sin(v)));
    }
    int index(int i, int j) const { return (i % ring) * tube + (j % tube); }
    template <class F> void triangles(F f) const
    {
        for (int i = 0; i < ring; ++i)
            for (int j = 0; j < tube; ++j) {
                f(index(i, j), index(i + 1, j), index(i + 1, j + 1));
                f(index(i, j), index(i + 1, j + 1), index(i, j + 1));
            }
    }
};

bool writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto& entry : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first)))
            return false;
        file.write(entry.second);
        file.close();
    }
    zip.close();
    return true;
}

int writeTorusFiles(const char* folder, long triangles)
{
    const QDir dir(QString::fromLocal8Bit(folder));
    if (writeTorus(dir.filePath(QStringLiteral("torus.stl")).toLocal8Bit().constData(), triangles))
        return 1;
    Torus t;
    t.ring = int(std::sqrt(double(triangles)));
    t.tube = int(triangles / (2 * t.ring)) + 1;
    auto number = [](float v) { return QByteArray::number(double(v), 'g', 9); };
    QByteArray obj, model, amf;
    model = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model unit=\"millimeter\" "
            "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\"><resources><object id=\"1\" "
            "type=\"model\"><mesh><vertices>\n";
    amf = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<amf unit=\"millimeter\"><object id=\"1\"><mesh><vertices>\n";
    for (int i = 0; i < t.ring; ++i)
        for (int j = 0; j < t.tube; ++j) {
            const QVector3D p = t.at(i, j);
            const QByteArray x = number(p.x()), y = number(p.y()), z = number(p.z());
            obj += "v " + x + ' ' + y + ' ' + z + '\n';
            model += "<vertex x=\"" + x + "\" y=\"" + y + "\" z=\"" + z + "\"/>\n";
            amf += "<vertex><coordinates><x>" + x + "</x><y>" + y + "</y><z>" + z + "</z></coordinates></vertex>\n";
        }
    model += "</vertices><triangles>\n";
    amf += "</vertices><volume>\n";
    t.triangles([&](int a, int b, int c) {
        obj +=
            "f " + QByteArray::number(a + 1) + ' ' + QByteArray::number(b + 1) + ' ' + QByteArray::number(c + 1) + '\n';
        model += "<triangle v1=\"" + QByteArray::number(a) + "\" v2=\"" + QByteArray::number(b) + "\" v3=\""
            + QByteArray::number(c) + "\"/>\n";
        amf += "<triangle><v1>" + QByteArray::number(a) + "</v1><v2>" + QByteArray::number(b) + "</v2><v3>"
            + QByteArray::number(c) + "</v3></triangle>\n";
    });
    model += "</triangles></mesh></object></resources><build><item objectid=\"1\"/></build></model>\n";
    amf += "</volume></mesh></object></amf>\n";
    QFile objFile(dir.filePath(QStringLiteral("torus.obj")));
    if (!objFile.open(QIODevice::WriteOnly) || objFile.write(obj) != obj.size())
        return 1;
    objFile.close();
    const QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
                            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                            "Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
                            "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/></Relationships>";
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
        "Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"model\" "
        "ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/></Types>";
    if (!writeZip(dir.filePath(QStringLiteral("torus.3mf")),
                  {{QStringLiteral("[Content_Types].xml"), types},
                   {QStringLiteral("_rels/.rels"), rels},
                   {QStringLiteral("3D/3dmodel.model"), model}}))
        return 1;
    return writeZip(dir.filePath(QStringLiteral("torus.amf")), {{QStringLiteral("torus.amf"), amf}}) ? 0 : 1;
}

// Loads one file as the application does; null when it did not load.
QSharedPointer<KivoModelInstance> loadOne(const QString& path, bool* closed = nullptr)
{
    KivoModelLoader loader;
    KivoModelLoader::ModelInfo result;
    QObject::connect(&loader, &KivoModelLoader::loadModelFinished,
                     [&](const KivoModelLoader::ModelInfo& info) { result = info; });
    loader.loadModels({path});
    const KivoLoadedModel item = result.items.value(0);
    if (closed)
        *closed = item.closed;
    return item.loaded ? item.instance : QSharedPointer<KivoModelInstance>();
}

// Phong tessellation of one triangle: a point given by whole-number barycentric weights (their
// sum `steps`) is lifted from the flat triangle towards the tangent planes of the corners. A
// point on an edge depends only on that edge's two corners, taken in the order of their vertex
// numbers, so both triangles of an edge compute the same bits and the result stays closed.
struct PhongPatch
{
    const QVector<QVector3D>* points;
    const std::vector<QVector3D>* normals;
    unsigned corner[3];

    QVector3D at(const int weight[3], int steps) const
    {
        int order[3] = {0, 1, 2};
        std::sort(order, order + 3, [&](int a, int b) { return corner[a] < corner[b]; });
        QVector3D flat;
        for (int k : order)
            flat += (*points)[int(corner[k])] * (float(weight[k]) / float(steps));
        QVector3D lifted;
        for (int k : order) {
            const QVector3D& p = (*points)[int(corner[k])];
            const QVector3D& n = (*normals)[corner[k]];
            lifted += (flat - QVector3D::dotProduct(flat - p, n) * n) * (float(weight[k]) / float(steps));
        }
        const float shape = 0.75f;
        return flat * (1.0f - shape) + lifted * shape;
    }
};

// The loader runs on this thread, as on the work area's worker; the cancel comes from another,
// as from the GUI thread.
int cancelAfter(long milliseconds, const char* path)
{
    KivoModelLoader loader;
    bool cancelled = false;
    QObject::connect(&loader, &KivoModelLoader::taskCanceled, [&] { cancelled = true; });
    QElapsedTimer timer;
    std::atomic<qint64> cancelAt{-1};
    timer.start();
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        cancelAt = timer.nsecsElapsed();
        loader.cancel();
    });
    loader.loadModels({QString::fromLocal8Bit(path)});
    const qint64 end = timer.nsecsElapsed();
    canceller.join();
    const qint64 at = cancelAt;
    if (at < 0 || !cancelled) {
        std::printf("%s: ended before the cancel (%s) after %.3f s\n", path, cancelled ? "cancelled" : "not cancelled",
                    end / 1e9);
        return 1;
    }
    std::printf("%s: cancel_at_seconds %.3f stopped_after_seconds %.3f\n", path, at / 1e9, (end - at) / 1e9);
    return 0;
}

int writeRefined(const char* in, const char* out, long triangles)
{
    const QSharedPointer<KivoModelInstance> instance = loadOne(QString::fromLocal8Bit(in));
    const KivoModelData* mesh = instance ? instance->getModelData() : nullptr;
    if (!mesh || !mesh->getVertexArray() || !mesh->getIndexArray() || mesh->getIndexArray()->isEmpty()) {
        std::fprintf(stderr, "%s: not loaded\n", in);
        return 1;
    }
    // At a printable size (its longest side 60 mm), so that no exporter's rounding merges points.
    QVector<QVector3D> points = *mesh->getVertexArray();
    const KivoBoundingBoxf box = mesh->computeBoundingBox(QMatrix4x4());
    const QVector3D extent = box.max - box.min;
    const float scale = 60.0f / std::max({extent.x(), extent.y(), extent.z()});
    for (QVector3D& p : points)
        p *= scale;
    const QVector<unsigned int>& indices = *mesh->getIndexArray();
    const long base = indices.size() / 3;
    // Each triangle becomes steps^2 triangles, and each of those three around its centre when
    // that comes closer to the count asked for (the centres lie inside, so no edge is cut twice).
    int steps = 1;
    bool centres = false;
    long best = -1;
    for (int s = 1; s <= 1000; ++s)
        for (const bool c : {false, true}) {
            const long count = base * s * s * (c ? 3 : 1);
            if (best < 0 || std::labs(count - triangles) < std::labs(best - triangles)) {
                best = count;
                steps = s;
                centres = c;
            }
        }
    // Vertex normals: the sum of the faces' area-weighted normals.
    std::vector<QVector3D> normals(std::size_t(points.size()));
    for (long t = 0; t < base; ++t) {
        const unsigned a = indices[int(3 * t)], b = indices[int(3 * t + 1)], c = indices[int(3 * t + 2)];
        const QVector3D n = QVector3D::crossProduct(points[int(b)] - points[int(a)], points[int(c)] - points[int(a)]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (QVector3D& n : normals)
        n.normalize();

    QFile file(QString::fromLocal8Bit(out));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QByteArray(80, ' '));
    const quint32 count = quint32(best);
    file.write(reinterpret_cast<const char*>(&count), 4);
    QByteArray record(50, '\0');
    auto facet = [&](const QVector3D& a, const QVector3D& b, const QVector3D& c) {
        const float v[12] = {0, 0, 0, a.x(), a.y(), a.z(), b.x(), b.y(), b.z(), c.x(), c.y(), c.z()};
        std::memcpy(record.data(), v, sizeof v);
        file.write(record);
    };
    for (long t = 0; t < base; ++t) {
        const PhongPatch patch{
            &points, &normals, {indices[int(3 * t)], indices[int(3 * t + 1)], indices[int(3 * t + 2)]}};
        auto point = [&](int i, int j) {
            const int weight[3] = {steps - i - j, i, j};
            return patch.at(weight, steps);
        };
        auto piece = [&](int i0, int j0, int i1, int j1, int i2, int j2) {
            const QVector3D a = point(i0, j0), b = point(i1, j1), c = point(i2, j2);
            if (!centres) {
                facet(a, b, c);
                return;
            }
            // The centre on the surface: the same lift at three times the resolution.
            const int weight[3] = {3 * steps - (i0 + i1 + i2) - (j0 + j1 + j2), i0 + i1 + i2, j0 + j1 + j2};
            const QVector3D m = patch.at(weight, 3 * steps);
            facet(a, b, m);
            facet(b, c, m);
            facet(c, a, m);
        };
        for (int i = 0; i < steps; ++i)
            for (int j = 0; i + j < steps; ++j) {
                piece(i, j, i + 1, j, i, j + 1);
                if (i + j + 1 < steps)
                    piece(i + 1, j, i + 1, j + 1, i, j + 1);
            }
    }
    std::printf("%s: %ld triangles (each of %ld cut into %d%s)\n", out, best, base, steps * steps * (centres ? 3 : 1),
                centres ? " around centres" : "");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--refine") == 0) {
        QCoreApplication app(argc, argv);
        return writeRefined(argv[2], argv[3], std::atol(argv[4]));
    }
    if (argc == 4 && std::strcmp(argv[1], "--cancel-after") == 0) {
        QCoreApplication app(argc, argv);
        return cancelAfter(std::atol(argv[2]), argv[3]);
    }
    if (argc == 4 && std::strcmp(argv[1], "--torus-stl") == 0)
        return writeTorus(argv[2], std::atol(argv[3]));
    if (argc == 4 && std::strcmp(argv[1], "--torus-files") == 0)
        return writeTorusFiles(argv[2], std::atol(argv[3]));
    QCoreApplication app(argc, argv);
    int failures = 0;
    for (int i = 1; i < argc; ++i) {
        QElapsedTimer timer;
        timer.start();
        bool closed = false;
        const QSharedPointer<KivoModelInstance> instance = loadOne(QString::fromLocal8Bit(argv[i]), &closed);
        const double seconds = timer.nsecsElapsed() / 1e9;
        if (!instance) {
            std::printf("%s: not loaded\n", argv[i]);
            ++failures;
            continue;
        }
        const KivoModelData* mesh = instance->getModelData();
        const long triangles = mesh && mesh->getIndexArray() ? mesh->getIndexArray()->size() / 3 : 0;
        const long peak = peakKibibytes();
        std::printf("%s: triangles %ld closed %d load_seconds %.3f peak_kib %ld peak_bytes_per_triangle %.1f\n",
                    argv[i], triangles, closed ? 1 : 0, seconds, peak, triangles ? peak * 1024.0 / triangles : 0.0);
    }
    return failures ? 1 : 0;
}
