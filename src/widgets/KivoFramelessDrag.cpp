/*
 * Drags a window by keeping the cursor's offset within it constant.
 */
#include "KivoFramelessDrag.h"

#include <QMouseEvent>
#include <QWidget>

void KivoFramelessDrag::press(QWidget* window, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_bPressed = true;
    // Cursor (500, 300) and window (450, 280) give (50, 20); a move to (510, 300) puts the window
    // at (460, 280).
    m_dragOffset = event->screenPos().toPoint() - window->pos();
    event->accept();
}

void KivoFramelessDrag::move(QWidget* window, QMouseEvent* event)
{
    if (!m_bPressed || event->buttons() != Qt::LeftButton)
        return;
    window->move(event->screenPos().toPoint() - m_dragOffset);
    event->accept();
}
