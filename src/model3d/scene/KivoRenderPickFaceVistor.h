#pragma once
#include "KivoNodeVistor.h"

#include <QMatrix4x4>
#include <QSharedPointer>

class QOpenGLShaderProgram;

// Draws every model mesh with its per-vertex pick colours through a program of its own (built,
// linked and bound by the constructor, which needs a current OpenGL context). Each instance's own
// matrix is used without its parents'.
class KivoRenderPickFaceVistor : public KivoNodeVistor
{
public:
    KivoRenderPickFaceVistor();

    void setProjectionMatrix(const QMatrix4x4& matrix) { m_projectionMatrix = matrix; }
    void setViewMatrix(const QMatrix4x4& matrix) { m_viewMatrix = matrix; }
    QSharedPointer<QOpenGLShaderProgram> getProgram() const { return m_program; }

    using KivoNodeVistor::apply;
    void apply(KivoModelInstance& node) override;
    void apply(KivoModelData& node) override;

private:
    QMatrix4x4 m_projectionMatrix;
    QMatrix4x4 m_viewMatrix;
    QMatrix4x4 m_modelMatrix;
    QSharedPointer<QOpenGLShaderProgram> m_program;
};
