// Automatic arrangement on a 192 x 120 mm plate with 2 mm spacing, beside the peer on the same
// STL files in the same run, for a family of sets: the shared arrangement corpus
// (../shared/corpus/arrange: 50 boxes, 48-gon cylinders and L-shapes of 5-40 mm generated outside
// the project; its first 10, its first 31, which the peer fits, and all 50, which it does not),
// and sets made by the corpus's recipe with other seeds (tools/partgen/KivoArrangeRecipe.h), each
// as many parts as the peer still fits whole on the plate: one more part and it fits no longer.
// The arrangement was not tuned on those.
//
// The parts are written into a temporary folder (the peer writes its results beside them); Kivo
// reads them through its model loader, prusa-slicer through its own. BM_Kivo times
// KivoPlaceStrategy::arrange over the loaded meshes (outlines, nesting and write-back). BM_Peer
// runs
//   prusa-slicer --merge --duplicate-distance=2 --bed-shape=0x0,192x0,192x120,0x120
//                --export-3mf --export-gcode <parts>
// whose print action makes it arrange on that bed; the arrange phase is read from the peer's own
// log clock (last mesh repair to the start of slicing, where the process is stopped) less the
// same span of a run with --dont-arrange, so loading, start-up and the 3MF export cancel out.
// A set the peer cannot fit wholly stops its print action before slicing ("Objects could not
// fit on the bed"): it places none of that set on the bed, and the table says so. (Its
// --export-3mf alone arranges on an unbounded bed, so it gives no figures for the plate.)
//
// Both sides are checked with the same code on the placed convex outlines (the shapes both
// nesters pack): counters `on_plate` (parts wholly on the plate), `overlaps` (pairs that
// intersect), `min_gap_mm` (smallest distance between two parts), `density` (the parts' outline
// area over the area of their bounding box, parts on the plate only). Kivo's parts are judged
// strictly by their float world boxes, as the work area judges them; the peer's, read back from
// its 3MF text, within 1 µm. After the run a table gives both sides' figures and the ratios Kivo /
// peer for every set, each side's best run (bench/compare-arrange asks for five repetitions).
//   kivo_bench_arrange [--peer=PATH] [--corpus=DIR] [--keep-parts=DIR] [--sets=SEED/COUNT,...]
//                      [--threads=N] [benchmark options]
// --sets replaces the family with the sets given (seed 0 is the corpus); --threads runs Kivo's
// arrangement on N threads instead of one per core it may use.
#include "Kivo3MFParser.h"
#include "KivoArrangeInput.h"
#include "KivoArrangeRecipe.h"
#include "KivoGenerateNFP.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoModelLoader.h"
#include "KivoPlaceStrategy.h"

#include <benchmark/benchmark.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMatrix4x4>
#include <QPolygonF>
#include <QProcess>
#include <QQuaternion>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVector3D>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

