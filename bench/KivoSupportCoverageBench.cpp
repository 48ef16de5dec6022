// Automatic supports measured against the models they hold, and the files to put them beside a
// peer program's. For each model file: load it as the application does, scale its longest side to
// --size mm (60), centre it on the plate's origin and lift its lowest point --lift mm (5), then
// generate with the support panel's default parameters (Tree, connections on, spacing 4.8 mm,
// diameter 2 mm, head 3 mm, touch point 1 mm, ratio 80 %, foot 1 mm, no tilt, internal supports
// on, Full base), handed to the run as the application hands it the panel's values and printed
// first, on --threads threads (default: as the application, one under a software renderer). It
// prints the generation's time, the process's peak memory and what it held before generating,
// then the generation check: candidates, rejected, supports, feet, struts, seats, lowest vertices
// farther than s from every touch point, the overhang area within s and 2 s, the farthest
// overhang point (over the faces within 60 degrees of straight down, then over those within 45
// degrees), and the invariants.
//
//   kivo_bench_supportcoverage [--size=MM] [--lift=MM] [--threads=N] [--export=DIR] [--view-drawn] MODEL...
//       With --export, writes DIR/NAME-model.stl (the placed model) and DIR/NAME-supported.stl
//       (the model with every support part, no base), binary STL, for slicing both by the peer.
//       With --view-drawn, the model is first drawn as the 3D view draws it (see ViewDrawing), so
//       that what the process holds before generating, and the growth, are as in the application;
//       without it the growth includes the driver's first compile and the model's upload.
//   kivo_bench_supportcoverage --open-scan OUT.stl
//       Writes the scanned bunny left open at its base, as the generation tests make it (every
//       triangle with a corner in its lowest 2 % taken away) and place it, as binary STL: a model
//       the peer's own test set has, to pass as MODEL.
//   kivo_bench_supportcoverage --islands FILE.sl1...
//       Reads sliced layers (PNG masks in a zip) and prints the layer count, the lit volume and
//       the unsupported islands of 0.05 mm² or more (each with its layer, area and pixel), connected lit regions that touch nothing lit
//       in the layer below (the first layer stands on the plate).
//
//   kivo_bench_supportcoverage --contacts SUPPORTED.sl1 BARE.sl1 MODEL.stl
//       Where the sliced supports touch the model from below, measured as touch points against the
//       placed model's overhang (within s and 2 s, farthest) with the default spacing (see
//       contacts()): for the peer, whose touch points are not known otherwise.
//
// Peak memory is read in a fresh process (one model per process gives the honest figure). Run
// under xvfb-run: generation renders off screen. bench/compare-supports runs all of it beside
// prusa-slicer.
#include "GenerationFixtures.h"
#include "KivoCreateSupportStrategy.h"
#include "KivoGenerationCheck.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoModelLoader.h"
#include "KivoPeakMemory.h"
#include "KivoRenderInfo.h"
#include "KivoRenderPool.h"
#include "KivoSectionIslands.h"
#include "KivoSupportData.h"
#include "KivoSupportInstance.h"
#include "KivoSupportParam.h"
#include "KivoSupportSettings.h"
#include "KivoSupportTreeData.h"
#include "KivoTriangleGrid.h"
#include "SupportIslands.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMatrix4x4>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

using KivoBench::peakKibibytes;
using KivoBench::residentKibibytes;

struct Options
{
    float size = 60.0f;
    float lift = 5.0f;
    int threads = 0;
    QString exportDir;
    bool viewDrawn = false;
};

