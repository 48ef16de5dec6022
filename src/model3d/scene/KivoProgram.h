#pragma once
#include "KivoStateAttribute.h"

#include <QOpenGLShaderProgram>
#include <QSharedPointer>

// The state attribute that selects the shader program to draw with.
class KivoProgram : public KivoStateAttribute
{
public:
    KivoProgram();

    QSharedPointer<KivoStateAttribute> cloneType() const override;
    Type getType() const override { return TypeProgram; }
    // Binds the program and makes it the render visitor's current program. An empty
    // attribute changes nothing: the program bound before stays bound and current.
    void apply(KivoState& state) const override;

    void setShaderProgram(const QSharedPointer<QOpenGLShaderProgram>& program) { m_shaderProgram = program; }
    QSharedPointer<QOpenGLShaderProgram> getShaderProgram() const { return m_shaderProgram; }

private:
    QSharedPointer<QOpenGLShaderProgram> m_shaderProgram;
};
