/*
 * Changes the caller's matrix in place, so that matrix must outlive the visitor; with a null
 * matrix a visit does nothing.
 */
#include "TransfromVisitor.h"

#include "KivoTransform.h"

TransfromVisitor::TransfromVisitor(QMatrix4x4* matrix, int mode)
    : KivoNodeVistor(VisitNodeOnly)
    , m_matrix(matrix)
    , m_mode(mode)
{
}

void TransfromVisitor::apply(KivoNode&)
{
}

void TransfromVisitor::apply(KivoTransform& node)
{
    if (!m_matrix)
        return;
    if (m_mode == 1)
        node.computeLocalToWorldMatrix(*m_matrix);
    else
        node.computeWorldToLocalMatrix(*m_matrix);
}