// What the 3D view leaves behind when Generate is pressed: the model drawn with the view's lit
// program into a view-sized framebuffer. By then the driver has compiled a program (its shader
// compiler's own tables, its code generator's code paged in) and the model's buffers exist, and
// both stay for as long as the view shows the model.
class ViewDrawing
{
public:
    explicit ViewDrawing(KivoModelInstance& model)
        : m_framebuffer(1280, 720, QOpenGLFramebufferObject::Depth)
    {
        m_program.addShaderFromSourceFile(QOpenGLShader::Vertex, QStringLiteral(":/shader/vshaderLight.glsl"));
        m_program.addShaderFromSourceFile(QOpenGLShader::Fragment, QStringLiteral(":/shader/fshaderLight.glsl"));
        m_program.link();
        m_framebuffer.bind();
        QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
        gl->glViewport(0, 0, m_framebuffer.width(), m_framebuffer.height());
        gl->glEnable(GL_DEPTH_TEST);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        QMatrix4x4 world;
        model.computeLocalToWorldMatrix(world);
        QMatrix4x4 view;
        view.lookAt(QVector3D(0, -150, 80), QVector3D(0, 0, 30), QVector3D(0, 0, 1));
        QMatrix4x4 projection;
        projection.perspective(30.0f, float(m_framebuffer.width()) / float(m_framebuffer.height()), 1.0f, 1000.0f);
        m_program.bind();
        m_program.setUniformValue("modelView", view * world);
        m_program.setUniformValue("projection", projection);
        KivoRenderInfo info;
        info.setProgram(&m_program);
        model.getModelData()->draw(info);
        gl->glFinish();
        gl->glDisable(GL_DEPTH_TEST);
        m_program.release();
        m_framebuffer.release();
    }

private:
    QOpenGLFramebufferObject m_framebuffer;
    QOpenGLShaderProgram m_program;
};

using KivoTest::GenerationCheckDetail::Triangle;

void appendTriangles(QByteArray& out, quint32& count, const std::vector<Triangle>& triangles)
{
    for (const Triangle& t : triangles) {
        float values[12] = {0, 0, 0};
        int c = 0;
        for (const QVector3D& v : {t.a, t.b, t.c}) {
            values[3 + 3 * c] = v.x();
            values[4 + 3 * c] = v.y();
            values[5 + 3 * c] = v.z();
            ++c;
        }
        out.append(reinterpret_cast<const char*>(values), sizeof values);
        out.append("\0\0", 2);
        ++count;
    }
}

bool writeStl(const QString& path, const QByteArray& triangles, quint32 count)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QByteArray(80, ' '));
    file.write(reinterpret_cast<const char*>(&count), 4);
    file.write(triangles);
    return true;
}

// Volume enclosed by a closed part mesh (divergence theorem), mm³.
double meshVolume(const std::vector<Triangle>& triangles)
{
    double volume = 0;
    for (const Triangle& t : triangles)
        volume += double(QVector3D::dotProduct(t.a, QVector3D::crossProduct(t.b, t.c))) / 6.0;
    return volume;
}

// A model file loaded as the application loads it; null when it does not load.
QSharedPointer<KivoModelInstance> loadModel(const QString& path)
{
    KivoModelLoader loader;
    KivoModelLoader::ModelInfo result;
    QObject::connect(&loader, &KivoModelLoader::loadModelFinished,
                     [&](const KivoModelLoader::ModelInfo& info) { result = info; });
    loader.loadModels({path});
    const KivoLoadedModel item = result.items.value(0);
    return item.loaded ? item.instance : QSharedPointer<KivoModelInstance>();
}

