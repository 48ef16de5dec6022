// The transform handles over a selected model, rendered for real: they mark the selection
// without hiding it, so the model's own colour shows through at its centre.
#include "KivoViewTrayIndicator.h"
#include "ViewTestSupport.h"

using namespace ViewTest;

namespace {

using MoveGizmoTest = ViewFixture;

TEST_F(MoveGizmoTest, TheSelectedModelShowsThroughItsHandles)
{
    view->setCameraDistance(600);
    state->trayIndicator->setVisible(false);
    KivoModelInstanceManager& manager = *view->getModelInstanceManager();
    auto model = boxModel(QVector3D(30, 30, 30), QVector3D(0, 0, 0));
    place(manager, {model});
    manager.selectInstanceWithClear(model.data());

    // The model's colour at its centre with no handles shown.
    view->onOperationModeChanged(0);
    const QImage bare = frame();
    const QPoint centre = pixelOf(QVector3D(0, 0, 15));
    ASSERT_TRUE(view->rect().contains(centre));
    const QColor modelColour = bare.pixelColor(centre);
    ASSERT_FALSE(near(modelColour, clearColour(), 12)) << "the model is at the centre of the picture";

    // Move, rotate and scale show the same handles: in none of them may they cover the model.
    for (const int mode : {2, 3, 4}) {
        SCOPED_TRACE(mode);
        view->onOperationModeChanged(mode);
        const QImage handled = frame();
        int hidden = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                const QPoint at = centre + QPoint(dx, dy);
                hidden += !near(handled.pixelColor(at), bare.pixelColor(at), 40);
            }
        EXPECT_EQ(hidden, 0) << "the model's centre reads " << describe(handled.pixelColor(centre)).toStdString()
                             << ", its own colour is " << describe(modelColour).toStdString();
        if (hidden != 0)
            handled.save(QDir::temp().filePath(QStringLiteral("kivo-move-gizmo-%1.png").arg(mode)));
    }
}

} // namespace
