// Reading a 1,000,000-triangle model (a torus of 500 x 1000 quads) from each file format to the
// raw vertex and index arrays. The files are written once into a temporary folder at start; the
// first benchmark reads the binary STL raw, in 1 MiB blocks, as the disk-cache baseline; the
// Pipeline benchmarks import through the importer and build the whole mesh (weld, clean, centre,
// normals, pick colours, half edges, faces).
#include "Kivo3MFImporter.h"
#include "Kivo3MFParser.h"
#include "KivoAMFImporter.h"
#include "KivoAMFParser.h"
#include "KivoMeshBuilder.h"
#include "KivoModelData.h"
#include "KivoOBJImporter.h"
#include "KivoOBJParser.h"
#include "KivoSTLImporter.h"
#include "KivoSTLParser.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Both counts also serve as moduli when quads are indexed, so the last ring and the last tube step
// join the first ones and no seam vertices are stored twice.
constexpr int kRing = 500;
constexpr int kTube = 1000; // 2 * kRing * kTube = 1,000,000 triangles

// An indexed mesh: every three consecutive entries of triangles form one triangle, and each entry
// is a zero-based position in vertices. The writers step through triangles in threes and rely on
// its size being a multiple of three.
struct Model
{
    std::vector<QVector3D> vertices;
    std::vector<unsigned int> triangles;
};

// Lays the vertices out ring by ring, so vertex (i, j) sits at i * kTube + j. The result has
// 500,000 vertices and 3,000,000 indices, each vertex being shared by six triangles.
Model torus()
{
    Model m;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < kRing; ++i)
        for (int j = 0; j < kTube; ++j) {
            // w is the distance from the z axis: 52 on the outer side (v = 0) and 28 on the inner
            // side (v = pi), so the tube of radius 12 never reaches the axis.
            const double u = 2 * pi * i / kRing, v = 2 * pi * j / kTube, w = 40 + 12 * std::cos(v);
            m.vertices.emplace_back(float(w * std::cos(u)), float(w * std::sin(u)), float(12 * std::sin(v)));
        }
    // The modulo closes the surface in both directions: at(500, 3) gives 3, and at(0, 1000) gives
    // 0.
    auto at = [](int i, int j) { return unsigned((i % kRing) * kTube + (j % kTube)); };
    for (int i = 0; i < kRing; ++i)
        for (int j = 0; j < kTube; ++j) {
            const unsigned a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            // Both halves of a quad share the diagonal a-c and run the same way round, which keeps
            // the orientation consistent over the surface. For i = j = 0 the triangles are (0,
            // 1000, 1001) and (0, 1001, 1).
            m.triangles.insert(m.triangles.end(), {a, b, c, a, c, d});
        }
    return m;
}

// Owns the folder with the test files. QTemporaryDir deletes the folder in its destructor, so the
// object has to outlive every benchmark that opens one of the paths.
struct Files
{
    QTemporaryDir dir;
    QString binarySTL, asciiSTL, obj, threeMF, amf, zippedAMF;

    Files()
    {
        // The model is local to the constructor, so its arrays are released before any benchmark
        // runs and only the paths stay.
        const Model m = torus();
        binarySTL = dir.filePath("torus-binary.stl");
        asciiSTL = dir.filePath("torus-ascii.stl");
        obj = dir.filePath("torus.obj");
        threeMF = dir.filePath("torus.3mf");
        amf = dir.filePath("torus.amf");
        zippedAMF = dir.filePath("torus-zipped.amf");
        writeBinarySTL(m);
        writeAsciiSTL(m);
        writeOBJ(m);
        writeZip(threeMF, {{"[Content_Types].xml", "<Types/>"}, {"_rels/.rels", rels()}, {"3D/3dmodel.model", model3MF(m)}});
        // The same text goes into the plain and the zipped file, so the two AMF benchmarks differ
        // only in the container.
        const QByteArray amfText = textAMF(m);
        QFile plain(amf);
        plain.open(QIODevice::WriteOnly);
        plain.write(amfText);
        writeZip(zippedAMF, {{"torus.amf", amfText}});
    }

