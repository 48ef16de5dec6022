/*
 * Draws a four-frame image button whose release handler, not QPushButton, emits clicked; a left
 * press only asks for a repaint and leaves the frame alone.
 */
#include "KivoPushButton.h"

#include <QMouseEvent>

KivoPushButton::KivoPushButton(QWidget* parent)
    : KivoSpriteButton(parent)
{
}

void KivoPushButton::loadPixmap(QString path, bool fit)
{
    loadStrip(path, fit);
}

void KivoPushButton::mousePressEvent(QMouseEvent* event)
{
    if (isEnabled() && event->button() == Qt::LeftButton)
        update();
}

void KivoPushButton::mouseReleaseEvent(QMouseEvent*)
{
    if (!isEnabled())
        return;
    showStatus(Disabled);
    emit clicked(false);
}