int generate(const QString& path, const Options& options, QOpenGLContext& context, QOffscreenSurface& surface)
{
    const QSharedPointer<KivoModelInstance> loaded = loadModel(path);
    if (!loaded) {
        std::printf("%s: not loaded\n", qPrintable(path));
        return 1;
    }
    KivoModelInstance& model = *loaded;
    KivoTest::placeForPrinting(model, options.size, options.lift);
    // Refused as the application refuses a proposal it cannot run.
    const KivoSupportSettings settings = KivoSupportSettings::panelDefaults();
    if (!settings.error().isEmpty()) {
        std::printf("%s: settings refused: %s\n", qPrintable(path), qPrintable(settings.error()));
        return 1;
    }
    std::printf("%s: settings spacing %.2f body_radius %.2f head %.2f touch_radius %.2f ratio %.2f foot %.2f tilt %.1f "
                "base %d\n",
                qPrintable(path), double(settings.pointSpace), double(settings.bodyRadius), double(settings.headLength),
                double(settings.touchPointRadius), double(settings.touchHeadRate), double(settings.footHeight),
                double(settings.tiltAngle), int(settings.baseStyle));
    const int threads = options.threads > 0 ? options.threads : KivoRenderPool::usefulThreads();
    std::unique_ptr<ViewDrawing> viewDrawing;
    if (options.viewDrawn)
        viewDrawing.reset(new ViewDrawing(model));

    // What the process holds before generating (Qt, OpenGL, the model): the peer's support phases
    // are measured the same way, from what its process held when they began.
    const long residentBefore = residentKibibytes();
    QElapsedTimer timer;
    timer.start();
    QVector<QPair<const char*, double>> steps;
    // Resident memory after each step, and the peak so far: where the growth goes.
    QVector<QPair<long, long>> stepMemory;
    QElapsedTimer stepTimer;
    stepTimer.start();
    auto step = [&](const char* what) {
        steps << qMakePair(what, stepTimer.nsecsElapsed() / 1e6);
        stepMemory << qMakePair(residentKibibytes(), peakKibibytes());
        stepTimer.restart();
    };
    KivoRenderPool pool(&context, &surface, threads, &KivoCreateSupportStrategy::prepareOffscreenTests);
    step("pool");
    KivoCreateSupportStrategy s;
    s.setSupportSettings(settings);
    s.setCurrentModel(&model);
    s.setOpenGLContext(&context);
    s.setOpenGLSurface(&surface);
    s.setRenderPool(&pool);
    const KivoTest::GenerationRun run = KivoTest::runGeneration(s, step);
    const double seconds = timer.nsecsElapsed() / 1e9;
    // The peak of generation itself, before the check below and the export build their own data.
    const long generationPeak = peakKibibytes();

    const KivoTest::GenerationReport report =
        KivoTest::checkGeneration(model, s.treeDataList(), run.lowest, run.candidates, run.chained, settings.pointSpace,
                                  settings.touchPointRadius);

    // Support parts (the base left out: the peer's pad is off) as one binary STL with the model.
    QByteArray triangles;
    quint32 count = 0;
    const KivoModelData* mesh = model.getModelData();
    appendTriangles(triangles, count, KivoTest::GenerationCheckDetail::worldTriangles(model));
    const QByteArray modelTriangles = triangles;
    const quint32 modelCount = count;
    double partsVolume = 0;
    for (const std::vector<Triangle>& part : GenerationTest::IslandDetail::supportParts(s)) {
        appendTriangles(triangles, count, part);
        partsVolume += std::fabs(meshVolume(part));
    }

    const QString name = QFileInfo(path).completeBaseName();
    std::printf("%s: triangles %d threads %d generation_seconds %.3f peak_kib %ld rss_before_kib %ld\n",
                qPrintable(name), mesh->getIndexArray()->size() / 3, pool.threads(), seconds, generationPeak,
                residentBefore);
    std::printf("%s: step_ms", qPrintable(QFileInfo(path).completeBaseName()));
    for (const auto& entry : steps)
        std::printf(" %s %.1f", entry.first, entry.second);
    std::printf("\n%s: step_rss_kib (resident/peak)", qPrintable(name));
    for (int i = 0; i < steps.size(); ++i)
        std::printf(" %s %ld/%ld", steps[i].first, stepMemory[i].first, stepMemory[i].second);
    std::printf(" after_check %ld/%ld\n", residentKibibytes(), peakKibibytes());
    {
        // What the sections generation makes hold beside the triangle grid they read, and what
        // a copy welded from the grid's corners would hold; after generation, off its peak.
        const auto grid = std::make_shared<const KivoTriangleGrid>(model);
        const KivoSectionIslands sections(grid);
        const KivoSectionIslands copied(grid->points(), grid->corners());
        std::printf("%s: held_bytes triangle_grid_geometry %lld sections %lld sections_from_a_welded_copy %lld\n",
                    qPrintable(name), static_cast<long long>(grid->geometryBytes()),
                    static_cast<long long>(sections.heldBytes()), static_cast<long long>(copied.heldBytes()));
    }
    std::printf("%s: candidates %d rejected %d supports %d feet %d struts %d seats %d parts_volume_mm3 %.1f\n",
                qPrintable(name), report.candidates, report.rejected, report.supports, report.feet, report.struts,
                report.seats, partsVolume);
    std::printf("%s: lowest_vertices %d beyond_s %d overhang_mm2 %.1f within_s %.2f%% within_2s %.2f%% "
                "farthest_mm %.2f at (%.1f, %.1f, %.1f)\n",
                qPrintable(name), report.lowestVertices, report.lowestUncovered, report.overhangArea,
                100.0 * report.withinS, 100.0 * report.within2S, double(report.farthest),
                double(report.farthestPoint.x()), double(report.farthestPoint.y()), double(report.farthestPoint.z()));
    // The same coverage over the faces within 45 degrees of straight down only.
    const KivoTest::GenerationReport steep =
        KivoTest::checkGeneration(model, s.treeDataList(), run.lowest, run.candidates, run.chained, settings.pointSpace,
                                  settings.touchPointRadius, float(M_SQRT1_2));
    std::printf("%s: overhang45_mm2 %.1f within_s_45 %.2f%% within_2s_45 %.2f%% farthest_45_mm %.2f at (%.1f, %.1f, "
                "%.1f)\n",
                qPrintable(name), steep.overhangArea, 100.0 * steep.withinS, 100.0 * steep.within2S,
                double(steep.farthest), double(steep.farthestPoint.x()), double(steep.farthestPoint.y()),
                double(steep.farthestPoint.z()));
    std::printf("%s: crossings %d floating_feet %d open_chains %d\n", qPrintable(name), report.crossings.size(),
                report.floatingFeet.size(), report.openChains.size());
    for (const QString& line : report.crossings + report.floatingFeet + report.openChains)
        std::printf("  %s\n", qPrintable(line));

    if (!options.exportDir.isEmpty()) {
        QDir().mkpath(options.exportDir);
        if (!writeStl(options.exportDir + QLatin1Char('/') + name + QStringLiteral("-model.stl"), modelTriangles,
                      modelCount)
            || !writeStl(options.exportDir + QLatin1Char('/') + name + QStringLiteral("-supported.stl"), triangles,
                         count)) {
            std::printf("%s: export failed\n", qPrintable(name));
            return 1;
        }
    }
    return report.invariantsHold() ? 0 : 2;
}

