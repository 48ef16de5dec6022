/*
 * Makes a support base node from foot points and sizes, then moves it to its place.
 */
#include "KivoGeneralSupportFactory1.h"

#include "KivoSupportBase.h"

QSharedPointer<KivoSupportBase> KivoGeneralSupportFactory1::createSupportBaseInstance(
    QVector<QVector3D> points, QVector3D position, KivoSupportParam::BaseStyle style, float thickness, float radius)
{
    QSharedPointer<KivoSupportBase> base = QSharedPointer<KivoSupportBase>::create(points, style, thickness, radius);
    // The constructor takes no position, so it is set on the finished node.
    base->setPosition(position);
    return base;
}
