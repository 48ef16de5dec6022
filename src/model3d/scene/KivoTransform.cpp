/*
 * Places a local matrix between a group's children and the matrix handed down to it; here it is
 * the identity.
 */
#include "KivoTransform.h"

#include "KivoNodeVistor.h"

KivoTransform::KivoTransform() = default;

KivoTransform::KivoTransform(const KivoTransform& other) = default;

void KivoTransform::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}

KivoBoundingBoxf KivoTransform::computeBoundingBox(const QMatrix4x4& matrix) const
{
    QMatrix4x4 local;
    computeLocalToWorldMatrix(local);
    // The local matrix is on the right, so a child's point goes through it first.
    return KivoGroup::computeBoundingBox(matrix * local);
}

void KivoTransform::computeLocalToWorldMatrix(QMatrix4x4&) const
{
}

void KivoTransform::computeWorldToLocalMatrix(QMatrix4x4&) const
{
}
