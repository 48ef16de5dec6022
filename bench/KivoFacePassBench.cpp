// The off-screen id passes of support generation under Mesa llvmpipe (run under xvfb-run):
// ray (intersection) and segment (conflict) tests on generated 70,000- and 1,000,000-triangle
// meshes, what one test would spend making its program and framebuffer anew, and one face-point
// pass on a 190 x 120 mm plate and a hollow box at spacing 4.8 and 0.9, with the render, the
// read-back and the grouping also timed on their own.
#include "KivoBenchMeshes.h"
#include "KivoCollectFacePoint.h"
#include "KivoConflictVisitor.h"
#include "KivoFacePointGrouping.h"
#include "KivoIntersectFaceVisitor.h"
#include "KivoMeshBuilder.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoRendSupportFilterFaceVisitor.h"
#include "KivoSupportParam.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

namespace {

QOpenGLContext* g_context = nullptr;

QSharedPointer<KivoModelInstance> placed(const QSharedPointer<KivoModelData>& mesh)
{
    auto instance = QSharedPointer<KivoModelInstance>::create();
    instance->addChild(mesh);
    return instance;
}

// The waved grid finished as a loaded model; about 2 n² triangles, n² / 100 mm² in area.
QSharedPointer<KivoModelInstance> grid(int n)
{
    static std::map<int, QSharedPointer<KivoModelInstance>> cache;
    auto& entry = cache[n];
    if (!entry) {
        QSharedPointer<KivoModelData> mesh = KivoBench::wavyGrid(n);
        KivoMeshBuilder::build(*mesh);
        entry = placed(mesh);
    }
    return entry;
}

// A closed box from low to high, outward unless `inward`; appended to the arrays.
void addBox(QVector<QVector3D>& v, QVector<unsigned int>& idx, const QVector3D& low, const QVector3D& high, bool inward)
{
    const unsigned int base = unsigned(v.size());
    for (int i = 0; i < 8; ++i)
        v << QVector3D((i & 1) ? high.x() : low.x(), (i & 2) ? high.y() : low.y(), (i & 4) ? high.z() : low.z());
    const unsigned int faces[] = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                  2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
    for (int t = 0; t < 12; ++t) {
        idx << base + faces[3 * t];
        idx << base + faces[3 * t + (inward ? 2 : 1)];
        idx << base + faces[3 * t + (inward ? 1 : 2)];
    }
}

QSharedPointer<KivoModelInstance> plate()
{
    QVector<QVector3D> v;
    QVector<unsigned int> idx;
    addBox(v, idx, QVector3D(-95, -60, 5), QVector3D(95, 60, 7), false);
    auto mesh = QSharedPointer<KivoModelData>::create();
    mesh->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(v));
    mesh->setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(idx));
    KivoMeshBuilder::build(*mesh);
    return placed(mesh);
}

// A hollow box 80 x 80 x 60 mm with 3 mm walls: the cavity ceiling needs a second pass.
QSharedPointer<KivoModelInstance> hollow()
{
    QVector<QVector3D> v;
    QVector<unsigned int> idx;
    addBox(v, idx, QVector3D(-40, -40, 0), QVector3D(40, 40, 60), false);
    addBox(v, idx, QVector3D(-37, -37, 3), QVector3D(37, 37, 57), true);
    auto mesh = QSharedPointer<KivoModelData>::create();
    mesh->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(v));
    mesh->setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(idx));
    KivoMeshBuilder::build(*mesh);
    return placed(mesh);
}

// The first draw uploads the mesh's buffers (as the work view's first frame does); not timed.
void warmUp(KivoModelInstance& model)
{
    KivoConflictVisitor visitor;
    visitor.setViewPort(1.0f);
    visitor.setEyesAndDirectionAndLength(QVector3D(0, 0, 100), QVector3D(0, 0, -1), 200.0f, 0.001f);
    model.accept(visitor);
}

