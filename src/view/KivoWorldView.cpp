/*
 * Draws the printer's build plate and its models in an OpenGL widget and renders report pictures
 * of them off screen. The constructor wires the scene graph and its listeners without a context,
 * and initializeGL later compiles the programs and fills the state sets. After that paintGL sends
 * one shared render visitor through the scene from the root, and renderOffscreen sends the same
 * visitor through separate roots that borrow the models for one picture. Camera distance, frustum,
 * matrices and animation live in one state object, so setCameraDistance, resizeGL, paintGL and
 * doAnimation depend on each other through it.
 */
#include "KivoWorldView.h"

#include "BasicAnimationManager.h"
#include "BlendFunc.h"
#include "KivoAdvanceSettingModel.h"
#include "KivoAnimation.h"
#include "KivoBillBoard.h"
#include "KivoBox.h"
#include "KivoColorSetting.h"
#include "KivoComputeInstanceBoundVistor.h"
#include "KivoDragRect.h"
#include "KivoGroup.h"
#include "KivoHemispheroidIndicator.h"
#include "KivoLogCategories.h"
#include "KivoMessageCollection.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoNormalIndicator.h"
#include "KivoPositionAttitudeTransfrom.h"
#include "KivoPrinterProperty.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoPrinterType.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoProgram.h"
#include "KivoPrompts.h"
#include "KivoRenderSceneVistor.h"
#include "KivoSegmentsShowNode.h"
#include "KivoSliceSettingManager.h"
#include "KivoStateSet.h"
#include "KivoSupportDrawer.h"
#include "KivoSupportManager.h"
#include "KivoTrackBall.h"
#include "KivoUpdateVisitor.h"
#include "KivoViewSetting.h"
#include "KivoViewSettingsUtils.h"
#include "KivoViewTrayIndicator.h"
#include "KivoWorldViewTransfrom.h"
#include "KivoWorldViewTray.h"
#include "LineWidth.h"
#include "PolygonOffset.h"
#include "TemplateChannel.h"
#include "TrackBallUpdater.h"
#include "TransfromVisitor.h"
#include "Uniform.h"
#include "UpdateKivoWorldViewTransfrom.h"
#include "ViewerNameUpdater.h"
#include "WorldViewDrawCallBack.h"
#include "WorldViewState.h"

#include <QDebug>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QResizeEvent>
#include <QSurfaceFormat>
#include <QVector4D>

#include <cmath>
#include <cstdlib>

namespace {

// One channel type for each value a preset view animates. Rotation uses spherical interpolation
// because blending quaternions component by component does not turn at an even rate and leaves the
// unit sphere.
typedef TemplateChannel<TemplateSampler<TemplateLinearInterpolator<QVector3D, QVector3D>>> PositionChannel;
typedef TemplateChannel<TemplateSampler<TemplateSphericalLinearInterpolator<QQuaternion, QQuaternion>>> RotateChannel;
typedef TemplateChannel<TemplateSampler<TemplateLinearInterpolator<float, float>>> DistanceChannel;

// Links the channels built in doAnimation to the update callback the constructor puts on the
// camera. Both sides must use this one name.
const QString kAnimationTarget = QStringLiteral("TrayAnimation");
// In seconds, the unit of the keyframe times. At a 16 ms tick a preset takes about 19 steps.
constexpr double kPresetSeconds = 0.3;
// 600 by 450 is 4:3, the same ratio as the aspect constant in spawnViewImage. Change them
// together, or the models come out stretched.
constexpr int kViewImageWidth = 600;
constexpr int kViewImageHeight = 450;

// Maps channels from 0..255 to 0..1 and drops the alpha, so a channel of 51 becomes 0.2.
// Transparency goes to the shader separately, as material.transparent.
QVector3D rgb(const QColor& colour)
{
    return QVector3D(float(colour.redF()), float(colour.greenF()), float(colour.blueF()));
}

// A linked program from two shader resources, as the state attribute that selects it. Compile
// and link failures are not detected here: the nodes drawn with a broken program draw nothing.
QSharedPointer<KivoProgram> resourceProgram(const QString& vertexName, const QString& fragmentName)
{
    // Shader objects belong to a context, so one must be current here. That is why the state sets
    // are filled from initializeGL and not from the constructor.
    auto program = QSharedPointer<QOpenGLShaderProgram>::create();
    program->addShaderFromSourceFile(QOpenGLShader::Vertex, QStringLiteral(":/shader/") + vertexName);
    program->addShaderFromSourceFile(QOpenGLShader::Fragment, QStringLiteral(":/shader/") + fragmentName);
    program->link();
    auto attribute = QSharedPointer<KivoProgram>::create();
    attribute->setShaderProgram(program);
    return attribute;
}

void addUniform(KivoStateSet& set, const QSharedPointer<Uniform>& uniform, unsigned int value = KivoStateSet::ValueOn)
{
    set.addUniform(uniform, value);
}

// The lighting uniforms with the material colour; the report roots add the transparency before
// the shininess and force their material over what the models carry.
void addLightingSet(KivoStateSet& set, const QColor& material, unsigned int materialValue, bool transparentFirst)
{
    // The caller's materialValue reaches the ambient and diffuse colours alone. Specular,
    // shininess, transparency and light are added with plain ValueOn.
    const unsigned int on = KivoStateSet::ValueOn;
    addUniform(set, QSharedPointer<Uniform>::create(QStringLiteral("viewPos"), QVector3D(0, 0, 0)), on);
    addUniform(set, QSharedPointer<Uniform>::create(QStringLiteral("material.ambient"), rgb(material)), materialValue);
    addUniform(set, QSharedPointer<Uniform>::create(QStringLiteral("material.diffuse"), rgb(material)), materialValue);
    addUniform(set, QSharedPointer<Uniform>::create(QStringLiteral("material.specular"), QVector3D(0.2f, 0.2f, 0.2f)),
               on);
    const auto shininess = QSharedPointer<Uniform>::create(QStringLiteral("material.shininess"), 16.0f);
    const auto transparent = QSharedPointer<Uniform>::create(QStringLiteral("material.transparent"), 1.0f);
    addUniform(set, transparentFirst ? transparent : shininess, on);
    addUniform(set, transparentFirst ? shininess : transparent, on);
    addUniform(set, QSharedPointer<Uniform>::create(QStringLiteral("light.ambient"), QVector3D(0.5f, 0.5f, 0.5f)), on);
    addUniform(set, QSharedPointer<Uniform>::create(QStringLiteral("light.diffuse"), QVector3D(1, 1, 1)), on);
    addUniform(set, QSharedPointer<Uniform>::create(QStringLiteral("light.specular"), QVector3D(1, 1, 1)), on);
    addUniform(set, QSharedPointer<Uniform>::create(QStringLiteral("light.position"), QVector3D(900, 900, 900)), on);
    addUniform(set, QSharedPointer<Uniform>::create(QStringLiteral("useClipPlane"), false), on);
}

// Sets the flat colour for nodes drawn without lighting. The fourth component is alpha, which has
// an effect only where blending is on, as it is for the drag rectangle.
void setColour(KivoStateSet& set, const QVector4D& colour)
{
    addUniform(set, QSharedPointer<Uniform>::create(QStringLiteral("color"), colour));
}

// Replaces the two colours that carry the material's hue and leaves specular, shininess and light
// to whatever set lies above.
void setProtectedMaterial(KivoStateSet& set, const QColor& colour)
{
    addUniform(set, QSharedPointer<Uniform>::create(QStringLiteral("material.ambient"), rgb(colour)),
               KivoStateSet::ValueProtected);
    addUniform(set, QSharedPointer<Uniform>::create(QStringLiteral("material.diffuse"), rgb(colour)),
               KivoStateSet::ValueProtected);
}

} // namespace

