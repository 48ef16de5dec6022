/*
 * Emits its layer signals on press and release before handing the event to QSlider, so directly
 * connected slots run before the slider reacts.
 */
#include "KivoSlider.h"

#include <QMouseEvent>

#include <cmath>

KivoSlider::KivoSlider(QWidget* parent)
    : QSlider(parent)
{
}

void KivoSlider::mousePressEvent(QMouseEvent* event)
{
    emit showLayerInfo(int(std::floor(event->localPos().x() + 0.5)));
    QSlider::mousePressEvent(event);
}

void KivoSlider::mouseReleaseEvent(QMouseEvent* event)
{
    emit hideLayerInfo();
    QSlider::mouseReleaseEvent(event);
}

void KivoSlider::mouseMoveEvent(QMouseEvent* event)
{
    QSlider::mouseMoveEvent(event);
}
