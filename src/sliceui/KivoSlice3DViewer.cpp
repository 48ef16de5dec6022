#include "KivoSlice3DViewer.h"

#include "KivoClipGroup.h"
#include "KivoColorSetting.h"
#include "KivoDrawable.h"
#include "KivoGroup.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoOutline.h"
#include "KivoPrinterProperty.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoProgram.h"
#include "KivoRenderInfo.h"
#include "KivoRenderSceneVistor.h"
#include "KivoSliceLayer.h"
#include "KivoStateSet.h"
#include "KivoSupportInstance.h"
#include "KivoTriangleBands.h"
#include "KivoTriangleBuffer.h"
#include "KivoViewSettingsUtils.h"
#include "KivoWorldViewTransfrom.h"
#include "KivoWorldViewTray.h"
#include "Uniform.h"

#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>
#include <QRect>
#include <QSurfaceFormat>
#include <QVector2D>
#include <QVector4D>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kMinDistance = 18.0f;
constexpr float kMaxDistance = 3500.0f;

// The scene's parts as node masks: what the kept scene holds, and the slab drawn over it.
constexpr unsigned int kTrayPart = 1u;
constexpr unsigned int kModelsPart = 2u;
constexpr unsigned int kSlabPart = 4u;
// A band starts this many pixels' worth of millimetres below the kept height: the cut polygons of
// the two draws then overlap instead of leaving a crack where their rounding differs.
constexpr float kBandOverlapPixels = 1.0f;
// The ladder steps down start from: levels of rungs, each level's grid twice the one below's.
constexpr int kLadderLevels = 10;
constexpr int kMostRungs = 16;
// About this many grid points above the plate at most: a finer grid's top levels would not reach it.
constexpr float kGridPoints = 256.0f;
constexpr qint64 kLadderBytes = 128ll << 20;
// The rungs kept ready: those of the next cuts, this many steps, and of a cut this far down.
constexpr int kNearSteps = 3;
constexpr int kFarSteps = 16;
// The far climb makes the rungs of the levels whose points lie at least this many steps apart,
// for every cut between the near ones and the far one: kept until the steps reach them.
constexpr float kCoarseSteps = 4.0f;
// The triangles a step down sends, its band and the two climbs together (a software renderer pays
// some 50 ms for a million). The near climb takes half; the far climb takes what the band and the
// near climb left, so that a band does not add to a step. Each climbs at least a spacing a step
// all the same: a climb that waits falls behind the steps, and they then start from lower rungs
// with longer bands. A climb without an index is priced at a quarter of this a spacing.
constexpr double kStepTriangles = 80000.0;
// A band from the nearest rung longer than this many steps' triangles is climbed instead.
constexpr double kFarBandSteps = 2.0;
// How far, in pixels' worth of millimetres, the cut may move before the kept scene is redrawn.
constexpr float kKeptSlackPixels = 0.5f;
// The steps down whose longest sets the size the rungs ahead are made for.
constexpr int kPaceSteps = 4;

// One buffer's colour, depth and stencil into another of its size and kind.
void copyScene(QOpenGLFramebufferObject* to, QOpenGLFramebufferObject* from)
{
    const QRect whole(QPoint(0, 0), to->size());
    QOpenGLFramebufferObject::blitFramebuffer(
        to, whole, from, whole, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
}

QVector3D rgb(int r, int g, int b)
{
    return QVector3D(r / 255.0f, g / 255.0f, b / 255.0f);
}

// The linked program of two shader resources as a state attribute; null when a shader does not
// compile or the program does not link and `strict` is set.
QSharedPointer<KivoProgram> resourceProgram(const QString& vertex, const QString& fragment, bool strict)
{
    auto program = QSharedPointer<QOpenGLShaderProgram>::create();
    const bool built = program->addShaderFromSourceFile(QOpenGLShader::Vertex, vertex)
        && program->addShaderFromSourceFile(QOpenGLShader::Fragment, fragment) && program->link();
    if (!built && strict)
        return {};
    auto attribute = QSharedPointer<KivoProgram>::create();
    attribute->setShaderProgram(program);
    return attribute;
}

template <class T>
void addUniform(KivoStateSet& set, const char* name, const T& value, unsigned int flag = KivoStateSet::ValueOn)
{
    set.addUniform(QSharedPointer<Uniform>::create(QString::fromLatin1(name), value), flag);
}

} // namespace

// The slab's rim segments as GL lines, for the outline's rim pass.
class KivoSlice3DViewer::SlabRim : public KivoDrawable
{
public:
    void setSegments(const QSharedPointer<QVector<QVector3D>>& points)
    {
        m_points = points;
        m_dirty = true;
    }

