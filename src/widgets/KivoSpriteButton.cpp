/*
 * Turns enabling, entering and leaving into one of four frames; showStatus stores the frame and
 * requests the repaint that draws it from the strip.
 */
#include "KivoSpriteButton.h"

KivoSpriteButton::KivoSpriteButton(QWidget* parent)
    : QPushButton(parent)
{
}

void KivoSpriteButton::setEnabled(bool enabled)
{
    QPushButton::setEnabled(enabled);
    showStatus(enabled ? Normal : Disabled);
}

void KivoSpriteButton::loadStrip(const QString& path, bool fit)
{
    m_strip.load(path, 4);
    if (fit)
        m_strip.setFrameSize(size());
    // Without fit, a missing image gives a 0 x 0 frame and so a button of no size.
    setFixedSize(m_strip.frameSize());
}

void KivoSpriteButton::showStatus(ButtonStatus status)
{
    m_status = status;
    update();
}

void KivoSpriteButton::paintEvent(QPaintEvent*)
{
    m_strip.paint(this, m_status);
}

void KivoSpriteButton::enterEvent(QEvent*)
{
    if (isEnabled())
        showStatus(Hover);
}

void KivoSpriteButton::leaveEvent(QEvent*)
{
    if (isEnabled())
        showStatus(Normal);
}
