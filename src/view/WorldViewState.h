#pragma once
#include "KivoCylinder.h"
#include "KivoModelInstanceManager.h"
#include "KivoSphere.h"
#include "KivoWorldView.h"

#include <QElapsedTimer>
#include <QMatrix4x4>
#include <QPoint>
#include <QQuaternion>
#include <QSharedPointer>
#include <QString>
#include <QTimer>
#include <QVector2D>
#include <QVector3D>

#include <functional>

class BasicAnimationManager;
class KivoAnimation;
class KivoBillBoard;
class KivoBox;
class KivoDragRect;
class KivoDrawBoundingBoxUpdater;
class KivoGroup;
class KivoHemispheroidIndicator;
class KivoModelInstance;
class KivoNormalIndicator;
class KivoPositionAttitudeTransfrom;
class KivoRenderSceneVistor;
class KivoSegmentsShowNode;
class KivoStateSet;
class KivoSupportEditOperations;
class KivoSupportInstance;
class KivoSupportManager;
class KivoTrackBall;
class KivoTrayRotateCenterUpdater;
class KivoUpdateVisitor;
class KivoViewTrayIndicator;
class KivoWorldViewTransfrom;
class KivoWorldViewTray;
class KivoWorldViewTrayCollisioner;
class QLabel;
class QOpenGLFramebufferObject;
class QOpenGLShaderProgram;
class TrackBallUpdater;

// The work view's private record: the scene tree, the two managers, the visitors, the listener
// adapters, the state sets and programs, and the camera values. It owns everything through its
// shared pointers (the managers keep raw pointers to the listeners); members are released in
// reverse declaration order. GUI thread only.
class WorldViewState
{
public:
    WorldViewState();
    ~WorldViewState();
    WorldViewState(const WorldViewState&) = delete;
    WorldViewState& operator=(const WorldViewState&) = delete;

    // Build volume (x, y, z extents in mm) of the current printer type.
    QVector3D buildArea;

    // The frame's orthographic projection and eye matrix.
    QMatrix4x4 projectionMatrix;
    QMatrix4x4 modelViewMatrix;

    // Input state; positions in widget pixels (y down) unless marked GL (y up from the bottom).
    bool mousePressedOnce = false;
    QPoint pressPos;
    QPoint lastPos;
    QPoint dragPos;
    QPoint moveDelta;
    QPoint cursorPos;
    bool rightButtonPressed = false;
    QPoint rightPressPos;
    QPoint lastLeftPos;
    QPoint leftMoveDelta;
    bool leftDragged = false;
    bool boxSelecting = false;
    QPoint rectMin; // GL
    QPoint rectMax; // GL
    bool altPressed = false;
    QVector2D lastPlaneXY;
    QVector3D rotateStartPoint;
    QVector3D lastRingPoint;
    QVector3D hoverPoint;
    QVector3D hoverNormal;
    bool modelHit = false;
    // Support edit: what the last hover found under the cursor, read by the next press.
    bool supportHit = false;
    bool canAddSupport = false;
    KivoSupportInstance* hoveredSupport = nullptr;
    QVector3D supportHitPoint;
    // Support edit gestures: the support held since the press, the point and normal of the last
    // drag step ((0, 0, 0) normal: nothing dragged since the last "Normal" release), the last
    // cursor point on the plate, and where the drawn support snapped ((0, 0) for none).
    KivoSupportInstance* editSelectedSupport = nullptr;
    QVector3D editPoint;
    QVector3D editNormal;
    QVector3D lastPlatePoint;
    QPoint magnetSnapPos;

    QQuaternion gizmoRotation;
    KivoModelInstance* pickedModel = nullptr;
    KivoModelInstance* hoveredModel = nullptr;
    KivoBillBoard* hoveredBillboard = nullptr;