    // Writes an 80-byte header, a 4-byte triangle count and 50 bytes per triangle: 84 + 50 *
    // 1,000,000 = 50,000,084 bytes.
    void writeBinarySTL(const Model& m)
    {
        QFile f(binarySTL);
        f.open(QIODevice::WriteOnly);
        QDataStream out(&f);
        out.setByteOrder(QDataStream::LittleEndian);
        // Without this, QDataStream would write each float as an 8-byte double, and a record would
        // take 98 bytes instead of the 50 that the format fixes.
        out.setFloatingPointPrecision(QDataStream::SinglePrecision);
        // writeRawData adds no length prefix, as streaming a QByteArray would. The header is
        // blank, so it does not begin with "solid", the word that opens an ASCII file.
        out.writeRawData(QByteArray(80, ' ').constData(), 80);
        out << quint32(m.triangles.size() / 3);
        for (std::size_t t = 0; t < m.triangles.size(); t += 3) {
            out << 0.0f << 0.0f << 0.0f;
            for (int c = 0; c < 3; ++c) {
                const QVector3D& p = m.vertices[m.triangles[t + c]];
                out << p.x() << p.y() << p.z();
            }
            out << quint16(0);
        }
    }

    // Each corner is printed in full, so a shared vertex appears six times. All its copies come
    // from the same QVector3D and therefore give identical text, which lets equal positions be
    // found again after reading.
    void writeAsciiSTL(const Model& m)
    {
        QFile f(asciiSTL);
        f.open(QIODevice::WriteOnly);
        // Declared after the file, so it is destroyed first and flushes its remaining text while
        // the file is still open. writeOBJ relies on the same order.
        QTextStream out(&f);
        out << "solid torus\n";
        for (std::size_t t = 0; t < m.triangles.size(); t += 3) {
            out << " facet normal 0 0 0\n  outer loop\n";
            for (int c = 0; c < 3; ++c) {
                const QVector3D& p = m.vertices[m.triangles[t + c]];
                out << "   vertex " << p.x() << ' ' << p.y() << ' ' << p.z() << '\n';
            }
            out << "  endloop\n endfacet\n";
        }
        out << "endsolid torus\n";
    }

    void writeOBJ(const Model& m)
    {
        QFile f(obj);
        f.open(QIODevice::WriteOnly);
        QTextStream out(&f);
        for (const QVector3D& p : m.vertices)
            out << "v " << p.x() << ' ' << p.y() << ' ' << p.z() << '\n';
        // OBJ counts vertices from 1, hence the + 1: the triangle (0, 1000, 1001) becomes "f 1
        // 1001 1002". The 3MF and AMF writers keep the zero-based indices.
        for (std::size_t t = 0; t < m.triangles.size(); t += 3)
            out << "f " << m.triangles[t] + 1 << ' ' << m.triangles[t + 1] + 1 << ' ' << m.triangles[t + 2] + 1 << '\n';
    }

