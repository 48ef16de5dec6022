/*
 * Stores an image and rescales it at each paint, so it follows the widget's height.
 */
#include "KivoImageView.h"

#include <QPainter>

KivoImageView::KivoImageView(QWidget* parent)
    : QWidget(parent)
{
}

void KivoImageView::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void KivoImageView::paintEvent(QPaintEvent* event)
{
    if (!m_image.isNull()) {
        const QImage scaled = m_image.scaledToHeight(height(), Qt::FastTransformation);
        QPainter painter(this);
        // An image wider than the widget gets a negative x and loses both sides equally.
        painter.drawImage(QPoint(width() / 2 - scaled.width() / 2, 0), scaled);
    }
    QWidget::paintEvent(event);
}
