#pragma once
#include <QVector3D>

// A cylinder handed to the cylinder projector; the projector ignores the height.
struct KivoCylinder
{
    KivoCylinder() = default;
    KivoCylinder(const QVector3D& c, float r, float h) : center(c), radius(r), height(h) {}

    QVector3D center;
    float radius = 1.0f;
    float height = 1.0f;
};