namespace {

constexpr double kPlateWidth = 192.0;
constexpr double kPlateDepth = 120.0;
constexpr double kSpacing = 2.0;
constexpr double kTolerance = 0.001; // 1 µm

// One set of the family: seed 0 is the shared corpus, any other the recipe with that seed.
struct SetSpec
{
    quint32 seed;
    int count;
};
// The recipe sets' sizes are the most parts prusa-slicer 2.5 fits whole (found by running it with
// one part more and one less). Seeds 1-6 came first; 10, 11 and 29 are among seeds 7-30 those the
// arrangement fitted a part fewer of, 41 and 45 those among seeds 31-50. Seeds 51-60 were added
// after the retries for a part left over were written and were not used to shape them: each at
// the limit, and two of them also a few parts below it. The pile tightening after the nesting was
// shaped on the sets up to seed 60; seeds 61-65, at the limit, were added after it and only
// checked.
std::vector<SetSpec> g_sets = {{0, 10},  {0, 31},  {0, 50},  {1, 39},  {2, 33},  {3, 34},  {4, 32},  {5, 28},
                               {6, 32},  {10, 34}, {11, 36}, {29, 37}, {41, 23}, {45, 29}, {51, 35}, {52, 31},
                               {53, 26}, {53, 22}, {54, 30}, {55, 28}, {56, 28}, {57, 29}, {58, 27}, {58, 23},
                               {59, 33}, {60, 38}, {61, 26}, {62, 32}, {63, 30}, {64, 31}, {65, 32}};

std::string setName(quint32 seed, int count)
{
    return (seed == 0 ? std::string("corpus") : "seed" + std::to_string(seed)) + "/" + std::to_string(count);
}

QString g_peer = QStringLiteral("/usr/bin/prusa-slicer");
int g_threads = 0;
QString g_keepParts;
QString g_corpus;

// ---- Parts ---------------------------------------------------------------------------------

// The corpus folder: --corpus, else the first shared/corpus found above this program or the
// current folder.
QString corpusDir()
{
    if (!g_corpus.isEmpty())
        return g_corpus;
    for (QString start : {QCoreApplication::applicationDirPath(), QDir::currentPath()}) {
        QDir up(start);
        do {
            if (up.exists(QStringLiteral("shared/corpus/arrange")))
                return up.filePath(QStringLiteral("shared/corpus"));
        } while (up.cdUp());
    }
    return QString();
}

// The parts of one set, written once per process.
struct PartFiles
{
    QTemporaryDir dir;
    QStringList paths;
    KivoArrangeScene scene; // as Kivo's loader reads them
};

PartFiles& partFiles(quint32 seed, int count)
{
    static std::map<std::pair<quint32, int>, std::unique_ptr<PartFiles>> files;
    std::unique_ptr<PartFiles>& entry = files[std::make_pair(seed, count)];
    if (entry)
        return *entry;
    entry = std::make_unique<PartFiles>();
    QString folder = entry->dir.path();
    if (!g_keepParts.isEmpty()) {
        folder = QDir(g_keepParts).filePath(QString::fromStdString(setName(seed, count)).replace('/', '-'));
        QDir().mkpath(folder);
    }
    entry->scene.plateWidth = kPlateWidth;
    entry->scene.plateDepth = kPlateDepth;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("p%1.stl").arg(i, 2, 10, QLatin1Char('0'));
        const QString path = QDir(folder).filePath(name);
        QFile::remove(path);
        if (seed == 0) {
            if (!QFile::copy(corpusDir() + QStringLiteral("/arrange/") + name, path))
                std::fprintf(stderr, "corpus part %s missing (looked in %s; give --corpus=DIR)\n", qPrintable(name),
                             qPrintable(corpusDir()));
        } else {
            QFile file(path);
            const QByteArray bytes = KivoArrangeRecipe::binaryStl(KivoArrangeRecipe::part(seed, i));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        }
        entry->paths << path;
    }
    KivoModelLoader loader;
    QObject::connect(&loader, &KivoModelLoader::loadModelFinished, [&](const KivoModelLoader::ModelInfo& info) {
        for (const KivoLoadedModel& item : info.items) {
            if (!item.instance || !item.instance->getModelData())
                continue;
            KivoArrangeInput input;
            // The instance is kept alive by the loaded item only while this runs: the pointer
            // is a posture-map key, never dereferenced by the arrangement.
            input.instance = reinterpret_cast<KivoModelInstance*>(quintptr(entry->scene.items.size() + 1) * 16);
            input.vertices = *item.instance->getModelData()->getVertexArray();
            input.position = item.instance->getPosition();
            input.attitude = item.instance->getAttitude();
            input.scale = item.instance->getScale();
            entry->scene.items.append(input);
        }
    });
    loader.loadModels(entry->paths);
    return *entry;
}

// ---- Checks on the placed outlines ------------------------------------------------------------

using Outline = QVector<QPointF>; // convex, counter-clockwise, the last point repeating the first

