#pragma once
#include "KivoNodeVistor.h"

#include <QMatrix4x4>

// Accumulates the matrices of the transforms it is sent to, one node at a time (it never
// descends): mode 1 post-multiplies each transform's local-to-world matrix, any other mode its
// world-to-local matrix. Every other node leaves the matrix alone.
class TransfromVisitor : public KivoNodeVistor
{
public:
    TransfromVisitor(QMatrix4x4* matrix, int mode);

    using KivoNodeVistor::apply;
    void apply(KivoNode& node) override;
    void apply(KivoTransform& node) override;

private:
    QMatrix4x4* m_matrix = nullptr;
    int m_mode = 1;
};
