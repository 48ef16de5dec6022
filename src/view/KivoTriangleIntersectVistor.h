#pragma once
// Turns a colour-id pick into the exact point and surface normal under the cursor. The caller
// draws one instance with each triangle in its id colour, reads the pixel under the cursor and
// hands that colour, the mouse position and the view's MVPW matrix to this visitor, then sends
// it through the instance: the visitor meets the named triangle's plane with the line under
// the cursor.
#include "KivoNodeVistor.h"

#include <QColor>
#include <QMatrix4x4>
#include <QPoint>
#include <QVector3D>

class KivoTriangleIntersectVistor : public KivoNodeVistor
{
public:
    KivoTriangleIntersectVistor();

    void setTriangleColor(const QColor& color) { triangleColor = color; }
    QColor getTriangleColor() const { return triangleColor; }
    // Only the inverse is kept: the visitor unprojects and never projects.
    void setMVPWMatrix(const QMatrix4x4& matrix);
    // Window point, y counted from the bottom edge of the view.
    void setMousePos(const QPoint& pos) { mousePos = pos; }

    // Both keep their previous values when the colour is unset or names no triangle of the
    // visited mesh (the clear colour, for one). The intersection alone keeps its value when the
    // line runs along the triangle's plane.
    QVector3D getIntersection() const { return intersection; }
    // The named triangle's first corner normal in world space, not normalised.
    QVector3D getNormal() const { return normal; }
    // Whether the colour named a triangle of a visited mesh.
    bool hasTriangle() const { return found; }

    using KivoNodeVistor::apply;
    void apply(KivoModelInstance& node) override;
    void apply(KivoSupportInstance& node) override;
    void apply(KivoModelData& node) override;
    void apply(KivoSupportData& node) override;

private:
    // The model mesh and the support mesh store triangles alike: corners index[3t..3t+2], one
    // normal per corner.
    void intersectTriangle(const QVector<QVector3D>* vertices, const QVector<QVector3D>* normals,
                           const QVector<unsigned int>* indices);

    QColor triangleColor;
    QMatrix4x4 localToWorld;
    QMatrix4x4 inverseMVPWMatrix;
    QVector3D intersection;
    QVector3D normal;
    bool found = false;
    QPoint mousePos{-1, -1};
};
