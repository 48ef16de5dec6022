/*
 * Builds the work view's scene objects and wires them together, so that a change in the model
 * registry reaches the helpers that follow it. Box changes of all models go to the tray
 * collisioner, those of the selection to the box updater and the rotate centre updater, and a
 * change of the selected model goes to the support manager. Support changes travel back to the
 * registry through a signal. Both managers are given the same container node. The destructor lets
 * go of the managers before the helpers registered with them.
 */
#include "WorldViewState.h"

#include "BasicAnimationManager.h"
#include "KivoAnimation.h"
#include "KivoBillBoard.h"
#include "KivoBox.h"
#include "KivoDragRect.h"
#include "KivoDrawBoundingBoxUpdater.h"
#include "KivoGroup.h"
#include "KivoHemispheroidIndicator.h"
#include "KivoModelInstanceManager.h"
#include "KivoNormalIndicator.h"
#include "KivoPositionAttitudeTransfrom.h"
#include "KivoRenderSceneVistor.h"
#include "KivoSegmentsShowNode.h"
#include "KivoStateSet.h"
#include "KivoSupportManager.h"
#include "KivoTrackBall.h"
#include "KivoTrayRotateCenterUpdater.h"
#include "KivoUpdateVisitor.h"
#include "KivoViewTrayIndicator.h"
#include "KivoWorldViewTransfrom.h"
#include "KivoWorldViewTray.h"
#include "KivoWorldViewTrayCollisioner.h"
#include "TrackBallUpdater.h"

#include <QImage>
#include <QLabel>
#include <QOpenGLShaderProgram>

// Initialisers run in the header's declaration order, not in the order written here. The updaters
// and the collisioner take raw pointers out of shared pointers, so trackBall, trackBallTransform,
// worldViewTray, boundingBox and camera must stay declared above them; moved below, data() would
// read a member not yet constructed. The draw callback, the name updater, the shader programs and
// the pick framebuffer are not created here and start null.
WorldViewState::WorldViewState()
    : containerNode(QSharedPointer<KivoSegmentsShowNode>::create())
    , rootNode(QSharedPointer<KivoGroup>::create())
    , camera(QSharedPointer<KivoWorldViewTransfrom>::create())
    , dragRect(QSharedPointer<KivoDragRect>::create())
    , trackBallTransform(QSharedPointer<KivoPositionAttitudeTransfrom>::create())
    , normalIndicatorTransform(QSharedPointer<KivoPositionAttitudeTransfrom>::create())
    , hemispheroidIndicatorTransform(QSharedPointer<KivoPositionAttitudeTransfrom>::create())
    , worldViewTray(QSharedPointer<KivoWorldViewTray>::create())
    , trayIndicator(QSharedPointer<KivoViewTrayIndicator>::create())
    , normalIndicator(QSharedPointer<KivoNormalIndicator>::create())
    , hemispheroidIndicator(QSharedPointer<KivoHemispheroidIndicator>::create())
    , trackBall(QSharedPointer<KivoTrackBall>::create())
    , boundingBox(QSharedPointer<KivoBox>::create())
    , translateIndicator(QSharedPointer<KivoBillBoard>::create())
    , scaleIndicator(QSharedPointer<KivoBillBoard>::create())
    , threeViewNode(QSharedPointer<KivoGroup>::create())
    , overViewNode(QSharedPointer<KivoGroup>::create())
    , trackBallUpdater(QSharedPointer<TrackBallUpdater>::create(trackBall.data(), trackBallTransform.data()))
    , trayCollisioner(QSharedPointer<KivoWorldViewTrayCollisioner>::create(worldViewTray.data()))
    , boundingBoxUpdater(QSharedPointer<KivoDrawBoundingBoxUpdater>::create(boundingBox.data()))
    , rotateCenterUpdater(QSharedPointer<KivoTrayRotateCenterUpdater>::create(camera.data()))
    , renderVisitor(QSharedPointer<KivoRenderSceneVistor>::create())
    , updateVisitor(QSharedPointer<KivoUpdateVisitor>::create())
    , hoveredInstanceStateSet(QSharedPointer<KivoStateSet>::create())
    , hoveredSupportInstanceStateSet(QSharedPointer<KivoStateSet>::create())
    , tempSupportInstanceStateSet(QSharedPointer<KivoStateSet>::create())
    , instanceManager(new KivoModelInstanceManager())
    , supportManager(new KivoSupportManager(nullptr))
    , trackBallCylinder(QVector3D(0, 0, 0), 1.0f, 1.0f)
    , rotateSphere(QVector3D(0, 0, 0), 1.0f)
    , animationManager(QSharedPointer<BasicAnimationManager>::create())
{
    // Gives 0 until animationClock has been started, because elapsed() on an invalid QElapsedTimer
    // is undefined. The lambda captures this, so it is tied to this one object.
    clockMs = [this] { return animationClock.isValid() ? animationClock.elapsed() : 0; };

    instanceManager->setInstanceContainerNode(containerNode);
    instanceManager->registerAllBoundingBoxChangedListener(trayCollisioner.data());
    instanceManager->registerSelectedBoundingBoxChangedListener(boundingBoxUpdater.data());
    instanceManager->registerSelectedBoundingBoxChangedListener(rotateCenterUpdater.data());
    supportManager->setPSupportContainerNode(containerNode);
    instanceManager->setSelectedModelChangedDelegate(supportManager.data());

    translateIndicator->setImage(QImage(QStringLiteral(":/image/move_indicator.png")));
    translateIndicator->setHoveredImage(QImage(QStringLiteral(":/image/move_indicator_hovered.png")));
    translateIndicator->setRadius(6.0f);
    translateIndicator->setDefaultState();
    scaleIndicator->setImage(QImage(QStringLiteral(":/image/scale_indicator.png")));
    scaleIndicator->setHoveredImage(QImage(QStringLiteral(":/image/scale_indicator_hovered.png")));
    scaleIndicator->setRadius(5.5f);
    scaleIndicator->setDefaultState();

    // The updater was constructed with just the track ball and its transform; the two billboards
    // are handed over here as raw pointers, while this record keeps the owning ones.
    trackBallUpdater->setTranslateIndicator(translateIndicator.data());
    trackBallUpdater->setScaleIndicator(scaleIndicator.data());

    // Qt drops this connection by itself once either manager is destroyed, so the destructor needs
    // no disconnect.
    QObject::connect(supportManager.data(), &KivoSupportManager::sig_supportChanged, instanceManager.data(),
                     &KivoModelInstanceManager::onSupportChanged);
}

WorldViewState::~WorldViewState()
{
    // The registry keeps raw pointers to the listeners declared above it; it must not call them
    // while the members go in reverse order, so it is released first.
    currentAnimation.reset();
    animationManager.reset();
    animationTimer.stop();
    supportManager.reset();
    instanceManager.reset();
}
