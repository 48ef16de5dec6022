#pragma once
#include "KivoNodeVistor.h"

#include <QColor>
#include <QMap>
#include <QMatrix4x4>
#include <QVector>

class QOpenGLShaderProgram;

// Draws every billboard (the move and scale handles) in its id colour, numbered in the order met
// (a hidden billboard takes an id too); the colour rule is KivoPickedRenderSceneVistor's. The
// program is not owned. Built for one pick with the caller's OpenGL context current.
class KivoPickBillboradVistor : public KivoNodeVistor
{
public:
    KivoPickBillboradVistor();

    void setProgram(QOpenGLShaderProgram* program) { m_program = program; }
    QOpenGLShaderProgram* getProgram() const { return m_program; }
    void setProjectionMatrix(const QMatrix4x4& matrix) { m_projectionMatrix = matrix; }
    void setViewMatrix(const QMatrix4x4& matrix) { m_viewMatrix = matrix; }
    void pushModelMatrix(const QMatrix4x4& matrix) { m_modelMatrixStack.append(matrix); }
    void popModelMatrix();
    QMatrix4x4 getModelMatrix() const;
    QMatrix4x4 getModelViewMatrix() const { return m_viewMatrix * getModelMatrix(); }

    using KivoNodeVistor::apply;
    void apply(KivoTransform& node) override;
    void apply(KivoBillBoard& node) override;

    // Null for a colour whose id was never given out.
    KivoBillBoard* queryPickedBillboard(const QColor& color) const;

private:
    QOpenGLShaderProgram* m_program = nullptr;
    QMatrix4x4 m_projectionMatrix;
    QMatrix4x4 m_viewMatrix;
    QVector<QMatrix4x4> m_modelMatrixStack;
    QMap<unsigned int, KivoBillBoard*> m_idMap;
    unsigned int m_nextId = 0;
};