    QSharedPointer<KivoSegmentsShowNode> containerNode;
    QSharedPointer<KivoGroup> rootNode;
    QSharedPointer<KivoWorldViewTransfrom> camera;
    QSharedPointer<KivoDragRect> dragRect;
    QSharedPointer<KivoPositionAttitudeTransfrom> trackBallTransform;
    QSharedPointer<KivoPositionAttitudeTransfrom> normalIndicatorTransform;
    QSharedPointer<KivoPositionAttitudeTransfrom> hemispheroidIndicatorTransform;
    QSharedPointer<KivoWorldViewTray> worldViewTray;
    QSharedPointer<KivoViewTrayIndicator> trayIndicator;
    QSharedPointer<KivoNormalIndicator> normalIndicator;
    QSharedPointer<KivoHemispheroidIndicator> hemispheroidIndicator;
    QSharedPointer<KivoTrackBall> trackBall;
    QSharedPointer<KivoBox> boundingBox;
    QSharedPointer<KivoBillBoard> translateIndicator;
    QSharedPointer<KivoBillBoard> scaleIndicator;
    // Own roots of the report pictures, refilled with the placed models for each picture.
    QSharedPointer<KivoGroup> threeViewNode;
    QSharedPointer<KivoGroup> overViewNode;

    QSharedPointer<TrackBallUpdater> trackBallUpdater;
    QSharedPointer<KivoModelInstanceManager::RequestDrawCallBack> drawCallBack;
    QSharedPointer<KivoModelInstanceManager::NameChangedListener> viewerNameUpdater;
    QSharedPointer<KivoWorldViewTrayCollisioner> trayCollisioner;
    QSharedPointer<KivoDrawBoundingBoxUpdater> boundingBoxUpdater;
    QSharedPointer<KivoTrayRotateCenterUpdater> rotateCenterUpdater;

    QSharedPointer<KivoRenderSceneVistor> renderVisitor;
    QSharedPointer<KivoUpdateVisitor> updateVisitor;

    QSharedPointer<QOpenGLShaderProgram> pickedProgram;
    QSharedPointer<QOpenGLShaderProgram> pickFaceProgram;
    // The picks' framebuffer, kept while the widget keeps its size.
    QSharedPointer<QOpenGLFramebufferObject> pickFramebuffer;
    // Off, every pick makes its framebuffer anew (kept for measuring what the reuse saves).
    bool reusePickFramebuffer = true;

    QSharedPointer<KivoStateSet> hoveredInstanceStateSet;
    QSharedPointer<KivoStateSet> hoveredSupportInstanceStateSet;
    QSharedPointer<KivoStateSet> savedModelStateSet;
    QSharedPointer<KivoStateSet> tempSupportInstanceStateSet;

    QSharedPointer<KivoModelInstanceManager> instanceManager;
    QSharedPointer<KivoSupportManager> supportManager;
    // The manager's manual editing, once it has one; not owned.
    KivoSupportEditOperations* supportEditOperations = nullptr;

    KivoCylinder trackBallCylinder;
    KivoSphere rotateSphere;
    float homeDistance = 1.0f;
    float cameraDistance = 1.0f;
    float lastCameraDistance = 1.0f;
    float frustumWidth = 1.0f;
    float frustumHeight = 1.0f;
    float aspectRatio = 1.0f;
    float normalIndicatorScale = 3.0f;
    float hemispheroidIndicatorScale = 5.0f;
    float bannerMaxDistance = 450.0f;
    int operationMode = 0;
    QString viewerShowName;
    QLabel* sceneNameLabel = nullptr;
    KivoWorldView::CylinderAxis hoveredAxis = KivoWorldView::AXIS_NONE;
    KivoWorldView::CylinderAxis pushedAxis = KivoWorldView::AXIS_NONE;
    int pushedBillboard = 2;
    QTimer animationTimer;
    // Monotonic, unlike a wall-clock time, so a clock change cannot stall or skip an animation.
    QElapsedTimer animationClock;
    // Milliseconds of animation time; reads animationClock unless a test replaces it.
    std::function<qint64()> clockMs;
    double animationTime = 0.0;
    QSharedPointer<BasicAnimationManager> animationManager;
    // How the camera looked at the scene in the last frame, for the support editing: the cosine
    // between the view direction and straight down, the scene direction facing the screen, and
    // plate coordinates to window pixels.
    float supportAngleValue = 0.0f;
    QVector3D facingScreenNormal;
    QMatrix4x4 supportScreenMatrix;
    QSharedPointer<KivoAnimation> currentAnimation;
};
