#pragma once
#include "KivoNodeVistor.h"

#include <QMatrix4x4>
#include <QVector>

class QOpenGLShaderProgram;

// Draws the meshes of one chosen instance only, with the caller's program (in the view the one
// that paints each triangle in its per-vertex pick colour), so the pixel read back names the
// triangle under the cursor. Without a chosen instance nothing is drawn. The program is not owned.
class KivoRenderInstancePickedVistor : public KivoNodeVistor
{
public:
    KivoRenderInstancePickedVistor();

    void setProjectionMatrix(const QMatrix4x4& matrix) { m_projectionMatrix = matrix; }
    void setViewMatrix(const QMatrix4x4& matrix) { m_viewMatrix = matrix; }
    void setRenderedInstance(KivoModelInstance* instance) { m_renderedInstance = instance; }
    void setProgram(QOpenGLShaderProgram* program) { m_program = program; }
    void pushModelMatrix(const QMatrix4x4& matrix) { m_modelMatrixStack.append(matrix); }
    void popModelMatrix();
    QMatrix4x4 getModelMatrix() const;

    using KivoNodeVistor::apply;
    void apply(KivoTransform& node) override;
    void apply(KivoModelInstance& node) override;
    void apply(KivoModelData& node) override;

private:
    QMatrix4x4 m_projectionMatrix;
    QMatrix4x4 m_viewMatrix;
    QVector<QMatrix4x4> m_modelMatrixStack;
    QOpenGLShaderProgram* m_program = nullptr;
    KivoModelInstance* m_renderedInstance = nullptr;
    bool m_inside = false;
};
