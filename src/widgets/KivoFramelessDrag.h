#pragma once
#include <QPoint>

class QMouseEvent;
class QWidget;

// Moves a frameless window with the left mouse button: a left press remembers the cursor's
// global position minus the window's position, a move with exactly the left button held places
// the window at the cursor minus that offset, a release ends the drag. Other buttons change
// nothing. Global positions are the event's screen coordinates rounded to whole pixels.
class KivoFramelessDrag
{
public:
    void press(QWidget* window, QMouseEvent* event);
    void move(QWidget* window, QMouseEvent* event);
    void release() { m_bPressed = false; }
    bool isPressed() const { return m_bPressed; }

private:
    bool m_bPressed = false;
    QPoint m_dragOffset;
};