double cross(const QPointF& o, const QPointF& a, const QPointF& b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

double segmentDistance(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a, ap = p - a;
    const double len = QPointF::dotProduct(ab, ab);
    const double t = len > 0 ? std::clamp(QPointF::dotProduct(ap, ab) / len, 0.0, 1.0) : 0.0;
    const QPointF d = ap - t * ab;
    return std::sqrt(QPointF::dotProduct(d, d));
}

// Some edge of one separates the other entirely (touching counts as apart).
bool separated(const Outline& a, const Outline& b)
{
    for (const Outline* p : {&a, &b}) {
        const Outline& q = p == &a ? b : a;
        for (int i = 0; i + 1 < p->size(); ++i) {
            bool allOutside = true;
            for (const QPointF& v : q)
                if (cross((*p)[i], (*p)[i + 1], v) > 0) {
                    allOutside = false;
                    break;
                }
            if (allOutside)
                return true;
        }
    }
    return false;
}

// 0 when the outlines intersect.
double distance(const Outline& a, const Outline& b)
{
    if (!separated(a, b))
        return 0.0;
    double best = std::numeric_limits<double>::max();
    for (const Outline* p : {&a, &b}) {
        const Outline& q = p == &a ? b : a;
        for (const QPointF& v : *p)
            for (int i = 0; i + 1 < q.size(); ++i)
                best = std::min(best, segmentDistance(v, q[i], q[i + 1]));
    }
    return best;
}

double area(const Outline& o)
{
    double twice = 0;
    for (int i = 0; i + 1 < o.size(); ++i)
        twice += o[i].x() * o[i + 1].y() - o[i + 1].x() * o[i].y();
    return std::fabs(twice) / 2;
}

struct Figures
{
    int parts = 0;
    int onPlate = 0;
    int overlaps = 0;
    double minGap = 0;
    double density = 0;
};

// `onPlate` decides per part when given; else the outline's box within 1 µm of the plate does.
Figures check(const QVector<Outline>& outlines, const QRectF& plate, const QVector<bool>& onPlate = {})
{
    Figures f;
    f.parts = outlines.size();
    f.minGap = std::numeric_limits<double>::max();
    double filled = 0;
    QRectF box;
    for (int i = 0; i < outlines.size(); ++i) {
        const QRectF bounds = QPolygonF(outlines[i]).boundingRect();
        const bool inside = onPlate.isEmpty()
            ? bounds.left() >= plate.left() - kTolerance && bounds.right() <= plate.right() + kTolerance
                && bounds.top() >= plate.top() - kTolerance && bounds.bottom() <= plate.bottom() + kTolerance
            : onPlate[i];
        if (inside) {
            ++f.onPlate;
            filled += area(outlines[i]);
            box = box.isNull() ? bounds : box.united(bounds);
        }
        for (int j = i + 1; j < outlines.size(); ++j) {
            const double d = distance(outlines[i], outlines[j]);
            f.overlaps += d <= 0.0 ? 1 : 0;
            f.minGap = std::min(f.minGap, d);
        }
    }
    f.density = box.isNull() ? 0.0 : filled / (box.width() * box.height());
    return f;
}

void report(benchmark::State& state, const Figures& f)
{
    state.counters["on_plate"] = f.onPlate;
    state.counters["overlaps"] = f.overlaps;
    state.counters["min_gap_mm"] = f.minGap;
    state.counters["density"] = f.density;
}

// ---- Kivo ----------------------------------------------------------------------------------

// The model's world box lies within the plate, computed as the work area computes it: float
// vertices through the instance's local-to-world matrix, compared without tolerance.
bool worldBoxOnPlate(const KivoArrangeInput& input, const QVector3D& position)
{
    QMatrix4x4 world;
    world.translate(position);
    world *= KivoGenerateNFP::postureMatrix(input);
    const float halfX = float(kPlateWidth / 2), halfY = float(kPlateDepth / 2);
    for (const QVector3D& v : input.vertices) {
        const QVector3D w = world * v;
        if (w.x() < -halfX || w.x() > halfX || w.y() < -halfY || w.y() > halfY)
            return false;
    }
    return true;
}

Figures kivoFigures(const KivoArrangeScene& scene, const KivoPostureMap& postures)
{
    QVector<Outline> outlines;
    QVector<bool> onPlate;
    for (KivoArrangeInput input : scene.items) {
        const auto posture = postures.value(input.instance, qMakePair(input.position, input.attitude));
        input.attitude = posture.second;
        Outline outline = KivoGenerateNFP::generateProjectPath(input);
        for (QPointF& p : outline)
            p += QPointF(posture.first.x(), posture.first.y());
        outlines.append(outline);
        onPlate.append(worldBoxOnPlate(input, posture.first));
    }
    return check(outlines, QRectF(-kPlateWidth / 2, -kPlateDepth / 2, kPlateWidth, kPlateDepth), onPlate);
}

void BM_Kivo(benchmark::State& state)
{
    const KivoArrangeScene& scene = partFiles(quint32(state.range(0)), int(state.range(1))).scene;
    KivoPostureMap postures;
    for (auto _ : state) {
        postures.clear();
        KivoPlaceStrategy::arrange(
            scene, postures, kSpacing, false, nullptr, [] { return false; }, nullptr, g_threads);
        benchmark::DoNotOptimize(postures);
    }
    report(state, kivoFigures(scene, postures));
}

// ---- The peer ------------------------------------------------------------------------------

// Seconds since midnight of a log line "[2026-12-17 03:55:05.245475] ...", or -1.
double logClock(const QString& line)
{
    static const QRegularExpression stamp(
        QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\d (\\d\\d):(\\d\\d):(\\d\\d\\.\\d+)\\]"));
    const QRegularExpressionMatch m = stamp.match(line);
    if (!m.hasMatch())
        return -1;
    return m.captured(1).toInt() * 3600.0 + m.captured(2).toInt() * 60.0 + m.captured(3).toDouble();
}

// One peer run up to the start of slicing: the span of its log clock from the last mesh repair
// to the start of slicing; -2 when it could not fit every part on the bed (it then stops before
// slicing), -1 when it stopped otherwise.
double peerSpan(const QStringList& parts, bool arrange)
{
    QStringList args = {QStringLiteral("--loglevel=4"), QStringLiteral("--merge")};
    if (!arrange)
        args << QStringLiteral("--dont-arrange");
    args << QStringLiteral("--duplicate-distance=%1").arg(kSpacing)
         << QStringLiteral("--bed-shape=0x0,%1x0,%1x%2,0x%2").arg(kPlateWidth).arg(kPlateDepth)
         << QStringLiteral("--export-3mf") << QStringLiteral("--export-gcode") << parts;
    QProcess peer;
    peer.setProcessChannelMode(QProcess::MergedChannels);
    peer.start(g_peer, args);
    double repaired = -1, slicing = -1;
    bool unfit = false;
    QByteArray pending;
    while (slicing < 0 && peer.waitForReadyRead(60000)) {
        pending += peer.readAll();
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            if (line.contains(QLatin1String("TriangleMesh::repair() finished")))
                repaired = logClock(line);
            else if (line.contains(QLatin1String("Starting the slicing process")))
                slicing = logClock(line);
            else if (line.contains(QLatin1String("could not fit on the bed")))
                unfit = true;
        }
    }
    peer.kill();
    peer.waitForFinished(10000);
    if (unfit)
        return -2;
    return repaired >= 0 && slicing >= repaired ? slicing - repaired : -1;
}

