#pragma once
// Draws every pickable support part of the support container in its own flat colour, so that a
// read-back colour names the part under the mouse. Mesh n (numbered from 0 in traversal order)
// gets red = n mod 256, green = (n / 256) mod 256, blue = (n / 65536) mod 256; alpha is ignored
// when decoding. Bases are never drawn; while supports are shown see-through (transparency under
// 0.999) only touch balls are, unless ignore alpha is set. Hidden nodes draw nothing.
//
// GUI thread, the view's context current, a program with the uniforms "modelView", "projection"
// and "color" set with setPProgram (without one nothing is drawn or numbered). The id table is
// valid for the frame drawn in the same pass.
#include "KivoNodeVistor.h"

#include <QColor>
#include <QMap>
#include <QMatrix4x4>
#include <QVector>

class QOpenGLShaderProgram;

class KivoPickSupportsVistor : public KivoNodeVistor
{
public:
    KivoPickSupportsVistor();
    ~KivoPickSupportsVistor() override;

    void setPProgram(QOpenGLShaderProgram* program) { m_program = program; }
    QOpenGLShaderProgram* pProgram() const { return m_program; }
    void setIgnoreAlpha(bool ignore) { m_ignoreAlpha = ignore; }
    void setTransparency(float transparency) { m_transparency = transparency; }

    void pushModelViewMatrix(const QMatrix4x4& matrix) { m_modelViewStack.append(matrix); }
    void popModelViewMatrix();
    QMatrix4x4 getModelViewMatrix() const;
    // There is one projection: push replaces it, pop sets it back to the identity.
    void pushProjectionMatrix(const QMatrix4x4& matrix) { m_projection = matrix; }
    void popProjectionMatrix() { m_projection.setToIdentity(); }
    QMatrix4x4 getProjectionMatrix() const { return m_projection; }

    // Program, matrix stack and id table emptied, numbering from 0; projection, transparency and
    // ignore alpha stay.
    void reset() override;

    using KivoNodeVistor::apply;
    void apply(KivoTransform& node) override;
    void apply(KivoSupportInstance& node) override;
    void apply(KivoSupportData& node) override;

    // The node drawn in that colour, or null when the number was not issued in this pass.
    KivoSupportInstance* queryPickedSupport(const QColor& color) const;
    // The node of each colour, in the order given; unknown colours are skipped, repeated ones
    // repeat their node.
    QVector<KivoSupportInstance*> queryPickedSupports(const QVector<QColor>& colors) const;

    // The colour number n is drawn with.
    static QColor colorOf(int number);
    static int numberOf(const QColor& color);

private:
    QOpenGLShaderProgram* m_program = nullptr;
    QVector<QMatrix4x4> m_modelViewStack;
    QMatrix4x4 m_projection;
    QMap<int, KivoSupportInstance*> m_idTable;
    KivoSupportInstance* m_currentSupport = nullptr;
    qint32 m_nextId = 0;
    float m_transparency = 1.0f;
    bool m_ignoreAlpha = false;
};
