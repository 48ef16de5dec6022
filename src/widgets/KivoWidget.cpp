/*
 * Paints a shadow frame with a white body over it and accepts the mouse events it gets, which
 * keeps them from the parent.
 */
#include "KivoWidget.h"

#include "KivoShadowPainter.h"

#include <QMouseEvent>
#include <QPainter>

KivoWidget::KivoWidget(QWidget* parent)
    : QWidget(parent)
{
    // At this size the body still measures 26 x 26, 50 less 12 on each side.
    setMinimumSize(50, 50);
}

void KivoWidget::drawShadow(QPainter& painter)
{
    KivoShadowPainter::draw(painter, size(), KivoShadowPainter::frameWidth());
}

void KivoWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawShadow(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter.drawRect(12, 12, width() - 24, height() - 24);
    // Ended first, so no painter is active on the widget during the base call.
    painter.end();
    QWidget::paintEvent(event);
}

void KivoWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void KivoWidget::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
}

void KivoWidget::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}
