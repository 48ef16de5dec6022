// Nesting of mixed models (boxes, cylinders, triangular prisms and spheres of 5 to 40 mm, turned
// at random, fixed seed) the way the arrangement runs it: the convex outlines packed with the
// no-fit-polygon placer, 2 mm apart. The time is dominated by the placer's candidate search;
// the counter "pile_mm2" is the area of the finished pile's bounding box (smaller is denser).
#include "KivoArrangeInput.h"
#include "KivoGenerateNFP.h"
#include "KivoPlaceStrategy.h"

#include <QQuaternion>
#include <QRandomGenerator>
#include <QVector3D>
#include <QtMath>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>

namespace {

// A prism over a regular n-gon of the given radius and height; n large gives a cylinder.
QVector<QVector3D> prism(int n, float radius, float height)
{
    QVector<QVector3D> vertices;
    for (int i = 0; i < n; ++i) {
        const float a = float(2 * M_PI * i / n);
        vertices << QVector3D(radius * std::cos(a), radius * std::sin(a), 0.0f)
                 << QVector3D(radius * std::cos(a), radius * std::sin(a), height);
    }
    return vertices;
}

QVector<QVector3D> sphere(float radius)
{
    QVector<QVector3D> vertices;
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j < 16; ++j) {
            const float t = float(M_PI * i / 8), p = float(2 * M_PI * j / 16);
            vertices << radius * QVector3D(std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t));
        }
    return vertices;
}

KivoArrangeScene mixedScene(int count)
{
    QRandomGenerator random(20261216u);
    KivoArrangeScene scene;
    scene.plateWidth = 192.0;
    scene.plateDepth = 120.0;
    for (int i = 0; i < count; ++i) {
        KivoArrangeInput input;
        const float size = 5.0f + float(random.bounded(35));
        switch (i % 4) {
        case 0:
            input.vertices = prism(4, size * 0.7f, size);
            break;
        case 1:
            input.vertices = prism(24, size / 2, size);
            break;
        case 2:
            input.vertices = prism(3, size / 2, size);
            break;
        default:
            input.vertices = sphere(size / 2);
            break;
        }
        input.attitude = QQuaternion::fromAxisAndAngle(0, 0, 1, float(random.bounded(360)));
        input.position = QVector3D(float(random.bounded(200)) - 100.0f, float(random.bounded(120)) - 60.0f, 0.0f);
        // Distinct keys for the posture map; never dereferenced.
        input.instance = reinterpret_cast<KivoModelInstance*>(quintptr(i + 1) * 16);
        scene.items.append(input);
    }
    return scene;
}

double pileArea(const KivoArrangeScene& scene, const KivoPostureMap& postures)
{
    double lx = std::numeric_limits<double>::max(), ly = lx, hx = std::numeric_limits<double>::lowest(), hy = hx;
    for (KivoArrangeInput input : scene.items) {
        const auto posture = postures.value(input.instance);
        input.attitude = posture.second;
        for (const QPointF& p : KivoGenerateNFP::generateProjectPath(input)) {
            lx = std::min(lx, p.x() + posture.first.x());
            hx = std::max(hx, p.x() + posture.first.x());
            ly = std::min(ly, p.y() + posture.first.y());
            hy = std::max(hy, p.y() + posture.first.y());
        }
    }
    return (hx - lx) * (hy - ly);
}

void BM_ArrangeMixed(benchmark::State& state)
{
    const KivoArrangeScene scene = mixedScene(int(state.range(0)));
    KivoPostureMap postures;
    for (auto _ : state) {
        postures.clear();
        KivoPlaceStrategy::arrange(scene, postures, 2.0, false, nullptr, [] { return false; });
        benchmark::DoNotOptimize(postures);
    }
    state.counters["pile_mm2"] = pileArea(scene, postures);
}

} // namespace

BENCHMARK(BM_ArrangeMixed)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
