/*
 * Keeps a selected state in the button's frame: hovering changes the frame only while it is not
 * Pressed, and a completed left click toggles it.
 */
#include "KivoSelectPushButton.h"

#include <QMouseEvent>

KivoSelectPushButton::KivoSelectPushButton(QWidget* parent)
    : KivoSpriteButton(parent)
{
}

void KivoSelectPushButton::loadPixmap(QString path)
{
    loadStrip(path, false);
}

void KivoSelectPushButton::enterEvent(QEvent*)
{
    if (isEnabled() && status() != Pressed)
        showStatus(Hover);
}

void KivoSelectPushButton::leaveEvent(QEvent*)
{
    if (isEnabled() && status() != Pressed)
        showStatus(Normal);
}

void KivoSelectPushButton::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    m_bPressed = true;
    update();
    QPushButton::mousePressEvent(event);
}

void KivoSelectPushButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isEnabled())
        return;
    if (m_bPressed) {
        m_bPressed = false;
        // From Hover a first click gives Pressed and a second Disabled. This comes before the base
        // call, which emits clicked, so slots read the new status.
        showStatus(status() == Pressed ? Disabled : Pressed);
    }
    QPushButton::mouseReleaseEvent(event);
}
