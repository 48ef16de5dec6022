#pragma once
// Mouse and key events sent straight to the view (QTest::mouseMove carries no buttons), and a
// scene of two cubes on the plate.
#include "KivoSegmentsShowNode.h"
#include "KivoSupportData.h"
#include "KivoSupportInstance.h"
#include "KivoSupportTreeData.h"
#include "ViewTestSupport.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace ViewTest {

class InputFixture : public ViewFixture
{
protected:
    void press(const QPoint& p, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent event(QEvent::MouseButtonPress, p, view->mapToGlobal(p), button, button, mods);
        QCoreApplication::sendEvent(view.get(), &event);
        held = button;
    }
    void move(const QPoint& p, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QMouseEvent event(QEvent::MouseMove, p, view->mapToGlobal(p), Qt::NoButton, buttons, mods);
        QCoreApplication::sendEvent(view.get(), &event);
    }
    void drag(const QPoint& p) { move(p, held); }
    void hover(const QPoint& p) { move(p, Qt::NoButton); }
    void release(const QPoint& p, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent event(QEvent::MouseButtonRelease, p, view->mapToGlobal(p), button, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &event);
        held = Qt::NoButton;
    }
    void click(const QPoint& p, Qt::MouseButton button = Qt::LeftButton)
    {
        press(p, button);
        release(p, button);
    }
    void wheel(const QPoint& p, int delta)
    {
        QWheelEvent event(QPointF(p), QPointF(view->mapToGlobal(p)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view.get(), &event);
    }

    // Two 20 mm cubes, A left and B right of the plate centre, placed and deselected; one frame.
    void placeCubes()
    {
        a = boxModel(QVector3D(20, 20, 20), QVector3D(-30, 0, 0));
        b = boxModel(QVector3D(20, 20, 20), QVector3D(30, 0, 0));
        place(*view->getModelInstanceManager(), {a, b});
        view->getModelInstanceManager()->deselectAllInstances();
        frame();
    }

    QVector<KivoModelInstance*> selected() const { return view->getModelInstanceManager()->getSelectedInstance(); }

    QSharedPointer<KivoModelInstance> a;
    QSharedPointer<KivoModelInstance> b;
    Qt::MouseButton held = Qt::NoButton;
};

// Support parts in the scene: flat squares hung straight in the view's container (no manager
// records), and GL window points of plate points.
class SupportSceneFixture : public InputFixture
{
protected:
    // A flat square support part of the given kind, `half` mm from centre to edge, facing up at
    // `centre`, added to the scene's container.
    QSharedPointer<KivoSupportInstance> addPart(KivoSupportTreeData::SupportDataType type, const QVector3D& centre,
                                                float half = 5.0f)
    {
        auto node = QSharedPointer<KivoSupportInstance>::create();
        auto record = QSharedPointer<KivoSupportTreeData>::create();
        record->type = type;
        node->setTreeRelation(record);
        node->setPosition(centre);
        auto mesh = QSharedPointer<KivoSupportData>::create();
        mesh->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(
            QVector<QVector3D>{{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}}));
        mesh->setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(QVector<unsigned int>{0, 1, 2, 0, 2, 3}));
        mesh->finishMesh();
        node->addChild(mesh);
        state->containerNode->addChild(node);
        parts << node;
        return node;
    }

    QPoint glOf(const QVector3D& p) const
    {
        const QPoint w = pixelOf(p);
        return QPoint(w.x(), view->height() - w.y());
    }

    QVector<QSharedPointer<KivoSupportInstance>> parts;
};

} // namespace ViewTest
