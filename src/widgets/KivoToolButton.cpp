/*
 * Draws the second of two frames while hovered or held pressed; the frame is worked out at paint
 * time, so status() tells what was last painted.
 */
#include "KivoToolButton.h"

#include <QMouseEvent>

KivoToolButton::KivoToolButton(QWidget* parent)
    : QToolButton(parent)
{
}

void KivoToolButton::loadPixmap(QString path)
{
    m_strip.load(path, 2);
    setFixedSize(m_strip.frameSize());
}

void KivoToolButton::setMousePress(bool pressed)
{
    m_bPressed = pressed;
    update();
}

void KivoToolButton::paintEvent(QPaintEvent*)
{
    m_status = (m_bHovered || m_bPressed) ? 1 : 0;
    m_strip.paint(this, m_status);
}

void KivoToolButton::enterEvent(QEvent*)
{
    if (isEnabled())
        m_bHovered = true;
}

void KivoToolButton::leaveEvent(QEvent*)
{
    if (isEnabled())
        m_bHovered = false;
}

void KivoToolButton::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    // Set before the signal, so that a slot calling setMousePress(false) has the last word.
    m_bPressed = true;
    emit clicked(false);
}
