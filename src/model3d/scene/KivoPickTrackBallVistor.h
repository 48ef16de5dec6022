#pragma once
#include "KivoNodeVistor.h"

#include <QMatrix4x4>
#include <QVector>

class QOpenGLShaderProgram;

// Draws the rotation gizmo's pick picture (black sphere, rings pure red, green and blue); the
// caller maps the colour read back to the ring. The program is not owned.
class KivoPickTrackBallVistor : public KivoNodeVistor
{
public:
    KivoPickTrackBallVistor();

    void setProgram(QOpenGLShaderProgram* program) { m_program = program; }
    QOpenGLShaderProgram* getProgram() const { return m_program; }
    void setProjectionMatrix(const QMatrix4x4& matrix) { m_projectionMatrix = matrix; }
    void setViewMatrix(const QMatrix4x4& matrix) { m_viewMatrix = matrix; }
    void pushModelMatrix(const QMatrix4x4& matrix) { m_modelMatrixStack.append(matrix); }
    void popModelMatrix();
    QMatrix4x4 getModelMatrix() const;

    using KivoNodeVistor::apply;
    void apply(KivoTransform& node) override;
    void apply(KivoTrackBall& node) override;

private:
    QOpenGLShaderProgram* m_program = nullptr;
    QMatrix4x4 m_projectionMatrix;
    QMatrix4x4 m_viewMatrix;
    QVector<QMatrix4x4> m_modelMatrixStack;
};