    // The Target has to match the name under which the model part is stored in the archive. The
    // text does not depend on the torus, so longPart3MF uses it too without creating a Files
    // object.
    static QByteArray rels()
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
               "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
               "Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
               "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/></Relationships>";
    }

    static QByteArray model3MF(const Model& m)
    {
        QByteArray x;
        QTextStream out(&x);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model unit=\"millimeter\" "
               "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\"><resources><object id=\"1\" "
               "type=\"model\"><mesh><vertices>\n";
        for (const QVector3D& p : m.vertices)
            out << "<vertex x=\"" << p.x() << "\" y=\"" << p.y() << "\" z=\"" << p.z() << "\"/>\n";
        out << "</vertices><triangles>\n";
        for (std::size_t t = 0; t < m.triangles.size(); t += 3)
            out << "<triangle v1=\"" << m.triangles[t] << "\" v2=\"" << m.triangles[t + 1] << "\" v3=\""
                << m.triangles[t + 2] << "\"/>\n";
        out << "</triangles></mesh></object></resources><build><item objectid=\"1\"/></build></model>\n";
        // The stream may still hold text in its own buffer, and its destructor runs only after the
        // return value has been formed. Without the flush the end of the document could be missing
        // from the result; textAMF needs it for the same reason.
        out.flush();
        return x;
    }

    static QByteArray textAMF(const Model& m)
    {
        QByteArray x;
        QTextStream out(&x);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<amf unit=\"millimeter\"><object id=\"1\"><mesh><vertices>\n";
        for (const QVector3D& p : m.vertices)
            out << "<vertex><coordinates><x>" << p.x() << "</x><y>" << p.y() << "</y><z>" << p.z()
                << "</z></coordinates></vertex>\n";
        out << "</vertices><volume>\n";
        for (std::size_t t = 0; t < m.triangles.size(); t += 3)
            out << "<triangle><v1>" << m.triangles[t] << "</v1><v2>" << m.triangles[t + 1] << "</v2><v3>"
                << m.triangles[t + 2] << "</v3></triangle>\n";
        out << "</volume></mesh></object></amf>\n";
        out.flush();
        return x;
    }

    // Adds the entries in the given order, one at a time: each must be closed before the next is
    // opened, because an archive takes only one open entry for writing. Closing the archive writes
    // its central directory, without which it could not be read.
    static void writeZip(const QString& path, const std::vector<std::pair<QString, QByteArray> >& entries)
    {
        QuaZip zip(path);
        zip.open(QuaZip::mdCreate);
        for (const auto& entry : entries) {
            QuaZipFile file(&zip);
            file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first));
            file.write(entry.second);
            file.close();
        }
        zip.close();
    }
};

// The files are generated on the first call and shared by all later ones. The static object is
// destroyed at normal process exit, which removes the folder.
Files& files()
{
    static Files f;
    return f;
}

