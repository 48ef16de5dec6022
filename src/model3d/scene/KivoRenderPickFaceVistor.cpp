/*
 * Draws the meshes below model instances for picking, with one model matrix instead of a stack.
 * The instance overload sets m_modelMatrix and traverses; the mesh overload combines it with the
 * caller's view matrix, so both matrices must be set before the walk.
 */
#include "KivoRenderPickFaceVistor.h"

#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoRenderInfo.h"

#include <QOpenGLShaderProgram>

KivoRenderPickFaceVistor::KivoRenderPickFaceVistor()
    : KivoNodeVistor(VisitChildren)
    , m_program(QSharedPointer<QOpenGLShaderProgram>::create())
{
    m_program->addShaderFromSourceFile(QOpenGLShader::Vertex, QStringLiteral(":/shader/vshaderPickFace.glsl"));
    m_program->addShaderFromSourceFile(QOpenGLShader::Fragment, QStringLiteral(":/shader/fshaderPickFace.glsl"));
    m_program->link();
    // The uniforms set in apply() go to the bound program, and apply() does not bind it again.
    m_program->bind();
}

void KivoRenderPickFaceVistor::apply(KivoModelInstance& node)
{
    // Without the reset, the previous instance's matrix would carry over into this one.
    m_modelMatrix.setToIdentity();
    node.computeLocalToWorldMatrix(m_modelMatrix);
    traverse(node);
}

void KivoRenderPickFaceVistor::apply(KivoModelData& node)
{
    m_program->setUniformValue("projection", m_projectionMatrix);
    m_program->setUniformValue("modelView", m_viewMatrix * m_modelMatrix);
    KivoRenderInfo info;
    info.setProgram(m_program.data());
    node.draw(info);
}
