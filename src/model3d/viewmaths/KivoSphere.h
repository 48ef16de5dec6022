#pragma once
#include <QVector3D>

// A sphere handed to the screen-to-3D projectors.
struct KivoSphere
{
    KivoSphere() = default;
    KivoSphere(const QVector3D& c, float r) : center(c), radius(r) {}

    QVector3D center;
    float radius = 1.0f;
};
