#pragma once
#include "KivoNodeVistor.h"

#include <QColor>
#include <QMap>
#include <QMatrix4x4>
#include <QVector>

class QOpenGLShaderProgram;

// Draws every model mesh in a flat colour that names it, for reading back what lies under a
// point or inside a rectangle: the n-th mesh drawn gets id n and the colour (n & 0xFF,
// (n >> 8) & 0xFF, (n >> 16) & 0xFF). Ids mean something only to the visitor that drew them.
// The program is not owned; without one nothing is drawn and every query answers nothing.
// Built for one pick with the caller's OpenGL context current.
class KivoPickedRenderSceneVistor : public KivoNodeVistor
{
public:
    KivoPickedRenderSceneVistor();

    void setShaderProgram(QOpenGLShaderProgram* program) { m_program = program; }
    QOpenGLShaderProgram* getShaderProgram() const { return m_program; }
    void pushProjectionMatrix(const QMatrix4x4& matrix) { m_projectionMatrix = matrix; }
    void popProjectionMatrix() { m_projectionMatrix.setToIdentity(); }
    // The caller pushes the view's eye matrix first; transforms below extend it.
    void pushModelViewMatrix(const QMatrix4x4& matrix) { m_modelViewStack.append(matrix); }
    void popModelViewMatrix();
    // Identity when the stack is empty.
    QMatrix4x4 getModelViewMatrix() const;

    // Back to the constructed state, program included.
    void reset() override;

    using KivoNodeVistor::apply;
    void apply(KivoTransform& node) override;
    void apply(KivoModelInstance& node) override;
    void apply(KivoModelData& node) override;

    // Null for a colour whose id was never given out; alpha is ignored.
    KivoModelInstance* queryPickedInstance(const QColor& color) const;
    // One entry per colour that names an instance, in the colours' order (repeats stay).
    QVector<KivoModelInstance*> queryPickedInstances(const QVector<QColor>& colors) const;

    // The colour of an id and the id of a colour.
    static QColor idColor(unsigned int id);
    static unsigned int colorId(const QColor& color);

private:
    QOpenGLShaderProgram* m_program = nullptr;
    QVector<QMatrix4x4> m_modelViewStack;
    QMatrix4x4 m_projectionMatrix;
    KivoModelInstance* m_currentInstance = nullptr;
    QMap<unsigned int, KivoModelInstance*> m_idMap;
    unsigned int m_nextId = 0;
};
