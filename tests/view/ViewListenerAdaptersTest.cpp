// The adapters that let the registry's notifications move the gizmo, the handles, the selection
// box, the camera pivot, the tray walls and the caption.
#include "KivoBillBoard.h"
#include "KivoBox.h"
#include "KivoDrawBoundingBoxUpdater.h"
#include "KivoPositionAttitudeTransfrom.h"
#include "KivoTrackBall.h"
#include "KivoTrayRotateCenterUpdater.h"
#include "KivoWorldViewTransfrom.h"
#include "KivoWorldViewTray.h"
#include "KivoWorldViewTrayCollisioner.h"
#include "TrackBallUpdater.h"
#include "ViewTestSupport.h"
#include "ViewerNameUpdater.h"
#include "WorldViewDrawCallBack.h"

#include <QLabel>

// Checks the small adapters that pass model and selection changes on to the view's parts. The
// first tests call an adapter directly on a bare target or on null, with no view involved. The
// fixture tests then place, deselect and rename through the view's model manager and read the
// results in the shared view state, which also proves that the adapters are connected.
TEST(ViewListenerAdaptersTest, BoxUpdaterBuildsValidBoxesAndResetsOnEmptyOrInvertedOnes)
{
    KivoBox box;
    KivoDrawBoundingBoxUpdater updater(&box);
    updater.onChanged(KivoBoundingBoxf({-1, -2, 0}, {1, 2, 3}));
    EXPECT_EQ(box.getVertices().size(), 48) << "a valid box is built";
    EXPECT_EQ(box.getMinPoint(), QVector3D(-1, -2, 0));
    EXPECT_EQ(box.getMaxPoint(), QVector3D(1, 2, 3));
    // Only x is inverted here, 1 to 0, and one bad axis is enough to reset the drawable.
    updater.onChanged(KivoBoundingBoxf({1, 0, 0}, {0, 1, 1}));
    EXPECT_TRUE(box.getVertices().isEmpty()) << "an inverted box resets the drawable";
    // Builds a valid box again first. Without it the list would still be empty from the inverted
    // box, and the next check would prove nothing.
    updater.onChanged(KivoBoundingBoxf({0, 0, 0}, {1, 1, 1}));
    updater.onChanged(KivoBoundingBoxf());
    EXPECT_TRUE(box.getVertices().isEmpty()) << "the empty box resets it too";
}

TEST(ViewListenerAdaptersTest, CameraPivotIsTheSelectionCentreAtPlateHeight)
{
    KivoWorldViewTransfrom camera;
    KivoTrayRotateCenterUpdater updater(&camera);
    updater.onChanged(KivoBoundingBoxf({10, 20, 5}, {30, 40, 50}));
    KivoWorldViewTransfrom reference;
    // (10 + 30) / 2 = 20 and (20 + 40) / 2 = 30, while the box's own centre height of 27.5 is
    // dropped. Comparing with a second camera makes the check hold however the camera stores its
    // pivot.
    reference.setPivotPoint(QVector3D(20, 30, 0));
    EXPECT_TRUE(qFuzzyCompare(camera.getPivotPoint(), reference.getPivotPoint()))
        << "the pivot is the box centre with z = 0 whatever the selection's height";
}

TEST(ViewListenerAdaptersTest, NullTargetsAreSkipped)
{
    // Each call has to return without touching its target; a null dereference would end the test
    // run instead of failing one check.
    KivoDrawBoundingBoxUpdater(nullptr).onChanged(KivoBoundingBoxf({0, 0, 0}, {1, 1, 1}));
    KivoTrayRotateCenterUpdater(nullptr).onChanged(KivoBoundingBoxf({0, 0, 0}, {1, 1, 1}));
    KivoWorldViewTrayCollisioner(nullptr).onChanged(KivoBoundingBoxf({0, 0, 0}, {1, 1, 1}));
    TrackBallUpdater(nullptr, nullptr).onSelected(nullptr);
    WorldViewDrawCallBack(nullptr).requestDraw();
    ViewerNameUpdater(nullptr).nameChanged(QStringLiteral("x"));
    SUCCEED() << "no adapter dereferences a null target";
}

using AdapterViewTest = ViewTest::ViewFixture;

TEST_F(AdapterViewTest, SelectionMovesGizmoAndHandlesAndDeselectionOnlyTellsThem)
{
    KivoModelInstanceManager& manager = *view->getModelInstanceManager();
    ViewTest::place(manager, {ViewTest::boxModel(QVector3D(10, 20, 30), QVector3D(40, -10, 0))});
    // The box is 10 x 20 x 30 and stands on the plate, so its centre is at height 15 and its upper
    // corner at (45, 0, 30).
    const QVector3D centre(40, -10, 15);
    // Nothing is selected explicitly before this, so placing a model must leave it selected.
    EXPECT_TRUE(state->trackBall->hasSelectedInstance());
    EXPECT_TRUE(qFuzzyCompare(state->trackBallTransform->getPosition(), centre)) << "gizmo at the selection centre";
    EXPECT_TRUE(qFuzzyCompare(state->translateIndicator->getPivotPoint(), centre));
    EXPECT_TRUE(qFuzzyCompare(state->scaleIndicator->getPivotPoint(), centre));
    EXPECT_TRUE(qFuzzyCompare(state->boundingBox->getMaxPoint(), QVector3D(45, 0, 30))) << "selection box";
    KivoWorldViewTransfrom reference;
    reference.setPivotPoint(QVector3D(40, -10, 0));
    EXPECT_TRUE(qFuzzyCompare(state->camera->getPivotPoint(), reference.getPivotPoint())) << "camera pivot";

    manager.deselectAllInstances();
    EXPECT_FALSE(state->trackBall->hasSelectedInstance());
    EXPECT_FALSE(state->translateIndicator->isShown());
    // The gizmo keeps its last position after deselection; only its selected state changes. The
    // selection box, in contrast, is emptied.
    EXPECT_TRUE(qFuzzyCompare(state->trackBallTransform->getPosition(), centre)) << "nothing is moved";
    EXPECT_TRUE(state->boundingBox->getVertices().isEmpty()) << "no selection box";
}

TEST_F(AdapterViewTest, ModelsCrossingTheVolumeLightItsWallsAndTheCaptionFollowsTheSceneName)
{
    // The model is 10 wide and centred at 95, so it reaches from 90 to 100 and crosses the wall at
    // 96.
    ViewTest::place(*view->getModelInstanceManager(), {ViewTest::boxModel(QVector3D(10, 10, 10), QVector3D(95, 0, 0))});
    EXPECT_TRUE(state->worldViewTray->positiveXCollision()) << "the model passes x = 96";
    EXPECT_FALSE(state->worldViewTray->negativeXCollision());

    view->getModelInstanceManager()->setSceneName(QStringLiteral("/projects/bracket.kivo"));
    auto* label = view->findChild<QLabel*>(QStringLiteral("sceneNameLabel"));
    // Ends the test when the label is not found, since the lines below dereference it.
    ASSERT_NE(label, nullptr);
    // The manager was given a full path, but the caption shows only its last part.
    EXPECT_EQ(label->text(), QStringLiteral("bracket.kivo"));
    view->setViewerShowName(QString());
    EXPECT_TRUE(label->text().isEmpty()) << "an empty name clears the caption";
}
