/*
 * Draws track balls for picking with the model matrix gathered on the way down. The program and
 * both camera matrices must be set before the walk, since each track ball uploads them when it is
 * reached.
 */
#include "KivoPickTrackBallVistor.h"

#include "KivoTrackBall.h"
#include "KivoTransform.h"

#include <QOpenGLShaderProgram>

KivoPickTrackBallVistor::KivoPickTrackBallVistor()
    : KivoNodeVistor(VisitChildren)
{
}

void KivoPickTrackBallVistor::popModelMatrix()
{
    if (!m_modelMatrixStack.isEmpty())
        m_modelMatrixStack.removeLast();
}

QMatrix4x4 KivoPickTrackBallVistor::getModelMatrix() const
{
    return m_modelMatrixStack.isEmpty() ? QMatrix4x4() : m_modelMatrixStack.last();
}

void KivoPickTrackBallVistor::apply(KivoTransform& node)
{
    QMatrix4x4 matrix = getModelMatrix();
    node.computeLocalToWorldMatrix(matrix);
    m_modelMatrixStack.append(matrix);
    traverse(node);
    // Balances the append above, so a sibling transform starts from the parent's matrix and not
    // from this node's.
    m_modelMatrixStack.removeLast();
}

void KivoPickTrackBallVistor::apply(KivoTrackBall& node)
{
    if (!m_program)
        return;
    m_program->setUniformValue("projection", m_projectionMatrix);
    m_program->setUniformValue("modelView", m_viewMatrix * getModelMatrix());
    node.drawForPicked(m_program);
}