// The open scan of the generation tests, placed, as binary STL.
int writeOpenScan(const QString& path)
{
    const QSharedPointer<KivoModelInstance> model = GenerationTest::openBunnyAt60mm();
    if (!model) {
        std::printf("%s: not loaded\n", GenerationTest::kBunnyFile);
        return 1;
    }
    QByteArray triangles;
    quint32 count = 0;
    appendTriangles(triangles, count, KivoTest::GenerationCheckDetail::worldTriangles(*model));
    return writeStl(path, triangles, count) ? 0 : 1;
}

// The sliced layers of one zip (PNG masks, "config.ini" giving layerHeight, "prusaslicer.ini"
// the display's size in millimetres and pixels), read one layer at a time.
class SlicedLayers
{
public:
    explicit SlicedLayers(const QString& path)
        : m_zip(path)
    {
        if (!m_zip.open(QuaZip::mdUnzip))
            return;
        QMap<QString, QString> config;
        for (bool more = m_zip.goToFirstFile(); more; more = m_zip.goToNextFile()) {
            const QString name = m_zip.getCurrentFileName();
            if (name.endsWith(QLatin1String(".png")) && !name.startsWith(QLatin1String("thumbnail")))
                m_layers << name;
            if (name.endsWith(QLatin1String(".ini"))) {
                QuaZipFile file(&m_zip);
                file.open(QIODevice::ReadOnly);
                for (const QByteArray& line : file.readAll().split('\n')) {
                    const int eq = line.indexOf('=');
                    if (eq > 0)
                        config.insert(QString::fromUtf8(line.left(eq).trimmed()),
                                      QString::fromUtf8(line.mid(eq + 1).trimmed()));
                }
            }
        }
        std::sort(m_layers.begin(), m_layers.end());
        layerHeight = config.value(QStringLiteral("layerHeight"), QStringLiteral("0.05")).toDouble();
        pixelX = config.value(QStringLiteral("display_width")).toDouble()
            / config.value(QStringLiteral("display_pixels_x")).toDouble();
        pixelY = config.value(QStringLiteral("display_height")).toDouble()
            / config.value(QStringLiteral("display_pixels_y")).toDouble();
    }
    bool isOpen() { return m_zip.isOpen(); }
    int count() const { return m_layers.size(); }
    // Layer k in grey; the first layer read sets width and height.
    QImage image(int k)
    {
        m_zip.setCurrentFile(m_layers[k]);
        QuaZipFile file(&m_zip);
        file.open(QIODevice::ReadOnly);
        const QImage image = QImage::fromData(file.readAll()).convertToFormat(QImage::Format_Grayscale8);
        if (width == 0) {
            width = image.width();
            height = image.height();
        }
        return image;
    }
    // Lit pixels (grey 128 or more) of layer k, row 0 at the top; none outside the layers.
    std::vector<unsigned char> mask(int k)
    {
        if (k < 0 || k >= m_layers.size())
            return std::vector<unsigned char>(size_t(width) * size_t(height), 0);
        const QImage image = this->image(k);
        std::vector<unsigned char> lit(size_t(width) * size_t(height), 0);
        for (int y = 0; y < std::min(height, image.height()); ++y) {
            const uchar* row = image.constScanLine(y);
            for (int x = 0; x < std::min(width, image.width()); ++x)
                lit[size_t(y) * size_t(width) + size_t(x)] = row[x] >= 128;
        }
        return lit;
    }