// Measures parsing alone, up to the raw mesh. The file is handed over unopened, and control and
// parser are new in each iteration, so no parser state carries over. The mesh is released inside
// the loop, so freeing it counts towards the time.
template <class Parser>
void readWith(benchmark::State& state, const QString& path)
{
    QFile file(path);
    // This is the size on disk. For zipped formats the throughput therefore counts compressed
    // bytes, so compare them with the plain formats by time and not by bytes per second.
    const qint64 size = QFileInfo(path).size();
    int triangles = 0;
    for (auto _ : state) {
        KivoReadControl control(path, nullptr, {});
        Parser parser(control);
        const KivoRawMesh mesh = parser.read(file);
        triangles = mesh.triangleCount();
        benchmark::DoNotOptimize(mesh.vertices->constData());
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["triangles"] = triangles;
    state.counters["file_MB"] = double(size) / 1e6;
}

// readFile fills the model and build then works on it, so the order is fixed. The importer is
// reused, while each iteration gets an empty model. Triangles are counted after the build, so the
// figure can be lower than the raw count from readWith if cleaning removes some.
template <class Importer>
void importAndBuild(benchmark::State& state, const QString& path)
{
    Importer importer;
    int triangles = 0;
    for (auto _ : state) {
        KivoModelData model;
        importer.readFile(path, &model);
        KivoMeshBuilder::build(model);
        triangles = model.getIndexArray()->size() / 3;
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
    state.counters["triangles"] = triangles;
}

void BM_DiskCacheReadBinarySTL(benchmark::State& state)
{
    QFile file(files().binarySTL);
    std::vector<char> block(1 << 20);
    for (auto _ : state) {
        // Opening the file again in each iteration puts the position back to the start.
        file.open(QIODevice::ReadOnly);
        // read returns 0 at the end and -1 on an error, and both stop the loop. The
        // 50,000,084-byte file takes 47 full blocks and one of 717,012 bytes.
        while (file.read(block.data(), qint64(block.size())) > 0) {
        }
        file.close();
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(files().binarySTL).size());
}

// Both STL encodings go through the same parser class with nothing to say which one is coming; the
// same holds for plain and zipped AMF below.
void BM_ReadBinarySTL(benchmark::State& state) { readWith<KivoSTLParser>(state, files().binarySTL); }
void BM_ReadAsciiSTL(benchmark::State& state) { readWith<KivoSTLParser>(state, files().asciiSTL); }
void BM_ReadOBJ(benchmark::State& state) { readWith<KivoOBJParser>(state, files().obj); }
void BM_ReadZipped3MF(benchmark::State& state) { readWith<Kivo3MFParser>(state, files().threeMF); }
void BM_ReadAMF(benchmark::State& state) { readWith<KivoAMFParser>(state, files().amf); }
void BM_ReadZippedAMF(benchmark::State& state) { readWith<KivoAMFParser>(state, files().zippedAMF); }

// Each pipeline benchmark uses the same file as its BM_Read counterpart, so the difference between
// the two times is roughly the cost of building the mesh.
void BM_PipelineBinarySTL(benchmark::State& state) { importAndBuild<KivoSTLImporter>(state, files().binarySTL); }
void BM_PipelineAsciiSTL(benchmark::State& state) { importAndBuild<KivoSTLImporter>(state, files().asciiSTL); }
void BM_PipelineOBJ(benchmark::State& state) { importAndBuild<KivoOBJImporter>(state, files().obj); }
void BM_PipelineZipped3MF(benchmark::State& state) { importAndBuild<Kivo3MFImporter>(state, files().threeMF); }
void BM_PipelineAMF(benchmark::State& state) { importAndBuild<KivoAMFImporter>(state, files().amf); }

// A 3MF (deflated, as writers make them) whose first vertex carries an attribute of `bytes`, or
// is followed by `bytes` of whitespace. expat scans an unfinished token again with every chunk:
// the reader refuses one past 1 MiB, so a long attribute costs at most that much rescanning
// whatever its length, and whitespace costs time in proportion to its length.
QByteArray longPart3MF(qint64 bytes, bool whitespace)
{
    const QByteArray filler(int(bytes), whitespace ? ' ' : 'x');
    // The filler's place decides what is tested: inside the start tag it belongs to one token as
    // long as the filler, after "/>" it is character data between two elements. The rest is a
    // complete one-triangle mesh in both cases.
    const QByteArray part = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model unit=\"millimeter\" "
                            "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\"><resources>"
                            "<object id=\"1\" type=\"model\"><mesh><vertices><vertex x=\"0\" y=\"0\" z=\"0\""
        + (whitespace ? "/>" + filler : " note=\"" + filler + "\"/>")
        + "<vertex x=\"1\" y=\"0\" z=\"0\"/><vertex x=\"0\" y=\"1\" z=\"0\"/></vertices><triangles><triangle "
          "v1=\"0\" v2=\"1\" v3=\"2\"/></triangles></mesh></object></resources><build><item objectid=\"1\"/>"
          "</build></model>\n";
    QByteArray bytesOut;
    // The archive is built in memory, so the long-part benchmarks do not touch the disk.
    QBuffer buffer(&bytesOut);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    for (const auto& entry : {std::make_pair(QStringLiteral("_rels/.rels"), Files::rels()),
                              std::make_pair(QStringLiteral("3D/3dmodel.model"), part)}) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.first));
        file.write(entry.second);
        file.close();
    }
    zip.close();
    return bytesOut;
}

void readLongPart(benchmark::State& state, bool whitespace)
{
    // The argument is in KiB. The package is built before the loop, so compressing it is not
    // timed.
    QByteArray bytes = longPart3MF(state.range(0) * 1024, whitespace);
    bool refused = false;
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        KivoReadControl control(QStringLiteral("long"), nullptr, {});
        Kivo3MFParser parser(control);
        try {
            benchmark::DoNotOptimize(parser.read(buffer).triangleCount());
        } catch (KivoMeshReadStatus) {
            // The exception is caught inside the loop, so a refused file is timed like an accepted
            // one and the counter tells which case the figure describes.
            refused = true;
        }
    }
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["token_KiB"] = double(state.range(0));
}

void BM_LongAttribute3MF(benchmark::State& state)
{
    readLongPart(state, false);
}
void BM_LongWhitespace3MF(benchmark::State& state)
{
    readLongPart(state, true);
}