    void draw(KivoRenderInfo& renderInfo) override
    {
        if (m_dirty) {
            m_count = m_points ? m_points->size() - m_points->size() % 2 : 0;
            if (m_count > 0)
                KivoTriangleBuffer::refill(m_buffer, m_points->constData(), m_count * int(sizeof(QVector3D)));
            m_dirty = false;
        }
        QOpenGLShaderProgram* program = renderInfo.getProgram();
        const int position = program ? program->attributeLocation("a_position") : -1;
        if (position < 0 || m_count == 0)
            return;
        m_buffer.bind();
        program->enableAttributeArray(position);
        program->setAttributeBuffer(position, GL_FLOAT, 0, 3, int(sizeof(QVector3D)));
        const int texcoord = program->attributeLocation("a_texcoord");
        if (texcoord >= 0) {
            program->disableAttributeArray(texcoord);
            program->setAttributeValue(texcoord, QVector2D(0.0f, 0.0f));
        }
        program->setUniformValue("isImage", static_cast<GLint>(0));
        QOpenGLContext::currentContext()->functions()->glDrawArrays(GL_LINES, 0, m_count);
        program->disableAttributeArray(position);
        m_buffer.release();
    }

private:
    QSharedPointer<QVector<QVector3D>> m_points;
    QOpenGLBuffer m_buffer{QOpenGLBuffer::VertexBuffer};
    int m_count = 0;
    bool m_dirty = true;
};

KivoSlice3DViewer::KivoSlice3DViewer(QWidget* parent)
    : QOpenGLWidget(parent)
    , m_renderVisitor(std::make_unique<KivoRenderSceneVistor>())
    , m_root(QSharedPointer<KivoGroup>::create())
    , m_camera(QSharedPointer<KivoWorldViewTransfrom>::create())
    , m_tray(QSharedPointer<KivoWorldViewTray>::create())
    , m_clipGroup(QSharedPointer<KivoClipGroup>::create())
    , m_modelGroup(QSharedPointer<KivoGroup>::create())
    , m_supportGroup(QSharedPointer<KivoGroup>::create())
    , m_outline(QSharedPointer<KivoOutline>::create())
    , m_sliceLayer(QSharedPointer<KivoSliceLayer>::create())
    , m_slabRim(QSharedPointer<SlabRim>::create())
    , m_bands(std::make_unique<KivoTriangleBands>())
{
    QSurfaceFormat surface = format();
    const int samples = samplesFor(rendererName(), surface.samples());
    if (samples != surface.samples()) {
        surface.setSamples(samples);
        setFormat(surface);
    }
    setAttribute(Qt::WA_MouseTracking, true);
    m_renderVisitor->setWhiteLine(false);
    m_root->addChild(m_camera);
    m_camera->addChild(m_tray);
    m_camera->addChild(m_clipGroup);
    m_clipGroup->addChild(m_modelGroup);
    m_clipGroup->addChild(m_supportGroup);
    m_camera->addChild(m_outline);
    m_outline->addChild(m_sliceLayer);
    m_tray->setNodeMask(kTrayPart);
    m_clipGroup->setNodeMask(kModelsPart);
    m_outline->setNodeMask(kSlabPart);
    m_outline->setColor(QVector4D(0.4f, 0.4f, 0.4f, 1.0f));
    m_outline->setWidth(2.0f);
    setupViewSetting(QStringLiteral("MORVO"));
}

KivoSlice3DViewer::~KivoSlice3DViewer()
{
    releaseGL();
}

void KivoSlice3DViewer::releaseGL()
{
    // The slab's and the tray's buffers and textures must go while their context is current;
    // without a context none were made.
    if (!context())
        return;
    makeCurrent();
    m_bands->release();
    m_keptScene.reset();
    m_rungs.clear();
    m_nearClimb.scene.reset();
    m_farClimb.scene.reset();
    m_root.reset();
    m_camera.reset();
    m_tray.reset();
    m_clipGroup.reset();
    m_modelGroup.reset();
    m_supportGroup.reset();
    m_outline.reset();
    m_sliceLayer.reset();
    m_slabRim.reset();
    doneCurrent();
}

void KivoSlice3DViewer::setupViewSetting(const QString& type)
{
    m_printerType = type;
    m_initialDistance = KivoViewSettingsUtils::getCamOringin(type);
    m_currentDistance = m_initialDistance;
    m_previousDistance = m_initialDistance;
    const KivoPrinterProperty property = KivoPrinterPropertyManager::getInstance()->getPrinterProperty(type);
    m_buildArea = property.computeBuildArea();
    float interval = 0.0f;
    float marginX = 0.0f;
    float marginY = 0.0f;
    KivoViewSettingsUtils::getPanIntevalAndMargin(type, interval, marginX, marginY);
    m_tray->setBuildArea(m_buildArea);
    m_tray->setTrayInterval(interval);
    m_tray->setMarginX(marginX);
    m_tray->setMarginY(marginY);
    m_tray->build();
    sceneChanged();
    updateFrustumWidthAndHeight();
    emit viewScaleChanged();
}

int KivoSlice3DViewer::samplesFor(const QByteArray& renderer, int requested)
{
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "GDI Generic", "SwiftShader"}) {
        if (renderer.contains(software))
            return 0;
    }
    return requested;
}

QByteArray KivoSlice3DViewer::rendererName()
{
    static const QByteArray name = [] {
        QOpenGLContext* previous = QOpenGLContext::currentContext();
        QSurface* previousSurface = previous ? previous->surface() : nullptr;
        QByteArray renderer;
        QOffscreenSurface surface;
        surface.create();
        QOpenGLContext context;
        if (context.create() && context.makeCurrent(&surface)) {
            renderer = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
            context.doneCurrent();
        }
        if (previous && previousSurface)
            previous->makeCurrent(previousSurface);
        return renderer;
    }();
    return name;
}

QSize KivoSlice3DViewer::slabPixels() const
{
    const float frustumHeight = m_frustumHeight > 0.0f ? m_frustumHeight : 1.0f;
    const double perMm = height() * devicePixelRatioF() / double(frustumHeight);
    return QSize(int(std::ceil(m_buildArea.x() * perMm)), int(std::ceil(m_buildArea.y() * perMm)));
}