    double layerHeight = 0.05;
    double pixelX = 0;
    double pixelY = 0;
    int width = 0;
    int height = 0;

private:
    QuaZip m_zip;
    QStringList m_layers;
};

// Unsupported islands of sliced layers.
int islands(const QString& path)
{
    SlicedLayers layers(path);
    if (!layers.isOpen()) {
        std::printf("%s: not a zip\n", qPrintable(path));
        return 1;
    }
    const double layerHeight = layers.layerHeight;
    const double pixelX = layers.pixelX;
    const double pixelY = layers.pixelY;
    const double pixelArea = pixelX * pixelY;
    const double smallest = 0.05;

    std::vector<unsigned char> below;
    int width = 0;
    int height = 0;
    double volume = 0;
    int count = 0;
    int specks = 0;
    for (int k = 0; k < layers.count(); ++k) {
        const QImage image = layers.image(k);
        if (k == 0) {
            width = image.width();
            height = image.height();
        }
        if (image.width() != width || image.height() != height)
            continue;
        std::vector<unsigned char> lit(size_t(width) * size_t(height), 0);
        for (int y = 0; y < height; ++y) {
            const uchar* row = image.constScanLine(y);
            for (int x = 0; x < width; ++x) {
                volume += double(row[x]) / 255.0 * pixelArea * layerHeight;
                lit[size_t(y) * size_t(width) + size_t(x)] = row[x] >= 128;
            }
        }
        if (k > 0) {
            // Connected lit regions (8-neighbours); one that touches nothing lit below floats.
            std::vector<int> label(lit.size(), 0);
            std::vector<int> stack;
            for (size_t start = 0; start < lit.size(); ++start) {
                if (!lit[start] || label[start])
                    continue;
                int pixels = 0;
                long long sumX = 0;
                long long sumY = 0;
                bool resting = false;
                stack.assign(1, int(start));
                label[start] = 1;
                while (!stack.empty()) {
                    const int at = stack.back();
                    stack.pop_back();
                    ++pixels;
                    resting = resting || below[size_t(at)];
                    const int x = at % width;
                    const int y = at / width;
                    sumX += x;
                    sumY += y;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int nx = x + dx;
                            const int ny = y + dy;
                            if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                                continue;
                            const size_t n = size_t(ny) * size_t(width) + size_t(nx);
                            if (lit[n] && !label[n]) {
                                label[n] = 1;
                                stack.push_back(int(n));
                            }
                        }
                }
                if (!resting) {
                    if (pixels * pixelArea >= smallest) {
                        ++count;
                        // Where it floats: layer, height of its top, area and centre in pixels.
                        std::printf("  island layer %d z %.2f area_mm2 %.3f at pixel (%lld, %lld) of %d x %d\n", k,
                                    (k + 1) * layerHeight, pixels * pixelArea, sumX / pixels, sumY / pixels, width,
                                    height);
                    } else
                        ++specks;
                }
            }
        }
        below = std::move(lit);
    }
    std::printf("%s: layers %d pixel_mm %.4f x %.4f lit_volume_mm3 %.1f islands_0.05mm2 %d specks %d\n",
                qPrintable(QFileInfo(path).fileName()), layers.count(), pixelX, pixelY, volume, count, specks);
    return 0;
}