// Runs before any OpenGL context exists, so it builds nodes, listeners and connections but
// compiles nothing. The state object is created in the initialiser list because resetDeviceType
// and all the wiring below work on it.
KivoWorldView::KivoWorldView(QWidget* parent)
    : QOpenGLWidget(parent, Qt::WindowFlags())
    , state(new WorldViewState)
{
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, Qt delivers move events only while a button is held, and hovering over a
    // model would go unnoticed.
    setAttribute(Qt::WA_MouseTracking, true);

    state->sceneNameLabel = new QLabel(this);
    state->sceneNameLabel->setObjectName(QStringLiteral("sceneNameLabel"));

    // Gives the camera distance, the build area and the tray their values for the current printer
    // before the nodes are joined into a scene.
    resetDeviceType();

    state->drawCallBack = QSharedPointer<WorldViewDrawCallBack>::create(this);
    state->viewerNameUpdater = QSharedPointer<ViewerNameUpdater>::create(this);

    state->animationTimer.setInterval(10);
    state->animationClock.start();

    state->trackBall->setNumSegments(100);
    state->trackBall->setRadius(25.0f);
    state->trackBall->build();
    state->trackBall->setVisible(false);
    state->trackBallCylinder.radius = 25.0f;
    state->trackBallCylinder.height = 30.0f;

    state->translateIndicator->setLocalPosition(QVector3D(-26, 26, 0));
    state->scaleIndicator->setLocalPosition(QVector3D(26, 26, 0));

    // Children are drawn in the order they are added.
    state->rootNode->addChild(state->camera);
    // The drag rectangle hangs from the root and not from the camera, so turning or moving the
    // camera leaves it in place on the screen.
    state->rootNode->addChild(state->dragRect);
    state->camera->addChild(state->containerNode);
    state->camera->addChild(state->boundingBox);
    state->camera->addChild(state->worldViewTray);
    state->camera->addChild(state->trayIndicator);
    // The ball and the two indicators sit under transforms of their own, so setCameraDistance can
    // rescale them without rebuilding their geometry.
    state->camera->addChild(state->trackBallTransform);
    state->camera->addChild(state->normalIndicatorTransform);
    state->camera->addChild(state->hemispheroidIndicatorTransform);
    state->camera->addChild(state->translateIndicator);
    state->camera->addChild(state->scaleIndicator);
    state->trackBallTransform->addChild(state->trackBall);
    state->hemispheroidIndicatorTransform->addChild(state->hemispheroidIndicator);
    state->normalIndicatorTransform->addChild(state->normalIndicator);
    // Both callbacks are reached when onUpdateTick sends the update visitor through the root: the
    // manager here holds the running animation, and the one on the camera receives its values by
    // target name.
    state->rootNode->setUpdateCallBack(state->animationManager);
    state->camera->setUpdateCallBack(QSharedPointer<UpdateKivoWorldViewTransfrom>::create(kAnimationTarget, this));

    // Lets a change of printer type reach updateType. The destructor has to undo this
    // registration, because the type manager is a singleton that does not belong to the view.
    KivoPrinterTypeMgr::getInstance()->registerUpdater(this);

    // The managers receive raw pointers, while ownership stays with the shared pointers in the
    // state object. Replacing one of those objects later means registering the new one here again.
    state->instanceManager->setRequestDrawCallBack(state->drawCallBack.data());
    state->instanceManager->setViewerNameListener(state->viewerNameUpdater.data());
    state->instanceManager->setOnSelectedListener(state->trackBallUpdater.data());
    state->supportManager->setRequestDrawCallBack(state->drawCallBack.data());

    // The settings model may be null. The gizmo is then shown by default, and the connection at
    // the end of the constructor is left out.
    KivoAdvanceSettingModel* advanced = KivoSliceSettingManager::getInstance()->getSliceAdvanceSettingModel();
    const bool trackBallVisible = advanced ? advanced->getTrackBallVisible() : true;
    state->translateIndicator->setGloabalVisible(trackBallVisible);
    state->scaleIndicator->setGloabalVisible(trackBallVisible);
    state->trackBall->setGlobalVisible(trackBallVisible);

    // The interval given here replaces the 10 ms set earlier, so ticks come about 60 times a
    // second. They cost little at rest, since onUpdateTick returns early when no animation is
    // playing.
    state->animationTimer.start(16);
    connect(&state->animationTimer, &QTimer::timeout, this, &KivoWorldView::onUpdateTick);
    connect(KivoMessageCollection::getInstance(), &KivoMessageCollection::collectInfo, this,
            &KivoWorldView::onCollectInfo);
    connect(KivoMessageCollection::getInstance(), &KivoMessageCollection::collectOverview, this,
            &KivoWorldView::onCollectOverview);
    // Connected by signature strings, which Qt checks at run time and not at compile time.
    // Renaming the signal or the slot would still build, but the connection would fail with a
    // warning.
    connect(state->supportManager.data(), SIGNAL(sig_supportEditModeChanged(QString)), this,
            SLOT(onSupportEditModeChanged(QString)));
    if (advanced)
        connect(advanced, &KivoAdvanceSettingModel::trackballVisbleChanged, this,
                &KivoWorldView::onTrackballVisibleChanged);
}