void KivoSlice3DViewer::setSlicedInst(const QVector<QSharedPointer<KivoModelInstance>>& instances)
{
    m_modelGroup->removeChildren(0, unsigned(m_modelGroup->getNumChildren()));
    for (const auto& instance : instances)
        m_modelGroup->addChild(instance);
    // The indices of the models shown before go with them; their buffers need the context.
    if (context()) {
        makeCurrent();
        m_bands->release();
        doneCurrent();
    }
    sceneChanged();
    update();
}

void KivoSlice3DViewer::setSlicedSupports(const SupportMap& supports)
{
    m_supportGroup->removeChildren(0, unsigned(m_supportGroup->getNumChildren()));
    for (auto it = supports.cbegin(); it != supports.cend(); ++it) {
        if (!it.value())
            continue;
        for (const auto& support : *it.value())
            m_supportGroup->addChild(support);
    }
    sceneChanged();
    update();
}

void KivoSlice3DViewer::setImage(const QImage& image, float height)
{
    const float x = m_buildArea.x() / 2.0f;
    const float y = m_buildArea.y() / 2.0f;
    auto vertices = QSharedPointer<QVector<QVector3D>>::create(QVector<QVector3D>{
        {-x, -y, height}, {x, -y, height}, {x, y, height}, {x, y, height}, {-x, y, height}, {-x, -y, height}});
    auto indices = QSharedPointer<QVector<unsigned int>>::create(QVector<unsigned int>{0, 1, 2, 3, 4, 5});
    m_sliceLayer->setVertexArray(vertices);
    m_sliceLayer->setIndexArray(indices);
    m_sliceLayer->setImage(image);
    m_outline->setRim({});
    m_clipGroup->setClipPlane(QVector4D(0.0f, 0.0f, -1.0f, height));
    update();
}

void KivoSlice3DViewer::setLayerPolygons(const QVector<QVector<QVector3D>>& polygons, float height)
{
    setLayerMesh(triangulate(polygons), height);
}

void KivoSlice3DViewer::setLayerMesh(const SlabMesh& mesh, float height)
{
    m_sliceLayer->setVertexArray(mesh.vertices);
    m_sliceLayer->setIndexArray(mesh.indices);
    m_slabRim->setSegments(mesh.rim);
    m_outline->setRim(mesh.rim ? m_slabRim : QSharedPointer<SlabRim>());
    m_clipGroup->setClipPlane(QVector4D(0.0f, 0.0f, -1.0f, height));
    update();
}

float KivoSlice3DViewer::cameraDistanceGammaFilter(float d)
{
    const float r = d / kMaxDistance;
    return r * r * kMaxDistance;
}

void KivoSlice3DViewer::updateFrustumWidthAndHeight()
{
    m_frustumHeight = cameraDistanceGammaFilter(m_currentDistance);
    m_frustumWidth = m_aspectRatio * m_frustumHeight;
}

void KivoSlice3DViewer::buildProjection()
{
    m_projection.setToIdentity();
    m_projection.ortho(-m_frustumWidth / 2.0f, m_frustumWidth / 2.0f, m_frustumHeight / 4.0f - m_frustumHeight / 2.0f,
                       m_frustumHeight / 4.0f + m_frustumHeight / 2.0f, -1000.0f, 1000.0f);
    m_modelView.setToIdentity();
    m_modelView.translate(0.0f, 0.0f, -500.0f);
}

void KivoSlice3DViewer::manipulateCamera()
{
    buildProjection();
}

QPoint KivoSlice3DViewer::pixelOf(const QVector3D& point) const
{
    QMatrix4x4 camera;
    m_camera->computeLocalToWorldMatrix(camera);
    const QVector3D ndc = (m_projection * m_modelView * camera).map(point);
    return QPoint(int((ndc.x() + 1.0f) / 2.0f * width()), int((1.0f - ndc.y()) / 2.0f * height()));
}

void KivoSlice3DViewer::initializeGL()
{
    initializeOpenGLFunctions();
    glClearColor(0.917f, 0.917f, 0.917f, 1.0f);
    initRootNodeStateSet();
    initSceneNodeStateSet();
    initSliceLayerStateSet();
    m_renderVisitor->initFunctionsProc();
    // A new context (the widget moved to another window) starts without a kept scene; the old
    // buffer went with its context.
    m_keptScene.reset();
    m_keptValid = false;
    m_canKeepScene =
        QOpenGLFramebufferObject::hasOpenGLFramebufferObjects() && QOpenGLFramebufferObject::hasOpenGLFramebufferBlit();
}

void KivoSlice3DViewer::initRootNodeStateSet()
{
    KivoStateSet* set = m_root->getOrCreateStateSet().data();
    set->setMode(GL_DEPTH_TEST, KivoStateSet::ValueOn);
    set->setMode(GL_MULTISAMPLE, KivoStateSet::ValueOn);
    set->setAttribute(
        resourceProgram(QStringLiteral(":/shader/vshader.glsl"), QStringLiteral(":/shader/fshader.glsl"), false), 0);
}

