#pragma once
// Keeps a dragged selection inside an allowed rectangle of the plate.
#include <QVector2D>

class KivoPlaneConstraint
{
public:
    void setConstraintArea(const QVector2D& max, const QVector2D& min);

    // Clamps offset so that the box moved by it stays inside the area. Does nothing when the
    // area is not valid or the box is not already inside it.
    void constrain(const QVector2D& boxMax, const QVector2D& boxMin, QVector2D& offset) const;

private:
    QVector2D areaMax;
    QVector2D areaMin;
};
