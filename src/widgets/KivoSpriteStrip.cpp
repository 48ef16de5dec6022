/*
 * Cuts one frame out of a horizontal image and scales it to the target widget's size.
 */
#include "KivoSpriteStrip.h"

#include <QPainter>
#include <QWidget>

void KivoSpriteStrip::load(const QString& path, int frames)
{
    m_pixmap = QPixmap(path);
    m_frameSize = frames > 0 ? QSize(m_pixmap.width() / frames, m_pixmap.height()) : QSize(0, 0);
}

void KivoSpriteStrip::paint(QWidget* target, int index) const
{
    if (m_pixmap.isNull() || m_frameSize.isEmpty())
        return;
    QPainter painter(target);
    // In a 200 x 40 strip of 4 frames, index 2 starts at x = 100.
    const QPixmap frame = m_pixmap.copy(index * m_frameSize.width(), 0, m_frameSize.width(), m_frameSize.height());
    painter.drawPixmap(QRect(0, 0, target->width(), target->height()), frame);
}
