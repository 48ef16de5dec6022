/*
 * Draws a single support by cutting every other support out of the traversal. Transforms and the
 * chosen support push their accumulated model matrix around the visit of their children, and each
 * mesh reached is drawn with the matrix on top. Projection, view, chosen node and program must all
 * be set before the pass.
 */
#include "KivoRendOneSupportPickVistor.h"

#include "KivoRenderInfo.h"
#include "KivoSupportData.h"
#include "KivoSupportInstance.h"
#include "KivoTransform.h"

#include <QOpenGLShaderProgram>

KivoRendOneSupportPickVistor::KivoRendOneSupportPickVistor()
    : KivoNodeVistor(VisitChildren)
{
}

KivoRendOneSupportPickVistor::~KivoRendOneSupportPickVistor() = default;

QMatrix4x4 KivoRendOneSupportPickVistor::getModelMatrix() const
{
    return m_modelStack.isEmpty() ? QMatrix4x4() : m_modelStack.last();
}

void KivoRendOneSupportPickVistor::popModelMatrix()
{
    if (!m_modelStack.isEmpty())
        m_modelStack.removeLast();
}

void KivoRendOneSupportPickVistor::apply(KivoTransform& node)
{
    QMatrix4x4 matrix = getModelMatrix();
    node.computeLocalToWorldMatrix(matrix);
    pushModelMatrix(matrix);
    traverse(node);
    popModelMatrix();
}

void KivoRendOneSupportPickVistor::apply(KivoSupportInstance& node)
{
    // With no support chosen the pointer is null, no node matches, and everything below supports
    // is left out.
    if (&node != m_renderedSupport)
        return;
    QMatrix4x4 matrix = getModelMatrix();
    node.computeLocalToWorldMatrix(matrix);
    pushModelMatrix(matrix);
    traverse(node);
    popModelMatrix();
}

void KivoRendOneSupportPickVistor::apply(KivoSupportData& node)
{
    // Without a program there is nothing to draw with.
    if (!m_program)
        return;
    m_program->setUniformValue("projection", m_projection);
    // The stack holds model matrices only, so the view is multiplied in from the left for each
    // mesh.
    m_program->setUniformValue("modelView", m_view * getModelMatrix());
    KivoRenderInfo info;
    info.setProgram(m_program);
    node.draw(info);
}
