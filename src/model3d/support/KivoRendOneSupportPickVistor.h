#pragma once
// Draws one given support part and nothing else, with the caller's program (which colours the
// mesh by its per-corner face colours), so that a read-back pixel names the face under the mouse.
// Sets "projection" and "modelView"; the program must have been set before the pass. GUI thread,
// the view's context current.
#include "KivoNodeVistor.h"

#include <QMatrix4x4>
#include <QVector>

class QOpenGLShaderProgram;

class KivoRendOneSupportPickVistor : public KivoNodeVistor
{
public:
    KivoRendOneSupportPickVistor();
    ~KivoRendOneSupportPickVistor() override;

    void setProjectionMatrix(const QMatrix4x4& matrix) { m_projection = matrix; }
    void setViewMatrix(const QMatrix4x4& matrix) { m_view = matrix; }
    void setRenderedSupportInstance(KivoSupportInstance* node) { m_renderedSupport = node; }
    void setProgram(QOpenGLShaderProgram* program) { m_program = program; }

    QMatrix4x4 getModelMatrix() const;
    void pushModelMatrix(const QMatrix4x4& matrix) { m_modelStack.append(matrix); }
    void popModelMatrix();

    using KivoNodeVistor::apply;
    void apply(KivoTransform& node) override;
    // Every support node but the rendered one is skipped with what lies below it.
    void apply(KivoSupportInstance& node) override;
    void apply(KivoSupportData& node) override;

private:
    QMatrix4x4 m_projection;
    QMatrix4x4 m_view;
    QVector<QMatrix4x4> m_modelStack;
    KivoSupportInstance* m_renderedSupport = nullptr;
    QOpenGLShaderProgram* m_program = nullptr;
};
