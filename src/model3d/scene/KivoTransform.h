#pragma once
#include "KivoGroup.h"

// A group with a local matrix. The plain transform's local matrix is the identity.
class KivoTransform : public KivoGroup
{
public:
    KivoTransform();
    KivoTransform(const KivoTransform& other);

    void accept(KivoNodeVistor& visitor) override;
    // The children's bound under matrix x local matrix.
    KivoBoundingBoxf computeBoundingBox(const QMatrix4x4& matrix) const override;

    // Post-multiplies the matrix by the local matrix.
    virtual void computeLocalToWorldMatrix(QMatrix4x4& matrix) const;
    // Sets the matrix to the inverse local matrix.
    virtual void computeWorldToLocalMatrix(QMatrix4x4& matrix) const;
};