void KivoSlice3DViewer::initSceneNodeStateSet()
{
    KivoStateSet& set = *m_clipGroup->getOrCreateStateSet();
    set.setAttribute(resourceProgram(QStringLiteral(":/shader/vshaderLightSlice.glsl"),
                                     QStringLiteral(":/shader/fshaderLightSlice.glsl"), false),
                     0);
    const QColor front = KivoColorSetting::SELECTED_COLOR;
    const QVector3D frontColour = rgb(front.red(), front.green(), front.blue());
    const QVector3D backColour = rgb(166, 71, 71);
    const unsigned int on = KivoStateSet::ValueOn;
    const unsigned int force = KivoStateSet::ValueOverride;
    addUniform(set, "viewPos", QVector3D(0, 0, 0), on);
    addUniform(set, "frontMaterial.ambient", frontColour, force);
    addUniform(set, "frontMaterial.diffuse", frontColour, force);
    addUniform(set, "frontMaterial.specular", QVector3D(0.2f, 0.2f, 0.2f), on);
    addUniform(set, "frontMaterial.shininess", 16.0f, on);
    addUniform(set, "backMaterial.ambient", backColour, force);
    addUniform(set, "backMaterial.diffuse", backColour, force);
    addUniform(set, "backMaterial.specular", QVector3D(0.2f, 0.2f, 0.2f), on);
    addUniform(set, "backMaterial.shininess", 16.0f, on);
    addUniform(set, "light.ambient", QVector3D(0.5f, 0.5f, 0.5f), on);
    addUniform(set, "light.diffuse", QVector3D(1, 1, 1), on);
    addUniform(set, "light.specular", QVector3D(1, 1, 1), on);
    addUniform(set, "light.position", QVector3D(900, 900, 900), on);
    addUniform(set, "useClipPlane", false, on);
}

void KivoSlice3DViewer::initSliceLayerStateSet()
{
    // Without its program the slab is simply not drawn; the models still are.
    auto program = resourceProgram(QStringLiteral(":/shader/vshaderSliceLayer.glsl"),
                                   QStringLiteral(":/shader/fshaderSliceLayer.glsl"), true);
    if (!program)
        return;
    KivoStateSet& set = *m_outline->getOrCreateStateSet();
    set.setAttribute(program, 0);
    addUniform(set, "color", QVector4D(0.0f, 163.0f / 255.0f, 164.0f / 255.0f, 1.0f));
    addUniform(set, "texture", 0);
}

void KivoSlice3DViewer::resizeGL(int w, int h)
{
    glViewport(0, 0, w, h);
    m_aspectRatio = float(w) / float(h == 0 ? 1 : h);
    updateFrustumWidthAndHeight();
    emit viewScaleChanged();
}

long long KivoSlice3DViewer::modelTrianglesDrawn() const
{
    return m_bands->trianglesDrawn() + m_unfilteredTriangles;
}

void KivoSlice3DViewer::setDrawsByHeight(bool on)
{
    m_drawsByHeight = on;
    sceneChanged();
    update();
}

float KivoSlice3DViewer::cutTop() const
{
    const QVector4D plane = m_clipGroup->getClipPlane();
    return plane.toVector3D() == QVector3D(0.0f, 0.0f, -1.0f) ? plane.w() : INFINITY;
}

void KivoSlice3DViewer::drawScene(unsigned int parts, float from, float to)
{
    KivoRenderSceneVistor& visitor = *m_renderVisitor;
    visitor.reset();
    visitor.setTraversalMask(parts);
    visitor.pushProjectionMatrix(m_projection);
    visitor.pushModelViewMatrix(m_modelView);
    const bool byHeight = m_drawsByHeight && (parts & kModelsPart) != 0;
    if (byHeight) {
        m_bands->setBand(from, to);
        visitor.setMeshTriangleFilter(m_bands.get());
    } else if ((parts & kModelsPart) != 0) {
        for (int i = 0; i < int(m_modelGroup->getNumChildren()); ++i) {
            const auto* instance = dynamic_cast<const KivoModelInstance*>(m_modelGroup->getChild(i).data());
            const KivoModelData* data = instance ? instance->getModelData() : nullptr;
            m_unfilteredTriangles += data && data->getIndexArray() ? data->getIndexArray()->size() / 3 : 0;
        }
    }
    m_root->accept(visitor);
    visitor.setMeshTriangleFilter(nullptr);
    visitor.popModelViewMatrix();
    visitor.popProjectionMatrix();
    visitor.ClearAllStateSet();
    visitor.setTraversalMask(~0u);
}