// Unregisters first, so that a change of printer type cannot call updateType on a view whose state
// is gone. The animation timer lives in the state object and stops when that is deleted.
KivoWorldView::~KivoWorldView()
{
    KivoPrinterTypeMgr::getInstance()->unRegisterUpdater(this);
    // Buffers, textures and programs of the scene belong to this context: release them in it.
    const bool current = context() != nullptr;
    if (current)
        makeCurrent();
    // Must stay between makeCurrent and doneCurrent, since deleting the state lets go of the scene
    // that holds the OpenGL objects.
    delete state;
    state = nullptr;
    if (current)
        doneCurrent();
}

// The manager stays owned by the view, so the pointer must not be deleted by the caller or kept
// beyond the view's lifetime. The same holds for getSupportManager.
KivoModelInstanceManager* KivoWorldView::getModelInstanceManager() const
{
    return state->instanceManager.data();
}

KivoSupportManager* KivoWorldView::getSupportManager() const
{
    return state->supportManager.data();
}

void KivoWorldView::setViewerShowName(const QString& name)
{
    state->viewerShowName = name;
    state->sceneNameLabel->setText(name);
}

// The argument is ignored: resetDeviceType asks the type manager for the current type itself, so
// the constructor can use the same path.
void KivoWorldView::updateType(const QString&)
{
    resetDeviceType();
}

// Reloads everything that depends on the printer type: home distance, banner limit, pan grid and
// build area. It then rebuilds the tray, returns the camera to its starting state and asks for a
// repaint.
void KivoWorldView::resetDeviceType()
{
    const QString type = KivoPrinterTypeMgr::getInstance()->getPrinterType();
    state->homeDistance = KivoViewSettingsUtils::getCamOringin(type);
    state->bannerMaxDistance = KivoViewSettingsUtils::getBannerMaxDist(type);
    // Passed by reference below, so these starting values remain in force for anything the call
    // does not fill in.
    float interval = KivoViewSetting::PAN_INTERVAL;
    float marginX = KivoViewSetting::PAN_MARGINX_MORVO_SERIES;
    float marginY = KivoViewSetting::PAN_MARGINY_MORVO_SERIES;
    KivoViewSettingsUtils::getPanIntevalAndMargin(type, interval, marginX, marginY);
    state->buildArea = KivoPrinterPropertyManager::getInstance()->getPrinterProperty(type).computeBuildArea();

    // Has to follow the build area assignment, because setCameraDistance hands that area to the
    // tray indicator and rebuilds it.
    setCameraDistance(state->homeDistance);
    state->lastCameraDistance = state->homeDistance;

    state->worldViewTray->setBuildArea(state->buildArea);
    state->worldViewTray->setMarginX(marginX);
    state->worldViewTray->setMarginY(marginY);
    state->worldViewTray->setTrayInterval(interval);
    state->worldViewTray->build();

    state->camera->reset();
    update();
}

bool KivoWorldView::isOpenGLVersionSupported(const QSurfaceFormat& format)
{
    return format.version() >= qMakePair(2, 1);
}

void KivoWorldView::initializeGL()
{
    const QSurfaceFormat requested = format();
    const QSurfaceFormat actual = context()->format();
    qCInfo(kivoView) << "Widget OpenGL: "
                     << QStringLiteral("%1.%2").arg(requested.majorVersion()).arg(requested.minorVersion());
    qCInfo(kivoView) << "Context valid: " << (context()->isValid() ? "true" : "false");
    qCInfo(kivoView) << "Really used OpenGl: "
                     << QStringLiteral("%1.%2").arg(actual.majorVersion()).arg(actual.minorVersion());
    // The context Qt made, not the one asked for, says what the driver can do; the 2.1 entry
    // points are resolved only once it is known to have them.
    if (!isOpenGLVersionSupported(actual) || !initializeOpenGLFunctions()) {
        KivoPrompts::instance()->error(
            nullptr, QPoint(), tr("OpenGL Error"),
            tr("OpenGL version too low to display the graph. OpenGL 2.1 or higher is required. "
               "Please upgrade graphical drivers."),
            tr("OK"));
        // The drawing code relies on the 2.1 functions, so without them the whole process ends
        // once the message has been shown.
        std::exit(EXIT_FAILURE);
    }

    // The clear colour is kept by the context, so paintGL clears without setting it.
    // renderOffscreen uses the same colour, which gives the pictures the background of the view.
    glClearColor(0.917f, 0.917f, 1.0f, 1.0f);

    // Qt has made the context current at this point, which the programs compiled in these calls
    // need.
    initRootNodeStateSet();
    initContainerNodeStateSet();
    initThreeViewNodeStateSet();
    initOverViewNodeStateSet();
    initDragRectStateSet();
    initBoundingBoxStateSet();
    initNormalIndicatorStateSet();
    initHemispheroidIndicatorStateSet();
    initHoveredInstanceStateSet();
    initTrayIndicatorStateSet();
    initTranslateIndicatorStateSet();
    initScaleIndicatorStateSet();
    initTrackBallStateSet();
    initHoveredSupportInstanceStateSet();
    initTempSupportInstanceStateSet();

    // A non-null pickedProgram also tells spawnViewImage and spawnOverview that initialisation got
    // this far. Creating it earlier, ahead of the state sets, would weaken that test.
    state->pickedProgram = QSharedPointer<QOpenGLShaderProgram>::create();
    state->pickedProgram->addShaderFromSourceFile(QOpenGLShader::Vertex, QStringLiteral(":/shader/vshaderPicked.glsl"));
    state->pickedProgram->addShaderFromSourceFile(QOpenGLShader::Fragment,
                                                  QStringLiteral(":/shader/fshaderPicked.glsl"));
    state->pickedProgram->link();
    state->pickedProgram->bind();
    state->pickFaceProgram = QSharedPointer<QOpenGLShaderProgram>::create();
    state->pickFaceProgram->addShaderFromSourceFile(QOpenGLShader::Vertex,
                                                    QStringLiteral(":/shader/vshaderPickFace.glsl"));
    state->pickFaceProgram->addShaderFromSourceFile(QOpenGLShader::Fragment,
                                                    QStringLiteral(":/shader/fshaderPickFace.glsl"));
    state->pickFaceProgram->link();
    state->pickFaceProgram->bind();

    // The visitor needs a current context to look up its functions and must have them before the
    // first paint. Listeners hear of the context last, when programs and visitor are ready.
    state->renderVisitor->initFunctionsProc();
    emit contextConstructed();
}

void KivoWorldView::initRootNodeStateSet()
{
    auto set = state->rootNode->getOrCreateStateSet();
    set->setMode(GL_DEPTH_TEST, KivoStateSet::ValueOn);
    set->setMode(GL_MULTISAMPLE, KivoStateSet::ValueOn);
    // The fallback program of the scene: nodes that set none themselves or through a parent, such
    // as the bounding box and the normal indicator, are drawn with this one and supply just a
    // colour.
    set->setAttribute(resourceProgram(QStringLiteral("vshader.glsl"), QStringLiteral("fshader.glsl")), 0);
}