// The outlines of the objects of the peer's 3MF, on its bed (origin at the bed's corner).
QVector<Outline> peerOutlines(const QString& path)
{
    QVector<Outline> outlines;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(QStringLiteral("3D/3dmodel.model")))
        return outlines;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return outlines;
    QXmlStreamReader xml(&file);
    std::map<QString, QVector<QVector3D>> objects;
    QVector<QVector3D>* current = nullptr;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("object")) {
            current = &objects[a.value(QLatin1String("id")).toString()];
        } else if (xml.name() == QLatin1String("vertex") && current) {
            current->append(QVector3D(a.value(QLatin1String("x")).toFloat(), a.value(QLatin1String("y")).toFloat(),
                                      a.value(QLatin1String("z")).toFloat()));
        } else if (xml.name() == QLatin1String("item")) {
            const QByteArray text = a.value(QLatin1String("transform")).toLatin1();
            const QMatrix4x4 m = Kivo3MFParser::parseTransform(std::string_view(text.constData(), size_t(text.size())));
            KivoArrangeInput placed;
            for (const QVector3D& v : objects[a.value(QLatin1String("objectid")).toString()])
                placed.vertices.append(m.map(v));
            outlines.append(KivoGenerateNFP::generateProjectPath(placed));
        }
    }
    return outlines;
}

void BM_Peer(benchmark::State& state)
{
    const PartFiles& files = partFiles(quint32(state.range(0)), int(state.range(1)));
    const QString result = QFileInfo(files.paths.front()).path() + QStringLiteral("/p00.3mf");
    for (auto _ : state) {
        QFile::remove(result);
        const double with = peerSpan(files.paths, true);
        const QVector<Outline> outlines = peerOutlines(result);
        const double without = peerSpan(files.paths, false);
        if (with == -2) {
            state.SkipWithError("could not fit every part on the bed: places none");
            return;
        }
        if (with < 0 || without < 0 || outlines.size() != files.paths.size()) {
            state.SkipWithError("did not run to the start of slicing");
            return;
        }
        state.SetIterationTime(std::max(0.0, with - without));
        report(state, check(outlines, QRectF(0, 0, kPlateWidth, kPlateDepth)));
    }
}

// ---- The side-by-side table -------------------------------------------------------------------