bool KivoSlice3DViewer::prepareKeptScene()
{
    if (!m_canKeepScene)
        return false;
    const QSize size = (QSizeF(this->size()) * devicePixelRatioF()).toSize();
    if (size.isEmpty())
        return false;
    if (m_keptScene && m_keptScene->size() == size)
        return true;
    m_keptScene.reset();
    m_rungs.clear();
    m_nearClimb = Climb();
    m_farClimb = Climb();
    m_keptValid = false;
    // The copy to the page takes buffers of one kind: the page's own (bound while it paints) is
    // made the same way, with the samples it has; the context's format does not tell them.
    GLint pageSamples = 0;
    glGetIntegerv(GL_SAMPLES, &pageSamples);
    QOpenGLFramebufferObjectFormat kind;
    kind.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    kind.setSamples(pageSamples);
    auto buffer = std::make_unique<QOpenGLFramebufferObject>(size, kind);
    GLint keptSamples = -1;
    if (buffer->isValid() && buffer->bind()) {
        glGetIntegerv(GL_SAMPLES, &keptSamples);
        QOpenGLFramebufferObject::bindDefault();
    }
    if (keptSamples != pageSamples) {
        m_canKeepScene = false;
        return false;
    }
    m_keptScene = std::move(buffer);
    m_nearClimb.scene = std::make_unique<QOpenGLFramebufferObject>(size, kind);
    m_farClimb.scene = std::make_unique<QOpenGLFramebufferObject>(size, kind);
    // As many rungs as a bound on their memory allows: colour and depth with stencil, four bytes
    // each a pixel.
    const qint64 bytes = qint64(size.width()) * size.height() * 8 * std::max(1, int(pageSamples));
    const int rungs = int(std::clamp<qint64>(kLadderBytes / std::max<qint64>(1, bytes), 2, kMostRungs));
    m_rungs.resize(size_t(rungs));
    for (Rung& rung : m_rungs)
        rung.buffer = std::make_unique<QOpenGLFramebufferObject>(size, kind);
    m_ladderGeneration = ~quint64(0);
    return true;
}

void KivoSlice3DViewer::drawBandInto(QOpenGLFramebufferObject* buffer, float from, float to)
{
    buffer->bind();
    const float bandFloor = from - kBandOverlapPixels * mmPerPixel();
    if (std::isfinite(bandFloor))
        m_clipGroup->setSecondClipPlane(QVector4D(0.0f, 0.0f, 1.0f, -bandFloor));
    drawScene(kModelsPart, bandFloor, std::min(to, cutTop()));
    m_clipGroup->setSecondClipPlane(QVector4D());
    ++m_modelDraws;
}

void KivoSlice3DViewer::drawFullInto(QOpenGLFramebufferObject* buffer)
{
    buffer->bind();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    drawScene(kTrayPart | kModelsPart, -INFINITY, cutTop());
    ++m_modelDraws;
    ++m_fullSceneDraws;
}

float KivoSlice3DViewer::mmPerPixel() const
{
    return m_frustumHeight / float(std::max(1.0, height() * devicePixelRatioF()));
}

std::vector<float> KivoSlice3DViewer::rungsFor(float x, int fromLevel) const
{
    std::vector<float> heights;
    if (!(m_ladderSpacing > 0.0f))
        return heights;
    // The grid's points count down from the top; a cut within half a pixel above one is on it.
    const float slack = kKeptSlackPixels * mmPerPixel();
    const long first = std::max(1L, long(std::ceil((m_ladderTop - x - slack) / m_ladderSpacing)));
    for (int level = 0; level < kLadderLevels; ++level) {
        const long grid = 1L << level;
        const float at = m_ladderTop - float((first + grid - 1) / grid * grid) * m_ladderSpacing;
        if (!(at > 0.0f))
            break;
        if (level >= fromLevel && (heights.empty() || at < heights.back()))
            heights.push_back(at);
    }
    return heights;
}

std::vector<float> KivoSlice3DViewer::rungsAhead(float height, float step, int first, int last, int fromLevel) const
{
    std::vector<float> heights;
    for (int k = first; k <= last; ++k) {
        for (const float at : rungsFor(height - float(k) * step, fromLevel)) {
            if (std::find(heights.begin(), heights.end(), at) == heights.end())
                heights.push_back(at);
        }
    }
    return heights;
}

std::vector<float> KivoSlice3DViewer::nearRungs(float height, float step) const
{
    std::vector<float> heights = rungsAhead(height, step, 1, kNearSteps, 0);
    // The next cuts at the last step's size too, when the pace is longer: a run of short steps
    // after long ones takes the rungs just below the cut, which the pace's cuts pass over.
    const float last = m_recentSteps.empty() ? step : m_recentSteps.back();
    if (last < step) {
        for (const float at : rungsAhead(height, last, 1, kNearSteps, 0)) {
            if (std::find(heights.begin(), heights.end(), at) == heights.end())
                heights.push_back(at);
        }
    }
    return heights;
}

std::vector<float> KivoSlice3DViewer::farRungs(float height, float step) const
{
    // Only the levels whose points lie a few steps apart or more: the finer rungs of the cuts
    // ahead change every step or two, and the near climb makes them as the steps come.
    const int coarse = int(std::ceil(std::log2(std::max(1.0f, kCoarseSteps * step / m_ladderSpacing))));
    return rungsAhead(height, step, kNearSteps + 1, kFarSteps, coarse);
}

int KivoSlice3DViewer::rungAt(float height) const
{
    for (size_t i = 0; i < m_rungs.size(); ++i) {
        if (m_rungs[i].valid && m_rungs[i].height == height)
            return int(i);
    }
    return -1;
}

int KivoSlice3DViewer::highestRungAtOrBelow(float height) const
{
    int best = -1;
    for (size_t i = 0; i < m_rungs.size(); ++i) {
        const Rung& rung = m_rungs[i];
        if (rung.valid && rung.height <= height && (best < 0 || rung.height > m_rungs[size_t(best)].height))
            best = int(i);
    }
    return best;
}