void KivoWorldView::initContainerNodeStateSet()
{
    auto set = state->containerNode->getOrCreateStateSet();
    // Blending lets models with a material.transparent value below 1 show what lies behind them.
    // The value set here is 1, so models are opaque unless something below changes it.
    set->setMode(GL_BLEND, KivoStateSet::ValueOn);
    set->setAttribute(QSharedPointer<BlendFunc>::create(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), 0);
    set->setAttribute(resourceProgram(QStringLiteral("vshaderLight.glsl"), QStringLiteral("fshaderLight.glsl")), 0);
    addLightingSet(*set, KivoColorSetting::UNSELECTED_COLOR, KivoStateSet::ValueOn, false);
}

// This node is a root of its own and inherits nothing from the view's scene, so it repeats the
// depth test, multisampling and lighting program that models on screen get from their parents.
void KivoWorldView::initThreeViewNodeStateSet()
{
    auto set = state->threeViewNode->getOrCreateStateSet();
    set->setMode(GL_DEPTH_TEST, KivoStateSet::ValueOn);
    set->setMode(GL_MULTISAMPLE, KivoStateSet::ValueOn);
    set->setAttribute(resourceProgram(QStringLiteral("vshaderLight.glsl"), QStringLiteral("fshaderLight.glsl")), 0);
    addLightingSet(*set, KivoColorSetting::SELECTED_COLOR, KivoStateSet::ValueOverride, true);
}

// Kept apart from the three-view root, since spawnOverview and spawnViewImage each fill and empty
// their own node.
void KivoWorldView::initOverViewNodeStateSet()
{
    auto set = state->overViewNode->getOrCreateStateSet();
    set->setMode(GL_DEPTH_TEST, KivoStateSet::ValueOn);
    set->setMode(GL_MULTISAMPLE, KivoStateSet::ValueOn);
    set->setAttribute(resourceProgram(QStringLiteral("vshaderLight.glsl"), QStringLiteral("fshaderLight.glsl")), 0);
    addLightingSet(*set, KivoColorSetting::SELECTED_COLOR, KivoStateSet::ValueOverride, true);
}

void KivoWorldView::initDragRectStateSet()
{
    auto set = state->dragRect->getOrCreateStateSet();
    set->setMode(GL_BLEND, KivoStateSet::ValueOn);
    set->setAttribute(QSharedPointer<BlendFunc>::create(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), 0);
    set->setAttribute(resourceProgram(QStringLiteral("vshaderPicked.glsl"), QStringLiteral("fshaderPicked.glsl")), 0);
    // With alpha 0.5 and the blend function above, the rectangle and the scene beneath it each
    // contribute half of the final colour.
    setColour(*set, QVector4D(0.2f, 0.71f, 0.9f, 0.5f));
}

void KivoWorldView::initBoundingBoxStateSet()
{
    auto set = state->boundingBox->getOrCreateStateSet();
    set->setMode(GL_POLYGON_OFFSET_LINE, KivoStateSet::ValueOn);
    auto lineWidth = QSharedPointer<LineWidth>::create(1.0f);
    lineWidth->setWidth(1.5f);
    set->setAttribute(lineWidth, 0);
    // A negative offset pulls polygons drawn as lines towards the viewer, so the outline wins the
    // depth test against faces lying in the same plane instead of flickering through them.
    set->setAttribute(QSharedPointer<PolygonOffset>::create(-1.0f, -1.0f), 0);
    setColour(*set, QVector4D(0.61f, 0.82f, 0.98f, 1.0f));
}

void KivoWorldView::initNormalIndicatorStateSet()
{
    auto set = state->normalIndicator->getOrCreateStateSet();
    auto lineWidth = QSharedPointer<LineWidth>::create(1.0f);
    lineWidth->setWidth(2.0f);
    set->setAttribute(lineWidth, 0);
    setColour(*set, QVector4D(1.0f, 0.5f, 0.0f, 1.0f));
}

void KivoWorldView::initHemispheroidIndicatorStateSet()
{
    setColour(*state->hemispheroidIndicator->getOrCreateStateSet(), QVector4D(1.0f, 0.5f, 0.0f, 1.0f));
}

// This set hangs on no node here. It is filled once and kept in the state object, ready to be
// applied to whichever model is under the cursor.
void KivoWorldView::initHoveredInstanceStateSet()
{
    setProtectedMaterial(*state->hoveredInstanceStateSet, KivoColorSetting::SELECTED_COLOR);
}

void KivoWorldView::initTrayIndicatorStateSet()
{
    auto set = state->trayIndicator->getOrCreateStateSet();
    set->setAttribute(resourceProgram(QStringLiteral("vshaderTexture.glsl"), QStringLiteral("fshaderTexture.glsl")), 0);
    // The integer 0 is a texture unit and not a texture name: the sampler reads whatever is bound
    // to unit 0 when the indicator is drawn. The two handles below do the same.
    addUniform(*set, QSharedPointer<Uniform>::create(QStringLiteral("texture"), 0));
}

void KivoWorldView::initTranslateIndicatorStateSet()
{
    auto set = state->translateIndicator->getOrCreateStateSet();
    set->setAttribute(resourceProgram(QStringLiteral("vshaderTexture.glsl"), QStringLiteral("fshaderTexture.glsl")), 0);
    addUniform(*set, QSharedPointer<Uniform>::create(QStringLiteral("texture"), 0));
}

void KivoWorldView::initTrackBallStateSet()
{
    // The gizmo stands at the centre of the selection, mostly inside the model. Depth-tested as a
    // whole, its ball and the ball's outline show only where nothing is in front of them, so
    // they never paint over the model they are meant to mark.
    state->trackBallTransform->getOrCreateStateSet()->setMode(GL_DEPTH_TEST,
                                                              KivoStateSet::ValueOn | KivoStateSet::ValueOverride);
}

void KivoWorldView::initScaleIndicatorStateSet()
{
    auto set = state->scaleIndicator->getOrCreateStateSet();
    set->setAttribute(resourceProgram(QStringLiteral("vshaderTexture.glsl"), QStringLiteral("fshaderTexture.glsl")), 0);
    addUniform(*set, QSharedPointer<Uniform>::create(QStringLiteral("texture"), 0));
}

void KivoWorldView::initHoveredSupportInstanceStateSet()
{
    setProtectedMaterial(*state->hoveredSupportInstanceStateSet, KivoColorSetting::SUPPORT_MODE_EDIT_HOVERED_COLOR);
}

