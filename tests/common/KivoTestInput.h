#pragma once
// Synthetic input for widget tests that need exact global positions or button combinations.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace KivoTest {

// Sends one mouse event at a global position straight to the widget.
inline void sendMouse(QWidget* target, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace KivoTest
