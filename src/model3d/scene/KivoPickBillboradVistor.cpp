/*
 * Draws billboards in id colours and maps a colour read back to its node. The caller sets the
 * program and matrices, runs the walk and only then calls queryPickedBillboard(). Transforms on
 * the way extend a matrix stack, whose top is combined with the view matrix at each billboard.
 */
#include "KivoPickBillboradVistor.h"

#include "KivoBillBoard.h"
#include "KivoPickedRenderSceneVistor.h"
#include "KivoTransform.h"

#include <QOpenGLShaderProgram>
#include <QVector4D>

KivoPickBillboradVistor::KivoPickBillboradVistor()
    : KivoNodeVistor(VisitChildren)
{
}

void KivoPickBillboradVistor::popModelMatrix()
{
    if (!m_modelMatrixStack.isEmpty())
        m_modelMatrixStack.removeLast();
}

QMatrix4x4 KivoPickBillboradVistor::getModelMatrix() const
{
    return m_modelMatrixStack.isEmpty() ? QMatrix4x4() : m_modelMatrixStack.last();
}

void KivoPickBillboradVistor::apply(KivoTransform& node)
{
    QMatrix4x4 matrix = getModelMatrix();
    node.computeLocalToWorldMatrix(matrix);
    // Pushed for this subtree alone; the removal after traverse() gives siblings the parent's
    // matrix again.
    m_modelMatrixStack.append(matrix);
    traverse(node);
    m_modelMatrixStack.removeLast();
}

void KivoPickBillboradVistor::apply(KivoBillBoard& node)
{
    if (!m_program)
        return;
    QMatrix4x4 modelView = getModelViewMatrix();
    node.computeMatrix(modelView);
    const QColor color = KivoPickedRenderSceneVistor::idColor(m_nextId);
    // The map holds plain pointers, so the billboards must still exist when the query result is
    // used.
    m_idMap.insert(m_nextId, &node);
    ++m_nextId;
    m_program->setUniformValue("color",
                               QVector4D(float(color.redF()), float(color.greenF()), float(color.blueF()), 1.0f));
    m_program->setUniformValue("projection", m_projectionMatrix);
    m_program->setUniformValue("modelView", modelView);
    node.drawForPicked(*m_program);
}

KivoBillBoard* KivoPickBillboradVistor::queryPickedBillboard(const QColor& color) const
{
    return m_idMap.value(KivoPickedRenderSceneVistor::colorId(color), nullptr);
}
