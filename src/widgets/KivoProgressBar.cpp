/*
 * Paints a progress strip from the last report let through: each report passes a time check
 * against the run's clock, and only a shown one replaces the stored text and percentage that
 * painting reads.
 */
#include "KivoProgressBar.h"

#include <QPainter>

namespace {
constexpr qint64 kRepaintInterval = 200;
}

KivoProgressBar::KivoProgressBar(QWidget* parent)
    : QWidget(parent)
{
    m_timer.start();
}

qint64 KivoProgressBar::elapsedMilliseconds() const
{
    return m_timer.elapsed();
}

void KivoProgressBar::restartClock()
{
    m_timer.restart();
}

void KivoProgressBar::setinfo(QString str, int p)
{
    if (p == 0) {
        restartClock();
        // Reset together with the clock; an old, larger time would make the difference below
        // negative and hold back reports of the new run.
        m_lastRepaint = 0;
    }
    const qint64 t = elapsedMilliseconds();
    // After a repaint at 1000 ms, a new percentage at 1200 is dropped and one at 1201 is shown.
    const bool show = (p == 0 && m_percent != 0) || p == 100
        || (p != m_percent && t - m_lastRepaint > kRepaintInterval);
    if (!show)
        return;
    m_lastRepaint = t;
    m_percent = p;
    m_text = str;
    update();
    // Painted at once so progress shows even while the GUI thread stays busy between events.
    repaint();
}

void KivoProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.fillRect(0, 0, w, h, QColor(234, 234, 234));
    painter.fillRect(0, 0, static_cast<int>(w * m_percent / 100.0), h, QColor(51, 181, 229));
    painter.setPen(QColor(73, 73, 73));
    painter.setFont(QFont(QStringLiteral("Arial"), 16));
    painter.drawText(QRect(0, 0, w, h), Qt::AlignCenter, m_text);
}
