/*
 * Picks the sprite frame on mouse events and emits clicked itself; neither handler calls the base
 * class, and a disabled button ignores both.
 */
#include "KivoButton.h"

#include <QMouseEvent>

KivoButton::KivoButton(QWidget* parent)
    : KivoSpriteButton(parent)
{
}

void KivoButton::loadPixmap(QString path)
{
    loadStrip(path, false);
}

void KivoButton::mousePressEvent(QMouseEvent* event)
{
    if (isEnabled() && event->button() == Qt::LeftButton)
        showStatus(Pressed);
}

void KivoButton::mouseReleaseEvent(QMouseEvent*)
{
    if (!isEnabled())
        return;
    emit clicked(false);
    showStatus(Hover);
}
