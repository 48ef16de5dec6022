#pragma once
// Base of the screen-to-3D projectors. A projector holds the view's model-view-projection-window
// matrix (plate coordinates to window coordinates: x right, y up from the bottom edge, depth 0
// at the near plane and 1 at the far plane) and turns a window point into the line from the near
// to the far plane under it.
#include <QMatrix4x4>
#include <QPoint>
#include <QVector3D>

class KivoProjector
{
public:
    KivoProjector() = default;
    virtual ~KivoProjector() = default;

    // Projects the window point onto the projector's shape. The meaning of the result and what
    // out holds on failure are given by each projector.
    virtual bool project(const QPoint& windowPoint, QVector3D& out) = 0;

    void setMVPWMatrix(const QMatrix4x4& matrix);
    const QMatrix4x4& getMVPWMatrix() const { return mvpwMatrix; }

protected:
    // The points under the window point at depth 0 and 1. A singular matrix unprojects through
    // the identity (Qt's inverse of a singular matrix), which gives a finite line.
    void unproject(const QPoint& windowPoint, QVector3D& nearPoint, QVector3D& farPoint);

    QMatrix4x4 mvpwMatrix;
    QMatrix4x4 inverseMVPWMatrix;
    bool inverseDirty = false;
};