void BM_IntersectionTest(benchmark::State& state)
{
    auto model = grid(int(state.range(0)));
    const KivoBoundingBoxf box = model->getBoundingBox();
    std::mt19937 random(1);
    std::uniform_real_distribution<float> x(box.min.x(), box.max.x());
    std::uniform_real_distribution<float> y(box.min.y(), box.max.y());
    int hits = 0;
    warmUp(*model);
    for (auto _ : state) {
        KivoIntersectFaceVisitor visitor;
        visitor.setViewPort(0.5f);
        visitor.setProjectMode(KivoIntersectFaceVisitor::PERSPECTIVE_MODE);
        visitor.setEyesAndDirectionAndLength(QVector3D(x(random), y(random), box.max.z() + 10), QVector3D(0, 0, -1),
                                             50.0f, 0.1f);
        model->accept(visitor);
        hits += visitor.Intersection();
    }
    state.counters["tests/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["hit share"] = double(hits) / double(state.iterations());
    state.counters["triangles"] = double(model->getModelData()->getIndexArray()->size() / 3);
}
BENCHMARK(BM_IntersectionTest)->Arg(187)->Arg(707)->Unit(benchmark::kMillisecond);

void BM_ConflictTest(benchmark::State& state)
{
    auto model = grid(int(state.range(0)));
    const KivoBoundingBoxf box = model->getBoundingBox();
    std::mt19937 random(2);
    std::uniform_real_distribution<float> x(box.min.x(), box.max.x());
    std::uniform_real_distribution<float> y(box.min.y(), box.max.y());
    int conflicts = 0;
    warmUp(*model);
    for (auto _ : state) {
        const QVector3D from(x(random), y(random), box.max.z() + 10);
        const QVector3D to(from.x() + 2, from.y(), box.min.z() - 5);
        KivoConflictVisitor visitor;
        visitor.setViewPort(1.0f);
        visitor.setProjectMode(KivoConflictVisitor::ORTHO_MODE);
        visitor.setGlCullFace(false);
        visitor.setEyesAndDirectionAndLength(from, to - from, from.distanceToPoint(to), 0.001f);
        model->accept(visitor);
        conflicts += visitor.conflict;
    }
    state.counters["tests/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["conflict share"] = double(conflicts) / double(state.iterations());
}
BENCHMARK(BM_ConflictTest)->Arg(187)->Arg(707)->Unit(benchmark::kMillisecond);

// What a test would add if it compiled and linked its program and made its framebuffer itself.
void BM_ProgramAndFramebufferAnew(benchmark::State& state)
{
    for (auto _ : state) {
        QOpenGLShaderProgram program;
        program.addShaderFromSourceFile(QOpenGLShader::Vertex, ":/vshaderRendFaceForSupport.glsl");
        program.addShaderFromSourceFile(QOpenGLShader::Fragment, ":/fshaderRendFaceForSupport.glsl");
        program.link();
        program.bind();
        QOpenGLFramebufferObject fbo(64, 64, QOpenGLFramebufferObject::Depth);
        fbo.bind();
        fbo.release();
        g_context->functions()->glFinish();
    }
}
BENCHMARK(BM_ProgramAndFramebufferAnew)->Unit(benchmark::kMillisecond);

QSharedPointer<KivoModelInstance> facePointModel(int which)
{
    return which == 0 ? plate() : hollow();
}

// Whole pass: every step of the visitor, internal supports on.
void BM_FacePointPass(benchmark::State& state)
{
    auto model = facePointModel(int(state.range(0)));
    const float spacing = float(state.range(1)) / 10.0f;
    KivoSupportParam::Instance()->setSupportPointSpace(spacing, false);
    KivoSupportParam::Instance()->setInternalSupport(true);
    int points = 0;
    for (auto _ : state) {
        KivoCollectFacePoint visitor;
        model->accept(visitor);
        points = visitor.touchPoints().size();
    }
    state.SetLabel(state.range(0) == 0 ? "190 x 120 plate" : "hollow box");
    state.counters["points"] = points;
}
BENCHMARK(BM_FacePointPass)->Args({0, 48})->Args({0, 9})->Args({1, 48})->Args({1, 9})->Unit(benchmark::kMillisecond);

// The render and the read-back of a 1600 x 1011 id image of the plate's bottom, apart.
void BM_FacePointRenderAndReadBack(benchmark::State& state)
{
    const bool readBack = state.range(0) != 0;
    auto model = plate();
    QOpenGLFunctions* gl = g_context->functions();
    QOpenGLFramebufferObject fbo(1600, 1011, QOpenGLFramebufferObject::Depth);
    fbo.bind();
    gl->glViewport(0, 0, 1600, 1011);
    KivoRendSupportFilterFaceVisitor visitor;
    QMatrix4x4 view;
    view.lookAt(QVector3D(0, 0, -16), QVector3D(0, 0, 6), QVector3D(0, 1, 0));
    QMatrix4x4 projection;
    projection.ortho(-95, 95, -60, 60, 14, 500);
    visitor.setViewMatrix(view);
    visitor.setProjectionMatrix(projection);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glClearColor(1, 1, 1, 1);
    for (auto _ : state) {
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        model->accept(visitor);
        gl->glFinish();
        if (readBack) {
            QImage image = fbo.toImage();
            benchmark::DoNotOptimize(image.constBits());
        }
    }
    fbo.release();
    gl->glDisable(GL_DEPTH_TEST);
    state.SetLabel(readBack ? "render + read-back" : "render");
}
BENCHMARK(BM_FacePointRenderAndReadBack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Grouping alone, on the samples such a pass yields: 1 mm samples of the plate with radius 2.64,
// and one-pixel (0.119 mm) samples with radius 0.495.
void BM_FacePointGrouping(benchmark::State& state)
{
    const bool fine = state.range(0) != 0;
    const float step = fine ? 190.0f / 1600.0f : 1.0f;
    const float radius = fine ? 0.495f : 2.64f;
    QVector<KivoFacePointGrouping::Sample> samples;
    for (float x = -95.0f + step; x < 95.0f; x += step)
        for (float y = -60.0f + step; y < 60.0f; y += step)
            samples.append({QVector3D(x, y, 5.0f), QVector3D(0, 0, -1)});
    int points = 0;
    for (auto _ : state)
        points = KivoFacePointGrouping::facePoints(samples, radius).size();
    state.counters["samples"] = samples.size();
    state.counters["points"] = points;
}
BENCHMARK(BM_FacePointGrouping)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface))
        return 1;
    g_context = &context;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
