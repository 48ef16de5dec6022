// The convex hull of 1,000 to 100,000 points (in a cube, and on a sphere where every point is a
// hull vertex) and the layout of a 3D text line from DejaVu Sans. Fixed seeds.
#include "KivoFreeTypeFont.h"
#include "KivoQuickHull.h"
#include "KivoText3D.h"

#include <QFile>
#include <QVector3D>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Times hull building and text layout, each repeated on input prepared once before the timed loop.
// The two hull benchmarks share one routine, which keeps an empty Qt message handler installed for
// the whole run so that no log output is written and timed. The text benchmark lays out one fixed
// string again and again and reports the triangle count of the last pass.
void silence(QtMsgType, const QMessageLogContext&, const QString&)
{
}

std::vector<QVector3D> cloud(int count, bool sphere)
{
    std::mt19937 random(64);
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
    std::vector<QVector3D> points;
    while (int(points.size()) < count) {
        QVector3D p(coordinate(random), coordinate(random), coordinate(random));
        if (sphere) {
            // A point this close to the centre gives a poorly defined direction, so it is dropped.
            // The loop counts kept points only, so another is drawn in its place and the result
            // still has count points.
            if (p.length() < 0.1f)
                continue;
            p = p.normalized();
        }
        points.push_back(p);
    }
    return points;
}

void hull(benchmark::State& state, bool sphere)
{
    qInstallMessageHandler(silence);
    const auto points = cloud(int(state.range(0)), sphere);
    KivoQuickHull quickHull;
    std::size_t vertices = 0;
    for (auto _ : state) {
        vertices = quickHull.buildMesh(points, false).size();
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = double(vertices);
    // A null handler brings back Qt's default one, not whichever was installed before.
    qInstallMessageHandler(nullptr);
}

void BM_HullCube(benchmark::State& state)
{
    hull(state, false);
}
void BM_HullSphere(benchmark::State& state)
{
    hull(state, true);
}

void BM_TextLine(benchmark::State& state)
{
    const QString fontFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!QFile::exists(fontFile)) {
        state.SkipWithError("fonts-dejavu-core is not installed");
        return;
    }
    KivoFreeTypeFont font;
    font.getFont(fontFile, 0);
    KivoText3D text;
    text.setFont(&font);
    text.setText(QStringLiteral("Kivo resin printing 0123456789"));
    std::size_t triangles = 0;
    for (auto _ : state) {
        text.computeGlyghRepresentation();
        triangles = text.getGeometry().triangles.size();
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = double(triangles);
}

} // namespace

BENCHMARK(BM_HullCube)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HullSphere)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextLine)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