bool KivoSlice3DViewer::planClimb(Climb& climb, std::vector<float> wanted)
{
    wanted.erase(std::remove_if(wanted.begin(), wanted.end(), [&](float at) { return rungAt(at) >= 0; }), wanted.end());
    if (wanted.empty())
        return false;
    std::sort(wanted.begin(), wanted.end());
    // From the highest scene already drawn below the lowest missing rung: the rungs between are
    // on the way and need no stop.
    const int start = highestRungAtOrBelow(std::nextafter(wanted.front(), -INFINITY));
    if (start >= 0) {
        const Rung& from = m_rungs[size_t(start)];
        copyScene(climb.scene.get(), from.buffer.get());
        climb.climbed = from.height;
    } else {
        climb.scene->bind();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        drawScene(kTrayPart);
        climb.climbed = -INFINITY;
    }
    climb.stops = std::move(wanted);
    return true;
}

void KivoSlice3DViewer::climbUp(Climb& climb, double budget, const std::vector<float>& keep)
{
    const QVector4D cut = m_clipGroup->getClipPlane();
    const float overlap = kBandOverlapPixels * mmPerPixel();
    // What a piece from the climb's height up to `to` sends; without an index, its height in
    // grid spacings times a share of the budget.
    const auto cost = [&](float to) {
        const long long count = m_drawsByHeight ? m_bands->trianglesIn(climb.climbed - overlap, to) : -1;
        return count >= 0 ? double(count) : double(to - climb.climbed) / m_ladderSpacing * kStepTriangles / 4.0;
    };
    bool climbed = false;
    while (!climb.stops.empty()) {
        const float stop = climb.stops.front();
        float to = stop;
        if (std::isfinite(budget) && cost(stop) > budget) {
            if (climbed)
                break;
            // The highest piece within the budget, and never less than a spacing: every step climbs.
            const float base = std::isfinite(climb.climbed) ? climb.climbed : 0.0f;
            float low = std::min(stop, base + m_ladderSpacing);
            float high = stop;
            for (int i = 0; i < 12 && cost(low) < budget; ++i) {
                const float mid = (low + high) / 2.0f;
                (cost(mid) > budget ? high : low) = mid;
            }
            to = low;
        }
        const long long before = modelTrianglesDrawn();
        // Each piece is a step up: the climb's scene is the one cut at its top.
        m_clipGroup->setClipPlane(QVector4D(0.0f, 0.0f, -1.0f, to));
        drawBandInto(climb.scene.get(), climb.climbed);
        budget -= double(modelTrianglesDrawn() - before);
        climbed = true;
        climb.climbed = to;
        if (to < stop)
            break;
        climb.stops.erase(climb.stops.begin());
        if (rungAt(stop) >= 0)
            continue;
        for (Rung& rung : m_rungs) {
            if (rung.valid && std::find(keep.begin(), keep.end(), rung.height) != keep.end())
                continue;
            // A climb at its last stop is started afresh before it draws again: its scene
            // becomes the rung instead of being copied into it.
            if (climb.stops.empty())
                std::swap(rung.buffer, climb.scene);
            else
                copyScene(rung.buffer.get(), climb.scene.get());
            rung.height = stop;
            rung.valid = true;
            break;
        }
    }
    m_clipGroup->setClipPlane(cut);
}

void KivoSlice3DViewer::adoptLadderView(const QMatrix4x4& view)
{
    if (m_ladderView == view && m_ladderGeneration == m_sceneGeneration)
        return;
    for (Rung& rung : m_rungs)
        rung.valid = false;
    m_nearClimb.stops.clear();
    m_farClimb.stops.clear();
    m_ladderView = view;
    m_ladderGeneration = m_sceneGeneration;
}

void KivoSlice3DViewer::leaveRung(const QMatrix4x4& view, float height)
{
    if (m_rungs.empty())
        return;
    adoptLadderView(view);
    const int below = highestRungAtOrBelow(height);
    if (below >= 0) {
        const long long between = m_drawsByHeight ? m_bands->trianglesIn(m_rungs[size_t(below)].height, height) : -1;
        if (between >= 0 && between < kStepTriangles / 4)
            return;
        if (between < 0)
            return; // without an index the cost of a band is not known: the ladder serves as it is
    }
    // A free rung, else the lowest: the one a step down from here is least likely to start from.
    Rung* into = nullptr;
    for (Rung& rung : m_rungs) {
        if (!rung.valid) {
            into = &rung;
            break;
        }
        if (!into || rung.height < into->height)
            into = &rung;
    }
    copyScene(into->buffer.get(), m_keptScene.get());
    into->height = height;
    into->valid = true;
}