// Where a supported slicing's supports touch the model from below, set against the overhang of the
// model they hold: the measure for a program whose touch points are not known (the peer's), from
// its layers and those of the bare model sliced by the same program. A contact is a pixel lit by
// a support (lit in the supported layer, not in the bare model's layer at that height) right under
// a pixel of the model in the layer above. The supported slicing may lift the model (the peer
// raises it by its support elevation): the layers are matched from the top. Pixels are mapped to
// the placed model's coordinates by the bare layers' lit extent against the model's box, the
// image's axes turned and flipped whichever way puts the contacts nearest the model's surface.
int contacts(const QString& supportedPath, const QString& barePath, const QString& modelPath, float spacing)
{
    SlicedLayers supported(supportedPath);
    SlicedLayers bare(barePath);
    if (supported.count() == 0 || bare.count() == 0) {
        std::printf("%s: no layers\n", qPrintable(supportedPath));
        return 1;
    }
    const int shift = supported.count() - bare.count();
    // The bare layers' lit extent in pixels, and the contacts as (layer of the model above, pixel).
    int minX = std::numeric_limits<int>::max();
    int minY = minX;
    int maxX = -1;
    int maxY = -1;
    struct Contact
    {
        int layer, x, y;
    };
    std::vector<Contact> found;
    std::vector<unsigned char> model = bare.mask(-shift);
    for (int k = 0; k < supported.count(); ++k) {
        const std::vector<unsigned char> lit = supported.mask(k);
        const std::vector<unsigned char> above = bare.mask(k + 1 - shift);
        const int width = supported.width;
        for (size_t i = 0; i < lit.size() && i < above.size() && i < model.size(); ++i) {
            const int x = int(i % size_t(width));
            const int y = int(i / size_t(width));
            if (above[i]) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
            // One contact per 4 x 4 pixels is plenty for distances of millimetres.
            if (lit[i] && !model[i] && above[i] && x % 4 == 0 && y % 4 == 0)
                found.push_back({k + 1 - shift, x, y});
        }
        model = above;
    }

    const QSharedPointer<KivoModelInstance> loaded = loadModel(modelPath);
    if (!loaded || maxX < 0) {
        std::printf("%s: model not loaded or no lit layer\n", qPrintable(modelPath));
        return 1;
    }
    const KivoModelInstance& instance = *loaded;
    const std::vector<KivoTest::GenerationCheckDetail::Triangle> triangles =
        KivoTest::GenerationCheckDetail::worldTriangles(instance);
    QVector3D low(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::max());
    QVector3D high = -low;
    for (const auto& t : triangles)
        for (const QVector3D& v : {t.a, t.b, t.c})
            for (int i = 0; i < 3; ++i) {
                low[i] = std::min(low[i], v[i]);
                high[i] = std::max(high[i], v[i]);
            }

    // Distance from p to the model's surface (closest point on each triangle, after Ericson).
    auto toSurface = [&triangles](const QVector3D& p) {
        float best = std::numeric_limits<float>::max();
        for (const auto& t : triangles) {
            const QVector3D ab = t.b - t.a;
            const QVector3D ac = t.c - t.a;
            const QVector3D ap = p - t.a;
            const float d1 = QVector3D::dotProduct(ab, ap);
            const float d2 = QVector3D::dotProduct(ac, ap);
            QVector3D q;
            if (d1 <= 0 && d2 <= 0) {
                q = t.a;
            } else {
                const QVector3D bp = p - t.b;
                const float d3 = QVector3D::dotProduct(ab, bp);
                const float d4 = QVector3D::dotProduct(ac, bp);
                const QVector3D cp = p - t.c;
                const float d5 = QVector3D::dotProduct(ab, cp);
                const float d6 = QVector3D::dotProduct(ac, cp);
                const float vc = d1 * d4 - d3 * d2;
                const float vb = d5 * d2 - d1 * d6;
                const float va = d3 * d6 - d5 * d4;
                if (d3 >= 0 && d4 <= d3)
                    q = t.b;
                else if (d6 >= 0 && d5 <= d6)
                    q = t.c;
                else if (vc <= 0 && d1 >= 0 && d3 <= 0)
                    q = t.a + ab * (d1 / (d1 - d3));
                else if (vb <= 0 && d2 >= 0 && d6 <= 0)
                    q = t.a + ac * (d2 / (d2 - d6));
                else if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
                    q = t.b + (t.c - t.b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
                else {
                    const float denom = 1.0f / (va + vb + vc);
                    q = t.a + ab * (vb * denom) + ac * (vc * denom);
                }
            }
            best = std::min(best, (p - q).lengthSquared());
        }
        return std::sqrt(best);
    };
    const double spanX = double(maxX - minX + 1);
    const double spanY = double(maxY - minY + 1);
    auto map = [&](const Contact& c, bool swap, bool flipU, bool flipV) {
        // Image position across the lit extent, 0 to 1 on each axis.
        double u = (c.x - minX + 0.5) / spanX;
        double v = (c.y - minY + 0.5) / spanY;
        if (flipU)
            u = 1 - u;
        if (flipV)
            v = 1 - v;
        if (swap)
            std::swap(u, v);
        return QVector3D(float(double(low.x()) + u * double(high.x() - low.x())),
                         float(double(low.y()) + v * double(high.y() - low.y())),
                         float(double(low.z()) + (c.layer) * bare.layerHeight));
    };
    double bestMedian = std::numeric_limits<double>::max();
    double nextMedian = bestMedian;
    QVector<QVector3D> best;
    for (int orientation = 0; orientation < 8; ++orientation) {
        QVector<QVector3D> points;
        std::vector<double> distances;
        for (size_t i = 0; i < found.size(); ++i) {
            const QVector3D p = map(found[i], orientation & 4, orientation & 1, orientation & 2);
            points << p;
            if (i % 7 == 0)
                distances.push_back(double(toSurface(p)));
        }
        if (distances.empty())
            break;
        std::nth_element(distances.begin(), distances.begin() + long(distances.size() / 2), distances.end());
        const double median = distances[distances.size() / 2];
        if (median < bestMedian) {
            nextMedian = bestMedian;
            bestMedian = median;
            best = points;
        } else {
            nextMedian = std::min(nextMedian, median);
        }
    }
    // Each contact as a touch point record, for the coverage measure the generation check makes.
    QList<QSharedPointer<KivoSupportTreeData>> records;
    for (const QVector3D& p : qAsConst(best)) {
        auto r = QSharedPointer<KivoSupportTreeData>::create();
        r->type = KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT;
        r->startPoint = p;
        records << r;
    }
    const QString name = QFileInfo(supportedPath).completeBaseName();
    // The median for the next best orientation shows how clearly the mapping was chosen.
    std::printf("%s: contacts %d median_contact_to_surface_mm %.2f (next orientation %.2f)", qPrintable(name),
                int(found.size()), bestMedian, nextMedian);
    for (const float overhangBelow : {0.5f, float(M_SQRT1_2)}) {
        const KivoTest::GenerationReport r =
            KivoTest::checkGeneration(instance, records, {}, 0, 0, spacing, 0.5f, overhangBelow);
        std::printf(" %s within_s %.2f%% within_2s %.2f%% farthest_mm %.2f", overhangBelow == 0.5f ? "[60]" : "[45]",
                    100.0 * r.withinS, 100.0 * r.within2S, double(r.farthest));
    }
    std::printf("\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--contacts") == 0) {
        QGuiApplication app(argc, argv);
        return contacts(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                        QString::fromLocal8Bit(argv[4]), KivoSupportSettings::panelDefaults().pointSpace);
    }
    if (argc == 3 && std::strcmp(argv[1], "--open-scan") == 0) {
        QCoreApplication app(argc, argv);
        return writeOpenScan(QString::fromLocal8Bit(argv[2]));
    }
    if (argc >= 3 && std::strcmp(argv[1], "--islands") == 0) {
        QCoreApplication app(argc, argv);
        int failures = 0;
        for (int i = 2; i < argc; ++i)
            failures += islands(QString::fromLocal8Bit(argv[i]));
        return failures ? 1 : 0;
    }
    Options options;
    QStringList models;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--size="))
            options.size = arg.mid(7).toFloat();
        else if (arg.startsWith("--lift="))
            options.lift = arg.mid(7).toFloat();
        else if (arg.startsWith("--threads="))
            options.threads = arg.mid(10).toInt();
        else if (arg.startsWith("--export="))
            options.exportDir = QString::fromLocal8Bit(arg.mid(9));
        else if (arg == "--view-drawn")
            options.viewDrawn = true;
        else
            models << QString::fromLocal8Bit(arg);
    }
    QGuiApplication app(argc, argv);
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) {
        std::printf("no OpenGL context\n");
        return 1;
    }
    int worst = 0;
    for (const QString& model : models)
        worst = std::max(worst, generate(model, options, context, surface));
    return worst;
}
