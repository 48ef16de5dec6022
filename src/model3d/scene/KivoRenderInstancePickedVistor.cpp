/*
 * Walks the scene with a stack of model matrices and draws meshes only below the chosen instance.
 * The instance overload raises m_inside and hands over to the transform overload, which pushes the
 * matrix and traverses; the mesh overload then draws with the top of the stack.
 */
#include "KivoRenderInstancePickedVistor.h"

#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoRenderInfo.h"
#include "KivoTransform.h"

#include <QOpenGLShaderProgram>

KivoRenderInstancePickedVistor::KivoRenderInstancePickedVistor()
    : KivoNodeVistor(VisitChildren)
{
}

void KivoRenderInstancePickedVistor::popModelMatrix()
{
    if (!m_modelMatrixStack.isEmpty())
        m_modelMatrixStack.removeLast();
}

QMatrix4x4 KivoRenderInstancePickedVistor::getModelMatrix() const
{
    return m_modelMatrixStack.isEmpty() ? QMatrix4x4() : m_modelMatrixStack.last();
}

void KivoRenderInstancePickedVistor::apply(KivoTransform& node)
{
    // Starting from a copy of the parent's matrix makes nested transforms accumulate, while
    // siblings still find the parent's matrix on top.
    QMatrix4x4 matrix = getModelMatrix();
    node.computeLocalToWorldMatrix(matrix);
    m_modelMatrixStack.append(matrix);
    traverse(node);
    m_modelMatrixStack.removeLast();
}

void KivoRenderInstancePickedVistor::apply(KivoModelInstance& node)
{
    // Any other instance is left out with its whole subtree.
    if (!m_renderedInstance || &node != m_renderedInstance)
        return;
    m_inside = true;
    apply(static_cast<KivoTransform&>(node));
    m_inside = false;
}

void KivoRenderInstancePickedVistor::apply(KivoModelData& node)
{
    // A mesh met outside the chosen instance (one hung elsewhere in the scene) is not drawn.
    if (!m_program || !m_inside)
        return;
    // setUniformValue() acts on the bound program, so the caller binds it before the walk.
    m_program->setUniformValue("projection", m_projectionMatrix);
    m_program->setUniformValue("modelView", m_viewMatrix * getModelMatrix());
    KivoRenderInfo info;
    info.setProgram(m_program);
    node.draw(info);
}