bool KivoSlice3DViewer::stepDownInto(const QMatrix4x4& view, float height, float step)
{
    if (m_rungs.empty())
        return false;
    // The previous step's climbs, when the event loop found no time for them: the rungs this step
    // takes are among theirs.
    if (m_ladderView == view && m_ladderGeneration == m_sceneGeneration)
        climbAhead(false);
    m_waitingClimbs.waiting = false;
    adoptLadderView(view);
    // The grid counts down from the cut the steps started at, a point a step (or a power of two
    // steps, so that its levels reach the plate), so that steps of one size land on its points.
    // Steps of other sizes, as a hand drags the slider, keep the grid and every rung: a rung is
    // the scene cut at its height whichever grid named it, a cut between points draws the band
    // from the rung below it, and the rungs ahead are those of cuts the step's size apart.
    // Starting over at each new size drew the scene in full at nearly every step of a drag.
    // Only a cut above the grid's top starts it again there, its rungs still serving.
    const float slack = kKeptSlackPixels * mmPerPixel();
    // A hand's steps change size all the time: the grid and the rungs ahead are made for the
    // longest of the last few, not the last alone. Made for a short step, they lay a step's
    // length below the cut, and the next, longer step found none near it.
    m_recentSteps.push_back(step);
    if (m_recentSteps.size() > size_t(kPaceSteps))
        m_recentSteps.erase(m_recentSteps.begin());
    step = *std::max_element(m_recentSteps.begin(), m_recentSteps.end());
    const float spacing = step * std::exp2(std::ceil(std::log2(std::max(1.0f, height / (step * kGridPoints)))));
    if (m_ladderSpacing <= 0.0f || height > m_ladderTop + slack) {
        m_nearClimb.stops.clear();
        m_farClimb.stops.clear();
        m_ladderTop = height + step;
        m_ladderSpacing = spacing;
    }
    // Halving the spacing keeps every point: the grid's heights are the same products.
    while (spacing < m_ladderSpacing)
        m_ladderSpacing /= 2.0f;
    const std::vector<float> nearby = nearRungs(height, step);
    const std::vector<float> farther = farRungs(height, step);
    std::vector<float> keep = nearby;
    keep.insert(keep.end(), farther.begin(), farther.end());
    int floor = highestRungAtOrBelow(height + slack);
    // A band from the nearest rung below that would send more than a few steps' triangles (a rung
    // the steps up left far down, a jump): it is drawn as the climb to the next cuts' rungs
    // instead, which costs about as much and leaves the next steps their rungs.
    const long long fromFloor =
        floor >= 0 && m_drawsByHeight ? m_bands->trianglesIn(m_rungs[size_t(floor)].height, height) : 0;
    if (floor < 0 || fromFloor > kFarBandSteps * kStepTriangles) {
        // Nothing below the cut yet: the whole climb now, from the plate, drawn in full once. A
        // rung far below climbs from itself, to the rungs above it only.
        std::vector<float> wanted = nearby;
        // The climb passes the farther rungs' heights on its way: it leaves them too, as many as
        // the buffers hold beside the near ones. Else the far climb started as low, from the
        // plate at first, and the steps outran it to cuts with no rung close below.
        size_t room = m_rungs.size() > nearby.size() ? m_rungs.size() - nearby.size() : 0;
        for (const float at : farther) {
            if (room == 0)
                break;
            if (std::find(wanted.begin(), wanted.end(), at) == wanted.end()) {
                wanted.push_back(at);
                --room;
            }
        }
        if (floor >= 0) {
            const float from = m_rungs[size_t(floor)].height;
            wanted.erase(std::remove_if(wanted.begin(), wanted.end(), [&](float at) { return at < from; }),
                         wanted.end());
        }
        m_nearClimb.stops.clear();
        if (planClimb(m_nearClimb, wanted)) {
            const bool fromPlate = !std::isfinite(m_nearClimb.climbed);
            climbUp(m_nearClimb, INFINITY, keep);
            m_fullSceneDraws += fromPlate ? 1 : 0;
        }
        floor = highestRungAtOrBelow(height + slack);
    }
    const long long before = modelTrianglesDrawn();
    if (floor >= 0) {
        // A rung no coming step takes is handed over to the kept scene rather than copied.
        Rung& rung = m_rungs[size_t(floor)];
        if (std::find(keep.begin(), keep.end(), rung.height) == keep.end()) {
            std::swap(m_keptScene, rung.buffer);
            rung.valid = false;
        } else {
            copyScene(m_keptScene.get(), rung.buffer.get());
        }
        // A rung less than half a pixel below the cut shows it, as a kept scene that close does.
        if (height - m_rungs[size_t(floor)].height >= slack)
            drawBandInto(m_keptScene.get(), m_rungs[size_t(floor)].height);
    } else {
        drawFullInto(m_keptScene.get());
    }
    // The climbs wait: run while the next layer is being read (climbWhileWaiting), they are off
    // the path from the slider's move to its layer shown; else the next step runs them first.
    m_waitingClimbs.height = height;
    m_waitingClimbs.step = step;
    m_waitingClimbs.left = kStepTriangles - double(modelTrianglesDrawn() - before);
    m_waitingClimbs.waiting = true;
    return true;
}

void KivoSlice3DViewer::climbAhead(bool waiting)
{
    if (!m_waitingClimbs.waiting)
        return;
    m_waitingClimbs.waiting = false;
    const float height = m_waitingClimbs.height;
    const float step = m_waitingClimbs.step;
    const std::vector<float> nearby = nearRungs(height, step);
    const std::vector<float> farther = farRungs(height, step);
    std::vector<float> keep = nearby;
    keep.insert(keep.end(), farther.begin(), farther.end());
    // The next cuts' rungs, and those of a cut farther down so that a coarse rung is ready before
    // a level's boundary is crossed, within what the step's band left to send.
    const long long before = modelTrianglesDrawn();
    if (m_nearClimb.stops.empty())
        planClimb(m_nearClimb, nearby);
    if (!m_nearClimb.stops.empty())
        climbUp(m_nearClimb, kStepTriangles / 2.0, keep);
    // While a layer is read nothing waits for the climbs: the far one takes the step's whole
    // share left by the near one, not only what the band left, so that the coarse rungs keep up.
    const double share = waiting ? kStepTriangles : m_waitingClimbs.left;
    const double left = share - double(modelTrianglesDrawn() - before);
    if (!m_farClimb.stops.empty() || planClimb(m_farClimb, farther))
        climbUp(m_farClimb, std::max(0.0, left), keep);
}

