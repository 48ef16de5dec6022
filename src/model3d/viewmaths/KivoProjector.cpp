/*
 * Keeps the matrix and inverts it lazily: setting it only marks the inverse stale, and the next
 * unproject() does one inversion that later window points reuse.
 */
#include "KivoProjector.h"

void KivoProjector::setMVPWMatrix(const QMatrix4x4& matrix)
{
    mvpwMatrix = matrix;
    inverseDirty = true;
}

void KivoProjector::unproject(const QPoint& windowPoint, QVector3D& nearPoint, QVector3D& farPoint)
{
    if (inverseDirty) {
        inverseMVPWMatrix = mvpwMatrix.inverted();
        inverseDirty = false;
    }
    const float x = float(windowPoint.x());
    const float y = float(windowPoint.y());
    nearPoint = inverseMVPWMatrix.map(QVector3D(x, y, 0.0f));
    farPoint = inverseMVPWMatrix.map(QVector3D(x, y, 1.0f));
}