void KivoWorldView::initTempSupportInstanceStateSet()
{
    setProtectedMaterial(*state->tempSupportInstanceStateSet, KivoColorSetting::SUPPORT_MODE_EDIT_UNSELECT_COLOR);
}

void KivoWorldView::initWorldViewTrayStateSet()
{
    // The tray pushes its own sets while it draws.
}

// Rebuilds both matrices from the current frustum, draws the scene, then derives from the camera
// the values the support code needs. The matrices stay in the state object, where
// obtainWorldViewTrayMVPWMatrix reads them.
void KivoWorldView::paintGL()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    state->projectionMatrix.setToIdentity();
    // The height is split unevenly, so y = 0 lies a quarter of the way up the view. A frustum
    // height of 400 shows y from -100 to 300, leaving more room above the plate than below it.
    state->projectionMatrix.ortho(-0.5f * state->frustumWidth, 0.5f * state->frustumWidth,
                                  -0.25f * state->frustumHeight, 0.75f * state->frustumHeight, -1000.0f, 1000.0f);
    state->modelViewMatrix.setToIdentity();
    // Together with the near and far values of -1000 and 1000, this shift makes depths from -500
    // to 1500 along the view axis visible.
    state->modelViewMatrix.translate(0.0f, 0.0f, -500.0f);

    KivoRenderSceneVistor& visitor = *state->renderVisitor;
    // The visitor is shared with renderOffscreen, so each run starts with a reset and ends with
    // its matrices popped and its state sets cleared. Otherwise one drawing would leak state into
    // the next.
    visitor.reset();
    visitor.pushProjectionMatrix(state->projectionMatrix);
    visitor.pushModelViewMatrix(state->modelViewMatrix);
    state->rootNode->accept(visitor);
    visitor.popModelViewMatrix();
    visitor.popProjectionMatrix();
    visitor.ClearAllStateSet();

    // How the camera looks at the scene, for the support manager: the supports' see-through look
    // in support editing follows the view angle, and a support drawn from the plate follows the
    // cursor through the plate's screen matrix.
    QMatrix4x4 cameraMatrix;
    state->camera->computeLocalToWorldMatrix(cameraMatrix);
    const QQuaternion q = rotationToQuaternion(cameraMatrix);
    const QVector3D a = q.rotatedVector(QVector3D(0, 0, 1));
    const QVector3D b = QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), 180.0f).rotatedVector(QVector3D(0, 0, 1));
    // b is (0, 0, -1), so the value is minus the z part of the turned plate normal: -1 when
    // looking straight down on the plate, 0 when looking along it, and 1 from straight below.
    state->supportAngleValue = QVector3D::dotProduct(a, b);
    // The inverse rotation takes the screen's z axis back into scene space, giving the direction
    // that points at the viewer. In the front view this is (0, -1, 0).
    state->facingScreenNormal = q.inverted().rotatedVector(QVector3D(0, 0, 1));
    // Relies on the projection and model-view matrices set at the top of this call. Computed any
    // earlier, it would use those of the previous frame.
    state->supportScreenMatrix = obtainWorldViewTrayMVPWMatrix();
    if (KivoSupportManager* supports = state->supportManager.data()) {
        supports->setAngleValue(state->supportAngleValue);
        supports->parts().drawer().setFacingScreenNormal(state->facingScreenNormal);
        supports->parts().drawer().setMatrix(state->supportScreenMatrix);
    }
}

// Maps a point in tray coordinates to window coordinates: x and y in widget pixels, with y counted
// up from the bottom edge, and depth from 0 to 1. It uses the matrices of the last paint, so it is
// current only after paintGL has run.
QMatrix4x4 KivoWorldView::obtainWorldViewTrayMVPWMatrix() const
{
    QMatrix4x4 window;
    // Scale is written first but acts last: a point is shifted from -1..1 to 0..2 and then scaled.
    // In a view 800 wide, x = 0.5 becomes 1.5 * 400 = 600.
    window.scale(float(width() / 2), float(height() / 2), 0.5f);
    window.translate(1.0f, 1.0f, 1.0f);

    const KivoNodePathList paths = state->worldViewTray->getParentalNodePaths();
    QMatrix4x4 model;
    if (!paths.isEmpty()) {
        // Collects the transforms along the first path that leads to the tray. Without a path the
        // model matrix stays the identity.
        TransfromVisitor visitor(&model, 1);
        for (KivoNode* node : paths.first())
            node->accept(visitor);
    }
    return window * state->projectionMatrix * state->modelViewMatrix * model;
}

