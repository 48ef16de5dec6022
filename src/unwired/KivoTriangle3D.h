#pragma once
#include <QVector3D>

class KivoTriangle3D
{
public:
    KivoTriangle3D() = default;

    void UpdateNormalFromGeom();
    // True for a triangle shrunk to (nearly) a point away from the origin.
    bool IsBad() const;
    bool IsOverLap(KivoTriangle3D* other) const;

    QVector3D normal;
    QVector3D vertex[3];
};