// One OBJ face of 100,000 corners past the jagged limit, triangulated: 0 a star of radii 100 and
// 20, 1 a comb of hairpin teeth, 2 a strip whose side zigzags with right turns of 0.3 degrees, 3 a
// gear of 25,000 square teeth. The star took some forty seconds and the zigzag fifty while an ear
// search ran on them; the sweep cuts each in O(n log n) (the counters say how each was cut).
void BM_HugeFace(benchmark::State& state)
{
    constexpr int n = 100000;
    QVector<QVector3D> corners;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        switch (state.range(0)) {
        case 0:
            // Even corners lie at radius 100 and odd ones at 20, which gives 50,000 spikes with a
            // concave corner between neighbours.
            corners << QVector3D(float((i % 2 ? 20 : 100) * std::cos(6.283185307 * t)),
                                 float((i % 2 ? 20 : 100) * std::sin(6.283185307 * t)), 0.0f);
            break;
        case 1:
            // Corners 0 and 1 form the base at y = -10, from x = 0 to 1000. The others run back
            // from x = 999.98 in steps of 0.01, alternating between y = 0 and y = 100.
            corners << QVector3D(i < 2 ? 1000.0f * float(i) : 1000.0f * float(1 - t),
                                 i < 2 ? -10.0f : float(i % 2 * 100), 0.0f);
            break;
        case 2:
            // Steps of 0.01 in x and 2.5e-5 in y give a slope of 0.0025, so each bend turns by
            // about 0.005 radians, or 0.29 degrees. The last two corners close the strip at y =
            // 10.
            corners << (i < n - 2 ? QVector3D(1000.0f * float(t), i % 2 ? 2.5e-5f : 0.0f, 0.0f)
                                  : QVector3D(i == n - 2 ? 1000.0f : 0.0f, 10.0f, 0.0f));
            break;
        default: {
            // Four corners make a tooth: i / 4 is its number, and the fractions place the corners
            // within its pitch. Corner 5 belongs to tooth 1 and lies at 1.15 / 25,000 of a turn,
            // at radius 15.
            const double a = 6.283185307
                * (i / 4
                   + (i % 4 == 0       ? 0.0
                          : i % 4 == 1 ? 0.15
                          : i % 4 == 2 ? 0.5
                                       : 0.65))
                / (n / 4);
            const double r = i % 4 == 0 || i % 4 == 3 ? 14.0 : 15.0;
            corners << QVector3D(float(r * std::cos(a)), float(r * std::sin(a)), 0.0f);
        }
        }
    }
    // A list with one face that starts at corner 0 and takes all points in outline order. These
    // indices are zero-based, unlike those in OBJ text.
    KivoOBJParser::FaceList face;
    face.starts.push_back(0);
    for (int i = 0; i < n; ++i)
        face.corners.push_back(quint32(i));
    KivoReadControl control(QStringLiteral("face"), nullptr, {});
    KivoOBJParser parser(control);
    for (auto _ : state) {
        QVector<unsigned int> indices;
        parser.trianglateMesh(face, corners, indices);
        benchmark::DoNotOptimize(indices.size());
    }
    state.counters["swept"] = double(parser.sweptFaces());
    state.counters["fanned"] = double(parser.fannedFaces());
    state.counters["left_out"] = double(parser.droppedFaces());
    state.counters["inside_tests"] = double(parser.insideTests());
}

} // namespace

BENCHMARK(BM_HugeFace)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
// The first three sizes stay below the 1 MiB limit: 1000 KiB is 1,024,000 bytes, which leaves
// 24,576 for the rest of the tag. The last two exceed it.
BENCHMARK(BM_LongAttribute3MF)->Arg(256)->Arg(512)->Arg(1000)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongWhitespace3MF)->Arg(1024)->Arg(16384)->Arg(65536)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiskCacheReadBinarySTL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBinarySTL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAsciiSTL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadOBJ)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadZipped3MF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAMF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadZippedAMF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipelineBinarySTL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipelineAsciiSTL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipelineOBJ)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipelineZipped3MF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PipelineAMF)->Unit(benchmark::kMillisecond);

// Initialize takes the benchmark library's own options out of argv. files() is called before the
// run so that generating the model is not charged to the first benchmark that asks for a path.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The readers log a line or two per read; keep the figures readable.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type >= QtCriticalMsg)
            fprintf(stderr, "%s\n", qPrintable(message));
    });
    benchmark::Initialize(&argc, argv);
    files();
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