void KivoWorldView::restoreViewport()
{
    // The viewport is in device pixels: on a HiDPI screen the widget's framebuffer is larger than
    // its size in widget pixels.
    const qreal ratio = devicePixelRatioF();
    glViewport(0, 0, int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
}

// Refreshes the aspect ratio and derives the frustum again from the unchanged camera distance, so
// resizing shows more or less width at the same zoom. A height of 0 counts as 1 to avoid dividing
// by zero.
void KivoWorldView::resizeGL(int w, int h)
{
    restoreViewport();
    state->aspectRatio = float(w) / float(h == 0 ? 1 : h);
    state->frustumHeight = cameraDistanceGammaFilter(state->cameraDistance);
    state->frustumWidth = state->aspectRatio * state->frustumHeight;
}

void KivoWorldView::resizeEvent(QResizeEvent* event)
{
    // Keeps the name label 10 pixels from the left and bottom edges: its top is 30 above the
    // bottom and it is 20 high.
    state->sceneNameLabel->setGeometry(10, event->size().height() - 30, 250, 20);
    QOpenGLWidget::resizeEvent(event);
}

// Advances the camera animation by one step and repaints. The time is absolute, taken from the
// same clock doAnimation uses for the start time, so a late tick skips ahead and does not slow the
// movement down.
void KivoWorldView::onUpdateTick()
{
    if (!isVisible())
        return;
    state->animationTime = double(state->clockMs()) / 1000.0;
    if (!state->currentAnimation || !state->animationManager->isPlaying(state->currentAnimation.data()))
        return;
    state->updateVisitor->setSimulationTime(state->animationTime);
    state->rootNode->accept(*state->updateVisitor);
    update();
}

// The pictures are rendered within this call, so the collection has all three when the slot
// returns. They are null images if the view has never been shown.
void KivoWorldView::onCollectInfo()
{
    KivoMessageCollection* collection = KivoMessageCollection::getInstance();
    collection->setFrontview(spawnViewImage(VIEW_FRONT));
    collection->setTopview(spawnViewImage(VIEW_TOP));
    collection->setPerspectiveView(spawnViewImage(VIEW_SIDE));
}

void KivoWorldView::onCollectOverview()
{
    KivoMessageCollection::getInstance()->setOverviewImage(spawnOverview());
}

void KivoWorldView::onTrackballVisibleChanged(bool visible)
{
    state->translateIndicator->setGloabalVisible(visible);
    state->scaleIndicator->setGloabalVisible(visible);
    state->trackBall->setGlobalVisible(visible);
    update();
}

// Qt picks the image format from the suffix of the path.
void KivoWorldView::onSaveOverview(QString path)
{
    spawnViewImage(VIEW_OBLIQUE).save(path);
}

void KivoWorldView::onSupportEditModeChanged(QString)
{
    // A support held in one edit style is not carried into the other.
    state->editSelectedSupport = nullptr;
    update();
}

// Turns the camera distance into the visible height through a power curve. A distance of VIEW_MAX
// maps to itself whatever the exponent, while a negative one has no real result for a fractional
// exponent.
float KivoWorldView::cameraDistanceGammaFilter(float distance)
{
    const float max = float(KivoViewSetting::VIEW_MAX);
    return max * std::pow(distance / max, KivoViewSetting::GAMMA_FACTOR);
}

// The central place for zoom: stores the distance and updates everything that depends on it. It
// neither repaints nor touches lastCameraDistance, which updateCameraDist adds.
void KivoWorldView::setCameraDistance(float distance)
{
    state->cameraDistance = distance;
    const float g = cameraDistanceGammaFilter(distance);
    state->containerNode->setWhiteLineSize(double(g) * 0.001);

    // The gizmo and the handles keep their size on the screen.
    const float s = g * 0.003f;
    // 25 is the radius the ball is built with in the constructor, so this follows the ball's
    // scale. With g = 500, s is 1.5 and the radius 37.5.
    state->trackBallCylinder.radius = 25.0f * s;
    state->trackBallTransform->setScale(QVector3D(s, s, s));
    state->translateIndicator->setFrustumFactor(s);
    state->scaleIndicator->setFrustumFactor(s);

    state->trayIndicator->setBuildArea(state->buildArea);
    state->trayIndicator->setCamdist(cameraDistanceGammaFilter(state->cameraDistance));
    state->trayIndicator->build();
    // The banner is hidden once the camera is further away than the printer's limit. Being exactly
    // at the limit still shows it.
    state->trayIndicator->setVisible(state->cameraDistance <= state->bannerMaxDistance);

    // Multiplying by g cancels the zoom as for the gizmo, while normalIndicatorScale stays an
    // independent size factor. The hemispheroid below works the same way.
    const float normalScale = g * state->normalIndicatorScale * 0.004f;
    state->normalIndicatorTransform->setScale(QVector3D(normalScale, normalScale, normalScale));
    const float hemispheroidScale = g * state->hemispheroidIndicatorScale * 0.005f;
    state->hemispheroidIndicatorTransform->setScale(QVector3D(hemispheroidScale, hemispheroidScale, hemispheroidScale));

    // Repeats the calculation in resizeGL so that zooming takes effect with the next paint,
    // without a resize.
    state->frustumHeight = g;
    state->frustumWidth = state->aspectRatio * g;
}

void KivoWorldView::updateCameraDist(float distance)
{
    setCameraDistance(distance);
    state->lastCameraDistance = distance;
    update();
}

// A full turn about x leaves the plate facing the viewer. The target raises it by 60, since
// paintGL places y = 0 low in the view.
void KivoWorldView::TopView()
{
    doAnimation(QVector3D(360, 0, 0), 0, QVector3D(0, 60, 0));
}

// 270 degrees about x turns the scene's z axis up the screen and its -y side towards the viewer.
// The side views add a turn about z before it.
void KivoWorldView::FrontView()
{
    doAnimation(QVector3D(270, 0, 0), 0, QVector3D(0, -40, 0));
}

void KivoWorldView::LeftView()
{
    doAnimation(QVector3D(270, 0, 90), 0, QVector3D(0, -40, 0));
}

void KivoWorldView::RightView()
{
    doAnimation(QVector3D(270, 0, 270), 0, QVector3D(0, -40, 0));
}

// 295 degrees is 25 past the front view, which leans the z axis towards the viewer. The scene is
// thus seen from somewhat above, turned by 25 degrees about its own z axis.
void KivoWorldView::BottomView()
{
    doAnimation(QVector3D(295, 0, 25), 0, QVector3D(0, 0, 0));
}

// Expects a pure rotation in the upper left 3x3 part. The candidates are four times the squares of
// w, x, y and z; starting from the largest avoids dividing by a value near zero. For half a turn
// about x they are 0, 4, 0, 0, so s is 0.25, x becomes 1 and the rest 0.
QQuaternion KivoWorldView::rotationToQuaternion(const QMatrix4x4& m)
{
    const float m00 = m(0, 0), m11 = m(1, 1), m22 = m(2, 2);
    const float candidates[4] = {1 + m00 + m11 + m22, 1 + m00 - m11 - m22, 1 - m00 + m11 - m22, 1 - m00 - m11 + m22};
    int largest = 0;
    for (int i = 1; i < 4; ++i)
        if (candidates[i] > candidates[largest])
            largest = i;
    // For a rotation the four candidates add up to 4, so the largest is at least 1. The lower
    // limit matters only for a matrix that is no rotation, where it prevents a division by zero.
    const float s = 0.5f / std::sqrt(qMax(candidates[largest], 1e-12f));
    float w = 0, x = 0, y = 0, z = 0;
    switch (largest) {
    case 0:
        w = 0.25f / s;
        x = (m(2, 1) - m(1, 2)) * s;
        y = (m(0, 2) - m(2, 0)) * s;
        z = (m(1, 0) - m(0, 1)) * s;
        break;
    case 1:
        x = 0.25f / s;
        w = (m(2, 1) - m(1, 2)) * s;
        y = (m(0, 1) + m(1, 0)) * s;
        z = (m(0, 2) + m(2, 0)) * s;
        break;
    case 2:
        y = 0.25f / s;
        w = (m(0, 2) - m(2, 0)) * s;
        x = (m(0, 1) + m(1, 0)) * s;
        z = (m(1, 2) + m(2, 1)) * s;
        break;
    default:
        z = 0.25f / s;
        w = (m(1, 0) - m(0, 1)) * s;
        x = (m(0, 2) + m(2, 0)) * s;
        y = (m(1, 2) + m(2, 1)) * s;
        break;
    }
    return QQuaternion(w, x, y, z).normalized();
}

// Moves the camera from its present pose to the given rotation and position, and the zoom to the
// home distance, within kPresetSeconds. The y part of the rotation and the second argument are not
// used.
void KivoWorldView::doAnimation(const QVector3D& rotation, double, const QVector3D& target)
{
    // Drops the previous preset first, so that two animations never drive the camera at once.
    if (state->currentAnimation)
        state->animationManager->unregisterAnimation(state->currentAnimation);

    auto position = QSharedPointer<PositionChannel>::create();
    position->setName(QStringLiteral("position"));
    position->setTargetName(kAnimationTarget);
    auto rotate = QSharedPointer<RotateChannel>::create();
    rotate->setName(QStringLiteral("rotate"));
    rotate->setTargetName(kAnimationTarget);
    auto distance = QSharedPointer<DistanceChannel>::create();
    distance->setName(QStringLiteral("cameraDistance"));
    distance->setTargetName(kAnimationTarget);

    // Starts from the pose the camera has right now, so a preset chosen in the middle of another
    // one carries on without a jump.
    QMatrix4x4 current;
    state->camera->computeLocalToWorldMatrix(current);
    const QQuaternion q0 = rotationToQuaternion(current);
    const QVector3D p0 = current.column(3).toVector3D();
    // The right-hand factor acts first: the scene turns about its own upright z axis and is then
    // tilted about the screen's x axis. Swapped, the side views would roll the plate on the
    // screen.
    const QQuaternion q1 = QQuaternion::fromAxisAndAngle(QVector3D(1, 0, 0), rotation.x())
        * QQuaternion::fromAxisAndAngle(QVector3D(0, 0, 1), rotation.z());

    auto positionKeys = position->getOrCreateSampler()->getOrCreateKeyframeContainer();
    positionKeys->append(TemplateKeyframe<QVector3D>(0.0, p0));
    positionKeys->append(TemplateKeyframe<QVector3D>(kPresetSeconds, target));
    auto rotateKeys = rotate->getOrCreateSampler()->getOrCreateKeyframeContainer();
    rotateKeys->append(TemplateKeyframe<QQuaternion>(0.0, q0));
    rotateKeys->append(TemplateKeyframe<QQuaternion>(kPresetSeconds, q1));
    auto distanceKeys = distance->getOrCreateSampler()->getOrCreateKeyframeContainer();
    distanceKeys->append(TemplateKeyframe<float>(0.0, state->cameraDistance));
    distanceKeys->append(TemplateKeyframe<float>(kPresetSeconds, state->homeDistance));

    state->currentAnimation = QSharedPointer<KivoAnimation>::create();
    state->currentAnimation->setPlayMode(KivoAnimation::PlayOnce);
    state->currentAnimation->addChannel(position);
    state->currentAnimation->addChannel(rotate);
    state->currentAnimation->addChannel(distance);
    // Must use the clock and the unit of onUpdateTick, because keyframe times are counted from
    // this moment.
    state->currentAnimation->setStartTime(double(state->clockMs()) / 1000.0);

    state->animationManager->registerAnimation(state->currentAnimation);
    state->animationManager->playAnimation(state->currentAnimation, 0, 1.0f);
}

// Draws a root with its own matrices into a framebuffer of the given size in real pixels, leaving
// the matrices of the view untouched. The caller must have checked that the context exists. The
// context stays current afterwards.
QImage KivoWorldView::renderOffscreen(KivoGroup& root, int width, int height, const QMatrix4x4& projection,
                                      const QMatrix4x4& modelView)
{
    makeCurrent();
    QImage image;
    {
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::Depth);
        format.setSamples(4);
        // Scoped: at the printer's full resolution a 4-sample framebuffer takes hundreds of MB.
        QOpenGLFramebufferObject framebuffer(width, height, format);
        framebuffer.bind();
        glViewport(0, 0, width, height);
        glClearColor(0.917f, 0.917f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        KivoRenderSceneVistor& visitor = *state->renderVisitor;
        visitor.reset();
        visitor.pushProjectionMatrix(projection);
        visitor.pushModelViewMatrix(modelView);
        root.accept(visitor);
        visitor.popModelViewMatrix();
        visitor.popProjectionMatrix();
        visitor.ClearAllStateSet();

        // Qt resolves the samples and puts the top row first, so the image can be used as it is.
        // It has to be read before the framebuffer goes out of scope.
        image = framebuffer.toImage();
        framebuffer.release();
    }
    // The widget draws into its own framebuffer object, not into the window system's.
    context()->functions()->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    restoreViewport();
    return image;
}

// Renders the models from a fixed direction, sized to fill a 4:3 picture. They are lent to a
// separate root for the duration of the call, and the camera of the view plays no part.
QImage KivoWorldView::spawnViewImage(ViewType type)
{
    // Nothing can be drawn before the context exists (the view was never shown).
    if (!isValid() || !state->pickedProgram)
        return QImage();

    KivoGroup& root = *state->threeViewNode;
    root.removeChildren(0, unsigned(root.getNumChildren()));
    for (const QSharedPointer<KivoModelInstance>& instance : state->instanceManager->getAllInstance())
        root.addChild(instance);

    // Runs after the models are added, since the box over all of them sets both the point looked
    // at and the picture size.
    KivoComputeInstanceBoundVistor bounds;
    root.accept(bounds);
    const KivoBoundingBoxf box = bounds.getBoundingBox();
    const QVector3D c = box.isValid() ? box.center() : QVector3D();
    const QVector3D extent = box.isValid() ? box.size() : QVector3D();

    QVector3D eye;
    QVector3D centre = c;
    QVector3D up;
    float w = 0;
    float h = 0;
    float f = 1.2f;
    switch (type) {
    case VIEW_FRONT:
        eye = c + QVector3D(0, -1000, 0);
        // Up must not run along the line of sight. The horizontal views can use z, while the view
        // from above has to use y.
        up = QVector3D(0, 0, 1);
        w = extent.x();
        h = extent.z();
        break;
    case VIEW_TOP:
        eye = c + QVector3D(0, 0, 1000);
        up = QVector3D(0, 1, 0);
        w = extent.x();
        h = extent.y();
        break;
    case VIEW_SIDE:
        eye = c + QVector3D(-1000, 0, 0);
        up = QVector3D(0, 0, 1);
        w = extent.y();
        h = extent.z();
        break;
    case VIEW_OBLIQUE:
        eye = c + QVector3D(500, 800, 500);
        up = QVector3D(0, 0, 1);
        w = extent.y();
        h = extent.z();
        // Seen at an angle, a box covers more than its y by z face, so the margin is wider than
        // the 1.2 of the straight views.
        f = 2.0f;
        break;
    default:
        centre = QVector3D();
        break;
    }
    QMatrix4x4 modelView;
    modelView.lookAt(eye, centre, up);

    const float aspect = 1.3333334f;
    QMatrix4x4 projection;
    // The side that is tighter for a 4:3 frame sets the scale. With f = 1.2, a box 100 by 100
    // gives a frame 160 by 120, and one 200 by 50 gives 240 by 180. Testing h first avoids
    // dividing by zero for a flat or empty box.
    if (h > 0 && w / h <= aspect)
        projection.ortho(-0.5f * aspect * h * f, 0.5f * aspect * h * f, -0.5f * h * f, 0.5f * h * f, -500.0f, 5000.0f);
    else
        projection.ortho(-0.5f * w * f, 0.5f * w * f, -0.5f * (w / aspect) * f, 0.5f * (w / aspect) * f, -500.0f,
                         5000.0f);

    const QImage image = renderOffscreen(root, kViewImageWidth, kViewImageHeight, projection, modelView);
    // Holding the models here would keep removed models alive and give every model a second
    // parent outside the view's scene.
    root.removeChildren(0, unsigned(root.getNumChildren()));
    return image;
}

// Composes a report card: a rounded frame, the plate seen from above with the name of each model,
// corner marks and the tray picture. If nothing can be rendered, the card is returned without the
// plate.
QImage KivoWorldView::spawnOverview()
{
    const QString type = KivoPrinterTypeMgr::getInstance()->getPrinterType();
    KivoPrinterPropertyManager* properties = KivoPrinterPropertyManager::getInstance();
    const KivoPrinterProperty reference = properties->getPrinterProperty(KivoPrinterType::MORVO);
    const KivoPrinterProperty current = properties->getPrinterProperty(type);
    const int X0 = reference.resolutionX();
    const int Y0 = reference.resolutionY();
    const QVector3D A = current.computeBuildArea();
    const int X = current.resolutionX();
    const int Y = current.resolutionY();

    // Sized from the reference printer and not from the current one, so the card has the same
    // dimensions for any printer. The extra 100 leaves a 50 pixel border around the largest plate
    // picture.
    QImage card(X0 + 100, Y0 + 100, QImage::Format_RGBA8888);
    card.fill(Qt::white);
    const int W = card.width();
    const int H = card.height();
    QPainter painter(&card);
    const QPen pen(QBrush(Qt::gray), 2, Qt::SolidLine);
    const QBrush brush(QColor(247, 247, 255), Qt::SolidPattern);
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawRoundedRect(QRect(0, 0, W, H), 80, 80, Qt::AbsoluteSize);

    if (isValid() && state->pickedProgram && X > 0 && Y > 0) {
        QMatrix4x4 modelView;
        modelView.lookAt(QVector3D(0, 0, 1000), QVector3D(0, 0, 0), QVector3D(0, 1, 0));
        QMatrix4x4 projection;
        // Covers exactly the build area, centred on the origin, so a position on the plate
        // converts to a pixel with one scale and the image centre. The labels below rely on this.
        projection.ortho(-A.x() / 2, A.x() / 2, -A.y() / 2, A.y() / 2, -500.0f, 1500.0f);

        KivoGroup& root = *state->overViewNode;
        root.removeChildren(0, unsigned(root.getNumChildren()));
        const QVector<QSharedPointer<KivoModelInstance>> instances = state->instanceManager->getAllInstance();
        for (const QSharedPointer<KivoModelInstance>& instance : instances)
            root.addChild(instance);
        QImage plate = renderOffscreen(root, X, Y, projection, modelView);
        root.removeChildren(0, unsigned(root.getNumChildren()));

        {
            // The inner scope ends this painter before the plate is drawn onto the card.
            QPainter labels(&plate);
            labels.setPen(Qt::black);
            QFont font(QStringLiteral("Calibri"));
            font.setPixelSize(40);
            font.setLetterSpacing(QFont::AbsoluteSpacing, 5.0);
            labels.setFont(font);
            const float s = A.x() > 0 ? float(X) / A.x() : 0.0f;
            const int cx = (X - 1) / 2;
            const int cy = (Y - 1) / 2;
            for (const QSharedPointer<KivoModelInstance>& instance : instances) {
                const QString name =
                    QFileInfo(state->instanceManager->getInstanceNameByInstance(instance.data())).fileName();
                const KivoBoundingBoxf& b = instance->getBoundingBox();
                // Centres the name by estimate, taking 24 pixels per character and moving left by
                // half of that. With X = 4000 and a build width of 200, s is 20 and cx is 1999, so
                // a model centred at x = 20 with a 10-letter name starts at 1999 + 400 - 120 =
                // 2279.
                const float x = ((b.min.x() + b.max.x()) / 2) * s + cx - 0.3f * 40 * name.size();
                // Image rows run downwards while plate y runs upwards, hence the minus sign. The
                // added 40 is the font's pixel size and puts the baseline just below the model's
                // front edge.
                const float y = cy - b.min.y() * s + 40;
                labels.drawText(QPointF(x, y), name);
            }
        }

        // Fits the plate into the reference size without distortion. For a reference of 3000 by
        // 2000, a 2000 by 2000 plate keeps the full height and becomes 2000 wide, while a 4000 by
        // 2000 plate keeps the full width and becomes 1500 high.
        const double r = double(X) / double(Y);
        int targetWidth = X0;
        int targetHeight = Y0;
        if (r <= double(X0) / double(Y0))
            targetWidth = int(r * Y0);
        else
            targetHeight = int(X0 / r);
        const QRect target((W - targetWidth) / 2, (H - targetHeight) / 2, targetWidth, targetHeight);
        painter.drawImage(target, plate);
    }

    // Corners are given around the origin and shifted to each place, using the grey pen and pale
    // brush still set from the frame. Drawn after the plate, the marks lie on top of it.
    QPolygon hexagon;
    hexagon << QPoint(40, 0) << QPoint(20, 34) << QPoint(-19, 34) << QPoint(-40, 0) << QPoint(-20, -34)
            << QPoint(19, -34) << QPoint(40, 0);
    const QPoint corners[4] = {{95, 95}, {95, H - 95}, {W - 95, 95}, {W - 95, H - 95}};
    for (const QPoint& corner : corners)
        painter.drawPolygon(hexagon.translated(corner), Qt::OddEvenFill);

    // Drawn last, so it goes over the bottom right mark, which lies within this rectangle.
    painter.drawImage(QRect(W - 300, H - 200, 300, 200), QImage(QStringLiteral(":/image/tray.png")),
                      QRect(0, 0, 204, 134));
    painter.end();
    return card;
}
