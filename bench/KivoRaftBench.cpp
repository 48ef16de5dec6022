// The raft under 100, 1,000 and 5,000 feet in the Linear, Triangular and Full styles, its stages
// timed apart: the Delaunay triangulation, the edge selection, the whole outline (the difference
// to the first two is Clipper's offset, union and difference), the slab (tessellation, rings and
// walls) and the mesh finishing. Feet are scattered at a fixed density (about 3 mm apart) with a
// fixed seed.
#include "DelaunayTriangulator.h"
#include "KivoBaseEdgeSelection.h"
#include "KivoSupportBaseBuilder.h"
#include "KivoSupportData.h"
#include "Vector2.h"

#include <QVector3D>
#include <QVector>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

// Times each stage of building a raft on its own, by preparing whatever the stage needs before the
// loop and repeating only that stage inside it. The fixed seed gives all benchmarks the same feet
// for the same count, so their times can be compared and subtracted. The first two call the
// triangulator and edge selection directly; the others go through a builder() set up with the same
// points.
QVector<QVector3D> feet(int count)
{
    std::mt19937 random(1234);
    // The side grows with the root of the count, which keeps 9 mm² per foot: 100 feet lie in a 30
    // mm square, 5,000 in one of about 212 mm.
    const float side = 3.0f * std::sqrt(float(count));
    std::uniform_real_distribution<float> coordinate(0.0f, side);
    QVector<QVector3D> points;
    for (int i = 0; i < count; ++i)
        points.append(QVector3D(coordinate(random), coordinate(random), 0.0f));
    return points;
}

// Drops the height and keeps the order, so point i stays foot i.
std::vector<Vector2<float>> plane(const QVector<QVector3D>& points)
{
    std::vector<Vector2<float>> out;
    for (const QVector3D& p : points)
        out.emplace_back(p.x(), p.y());
    return out;
}

KivoSupportBaseBuilder builder(int count)
{
    KivoSupportBaseBuilder b;
    b.setPoints(feet(count));
    b.setRadius(0.5f);
    b.setThickness(1.0f);
    return b;
}

void BM_Triangulate(benchmark::State& state)
{
    const std::vector<Vector2<float>> points = plane(feet(int(state.range(0))));
    for (auto _ : state) {
        // Created anew each time, because the triangulator keeps its edges and triangles as
        // members.
        DelaunayTriangulator<Vector2<float>> delaunay;
        benchmark::DoNotOptimize(delaunay.delaunayTriangulate(points).size());
    }
}

void BM_SelectEdges(benchmark::State& state)
{
    DelaunayTriangulator<Vector2<float>> delaunay;
    // The triangulation is done once, outside the timing; the loop only reads its edges and
    // triangles.
    delaunay.delaunayTriangulate(plane(feet(int(state.range(1)))));
    const auto style = KivoSupportParam::BaseStyle(state.range(0));
    for (auto _ : state) {
        ClipperLib::Paths paths;
        // Linear takes a spanning tree of the edges. The other styles share one call that is not
        // told the style, so Triangular and Full do the same work here.
        if (style == KivoSupportParam::BASE_STYLE_LINEAR)
            KivoBaseEdgeSelection::selectSpanningTree(delaunay.edges, paths);
        else
            paths = KivoBaseEdgeSelection::selectTriangles(delaunay.triangles, delaunay.edges);
        benchmark::DoNotOptimize(paths.size());
    }
}

void BM_Outline(benchmark::State& state)
{
    KivoSupportBaseBuilder b = builder(int(state.range(1)));
    const auto style = KivoSupportParam::BaseStyle(state.range(0));
    // Only the points, radius and thickness are set beforehand; triangulation and edge selection
    // are part of this time.
    for (auto _ : state)
        benchmark::DoNotOptimize(b.buildSubface(style).size());
}

void BM_Slab(benchmark::State& state)
{
    KivoSupportBaseBuilder b = builder(int(state.range(1)));
    const auto style = KivoSupportParam::BaseStyle(state.range(0));
    const KivoSupportBaseBuilder::Outline outline = b.buildSubface(style);
    int triangles = 0;
    for (auto _ : state) {
        // buildRaftFace() fills the arrays it is given, so each iteration starts with empty ones.
        auto vertices = QSharedPointer<QVector<QVector3D>>::create();
        auto indices = QSharedPointer<QVector<unsigned int>>::create();
        b.buildRaftFace(outline, style, vertices, indices);
        triangles = indices->size() / 3;
    }
    state.counters["triangles"] = triangles;
}

void BM_Finish(benchmark::State& state)
{
    KivoSupportBaseBuilder b = builder(int(state.range(1)));
    const auto style = KivoSupportParam::BaseStyle(state.range(0));
    auto vertices = QSharedPointer<QVector<QVector3D>>::create();
    auto indices = QSharedPointer<QVector<unsigned int>>::create();
    b.buildRaftFace(b.buildSubface(style), style, vertices, indices);
    for (auto _ : state) {
        KivoSupportData mesh;
        // Each mesh gets its own vertex array, an implicitly shared copy that detaches when
        // written to. The index array is handed to every iteration as it is.
        mesh.setVertexArray(QSharedPointer<QVector<QVector3D>>::create(*vertices));
        mesh.setIndiceArray(indices);
        mesh.finishMesh();
        benchmark::DoNotOptimize(mesh.getHalfEdges()->size());
    }
}

void styles(benchmark::internal::Benchmark* bench)
{
    // The numbers are cast to BaseStyle in the benchmarks, so they must match the enumerators'
    // values. Style comes first and count second, as range(0) and range(1) expect; this gives nine
    // runs per benchmark.
    for (int style : {2, 3, 4})
        for (int count : {100, 1000, 5000})
            bench->Args({style, count});
}

} // namespace

// Triangulation does not depend on the style, so the count is its only argument and arrives as
// range(0).
BENCHMARK(BM_Triangulate)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectEdges)->Apply(styles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Outline)->Apply(styles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Slab)->Apply(styles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Finish)->Apply(styles)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