void KivoSlice3DViewer::climbWhileWaiting()
{
    if (!m_waitingClimbs.waiting || !context())
        return;
    makeCurrent();
    buildProjection();
    QMatrix4x4 camera;
    m_camera->computeLocalToWorldMatrix(camera);
    // Rungs are drawn with the ladder's view: after a change of view or scene they would be
    // dropped unused.
    if (m_ladderView == m_projection * m_modelView * camera && m_ladderGeneration == m_sceneGeneration)
        climbAhead(true);
    m_waitingClimbs.waiting = false;
    doneCurrent();
}

void KivoSlice3DViewer::paintGL()
{
    buildProjection();
    constexpr GLbitfield kAllBuffers = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    if (!prepareKeptScene()) {
        glClear(kAllBuffers);
        drawScene(kTrayPart | kModelsPart | kSlabPart, -INFINITY, cutTop());
        ++m_modelDraws;
        ++m_fullSceneDraws;
        return;
    }
    QMatrix4x4 camera;
    m_camera->computeLocalToWorldMatrix(camera);
    const QMatrix4x4 view = m_projection * m_modelView * camera;
    const QVector4D plane = m_clipGroup->getClipPlane();
    // Only a cut at a layer height (everything at or below it stays) grows by a band.
    const auto isLayerCut = [](const QVector4D& p) { return p.toVector3D() == QVector3D(0.0f, 0.0f, -1.0f); };
    const bool sameScene = m_keptValid && m_keptGeneration == m_sceneGeneration && m_keptView == view;
    const bool layerCuts = sameScene && isLayerCut(plane) && isLayerCut(m_keptPlane);
    // A cut that moved by less than half a pixel covers the same pixel centres, give or take
    // those its rim crosses: the kept scene still shows it, and a repaint of the same layer draws
    // nothing either. The kept height stays, so the steps skipped add up to a band.
    const float slack = kKeptSlackPixels * mmPerPixel();
    const bool keptShows =
        sameScene && (plane == m_keptPlane || (layerCuts && std::abs(plane.w() - m_keptPlane.w()) < slack));
    const QRect whole(QPoint(0, 0), m_keptScene->size());
    if (!keptShows) {
        if (layerCuts && plane.w() > m_keptPlane.w()) {
            leaveRung(view, m_keptPlane.w());
            drawBandInto(m_keptScene.get(), m_keptPlane.w());
        } else if (layerCuts && stepDownInto(view, plane.w(), m_keptPlane.w() - plane.w())) {
            // A step down: what the kept scene holds above the new cut cannot be taken away, so
            // a rung, cut lower, was copied in and the band above it drawn.
        } else {
            drawFullInto(m_keptScene.get());
        }
        m_keptValid = true;
        m_keptGeneration = m_sceneGeneration;
        m_keptView = view;
        m_keptPlane = plane;
    }
    QOpenGLFramebufferObject::bindDefault();
    QOpenGLFramebufferObject::blitFramebuffer(nullptr, whole, m_keptScene.get(), whole, kAllBuffers, GL_NEAREST);
    drawScene(kSlabPart);
}

void KivoSlice3DViewer::mousePressEvent(QMouseEvent* event)
{
    m_lastPosition = event->localPos().toPoint();
}

void KivoSlice3DViewer::mouseReleaseEvent(QMouseEvent* event)
{
    Q_UNUSED(event)
}

void KivoSlice3DViewer::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint position = event->localPos().toPoint();
    m_lastDelta = position - m_lastPosition;
    if (event->buttons() & Qt::RightButton) {
        m_camera->rotatePitch(m_lastDelta.y() * 0.3f);
        m_camera->rotateYaw(m_lastDelta.x() * 0.3f);
    } else if (event->buttons() & Qt::MiddleButton) {
        buildProjection();
        const QRect viewport(0, 0, width(), height());
        const QMatrix4x4 identity;
        const QVector3D last =
            QVector3D(m_lastPosition.x(), height() - m_lastPosition.y(), 0).unproject(identity, m_projection, viewport);
        const QVector3D current =
            QVector3D(position.x(), height() - position.y(), 0).unproject(identity, m_projection, viewport);
        m_camera->move(current - last);
    }
    m_lastPosition = position;
    update();
}

void KivoSlice3DViewer::wheelEvent(QWheelEvent* event)
{
    const float previousHeight = cameraDistanceGammaFilter(m_previousDistance);
    const float previousWidth = m_aspectRatio * previousHeight;
    m_currentDistance = std::clamp(m_currentDistance - event->angleDelta().y() * 0.125f, kMinDistance, kMaxDistance);
    updateFrustumWidthAndHeight();
    const float w = float(width() > 0 ? width() : 1);
    const float h = float(height() > 0 ? height() : 1);
    const float x = float(m_lastPosition.x());
    const float y = float(m_lastPosition.y());
    m_camera->move(QVector3D((previousWidth - m_frustumWidth) * (0.5f - x / w),
                             (previousHeight - m_frustumHeight) * (0.25f - (h - y) / h), 0.0f));
    m_previousDistance = m_currentDistance;
    update();
    emit viewScaleChanged();
    event->accept();
}