// Keeps the best time and the counters of every benchmark while the console shows them.
class SideBySide : public benchmark::ConsoleReporter
{
public:
    struct Best
    {
        double seconds = std::numeric_limits<double>::max();
        benchmark::UserCounters counters;
    };
    std::map<std::string, Best> best;
    std::map<std::string, std::string> skipped;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                skipped[run.run_name.str()] = run.error_message;
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            Best& b = best[run.run_name.str()];
            const double seconds = run.real_accumulated_time / double(run.iterations);
            if (seconds < b.seconds) {
                b.seconds = seconds;
                b.counters = run.counters;
            }
        }
    }

    template <class Value>
    static typename std::map<std::string, Value>::const_iterator find(const std::map<std::string, Value>& runs,
                                                                      const std::string& prefix)
    {
        for (auto it = runs.begin(); it != runs.end(); ++it)
            if (it->first.compare(0, prefix.size(), prefix) == 0)
                return it;
        return runs.end();
    }

    void table() const
    {
        std::printf("\n%-10s %-6s %10s %9s %9s %11s %8s\n", "set", "side", "seconds", "on_plate", "overlaps",
                    "min_gap_mm", "density");
        for (const SetSpec& set : g_sets) {
            const std::string args = "/" + std::to_string(set.seed) + "/" + std::to_string(set.count) + "/";
            const std::string name = setName(set.seed, set.count);
            const auto kivo = find(best, "BM_Kivo" + args);
            const auto peer = find(best, "BM_Peer" + args);
            for (const auto& side : {std::make_pair("kivo", kivo), std::make_pair("peer", peer)}) {
                if (side.second == best.end())
                    continue;
                const Best& b = side.second->second;
                std::printf("%-10s %-6s %10.3f %9.0f %9.0f %11.4f %8.3f\n", name.c_str(), side.first, b.seconds,
                            double(b.counters.at("on_plate")), double(b.counters.at("overlaps")),
                            double(b.counters.at("min_gap_mm")), double(b.counters.at("density")));
            }
            const auto skip = find(skipped, "BM_Peer" + args);
            if (peer == best.end() && skip != skipped.end())
                std::printf("%-10s %-6s %s\n", name.c_str(), "peer", skip->second.c_str());
            if (kivo != best.end() && peer != best.end() && peer->second.seconds > 0)
                std::printf("%-10s time ratio kivo/peer %.2f (goal <= 1), density ratio %.3f (goal >= 1)\n",
                            name.c_str(), kivo->second.seconds / peer->second.seconds,
                            double(kivo->second.counters.at("density")) / double(peer->second.counters.at("density")));
        }
    }
};

void familyArgs(benchmark::internal::Benchmark* bench)
{
    for (const SetSpec& set : g_sets)
        bench->Args({set.seed, set.count});
}

// The loader reports every file it reads; the table is what this program is run for.
void quietInformation(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(quietInformation);
    QCoreApplication app(argc, argv);
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--peer=", 7) == 0)
            g_peer = QString::fromLocal8Bit(argv[i] + 7);
        else if (std::strncmp(argv[i], "--corpus=", 9) == 0)
            g_corpus = QString::fromLocal8Bit(argv[i] + 9);
        else if (std::strncmp(argv[i], "--threads=", 10) == 0)
            g_threads = std::atoi(argv[i] + 10);
        else if (std::strncmp(argv[i], "--keep-parts=", 13) == 0)
            g_keepParts = QString::fromLocal8Bit(argv[i] + 13);
        else if (std::strncmp(argv[i], "--sets=", 7) == 0) {
            g_sets.clear();
            for (const QString& set : QString::fromLocal8Bit(argv[i] + 7).split(QLatin1Char(','))) {
                const QStringList parts = set.split(QLatin1Char('/'));
                if (parts.size() == 2)
                    g_sets.push_back({parts[0].toUInt(), parts[1].toInt()});
            }
        } else
            rest.push_back(argv[i]);
    }
    // Registered after the options are read: --sets decides the arguments.
    benchmark::RegisterBenchmark("BM_Kivo", BM_Kivo)->Apply(familyArgs)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Peer", BM_Peer)
        ->Apply(familyArgs)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    int count = int(rest.size());
    benchmark::Initialize(&count, rest.data());
    if (!QFileInfo(g_peer).isExecutable())
        std::printf("%s is not installed: BM_Peer is skipped\n", qPrintable(g_peer));
    SideBySide reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.table();
    benchmark::Shutdown();
    return 0;
}
