/*
 * Limits a drag offset axis by axis against a stored rectangle, which starts as a single point at
 * zero, so other boxes move freely until an area is set.
 */
#include "KivoPlaneConstraint.h"

void KivoPlaneConstraint::setConstraintArea(const QVector2D& max, const QVector2D& min)
{
    areaMax = max;
    areaMin = min;
}

void KivoPlaneConstraint::constrain(const QVector2D& boxMax, const QVector2D& boxMin,
                                    QVector2D& offset) const
{
    const bool areaValid = areaMax.x() >= areaMin.x() && areaMax.y() >= areaMin.y();
    const bool boxInside = boxMax.x() <= areaMax.x() && boxMax.y() <= areaMax.y()
        && boxMin.x() >= areaMin.x() && boxMin.y() >= areaMin.y();
    if (!areaValid || !boxInside)
        return;
    // Every test reads the offset as received, so the two sides do not see each other's clamp.
    const QVector2D o = offset;
    // As the box starts inside, at most one side per axis can overrun: area maximum 100, box
    // maximum 90 and offset 20 leave 10.
    if (boxMax.x() + o.x() > areaMax.x())
        offset.setX(areaMax.x() - boxMax.x());
    if (boxMax.y() + o.y() > areaMax.y())
        offset.setY(areaMax.y() - boxMax.y());
    if (boxMin.x() + o.x() < areaMin.x())
        offset.setX(areaMin.x() - boxMin.x());
    if (boxMin.y() + o.y() < areaMin.y())
        offset.setY(areaMin.y() - boxMin.y());
}
