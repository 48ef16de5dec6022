#pragma once
// Mouse and key events sent straight to the view (QTest::mouseMove carries no buttons), and a
// scene of two cubes on the plate.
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

} // namespace ViewTest
