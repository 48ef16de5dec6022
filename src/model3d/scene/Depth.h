/*
 * Declares one state attribute for three depth settings that OpenGL keeps apart. The setters only
 * store values, and apply() sends them all.
 */
#pragma once
#include "KivoStateAttribute.h"

#include <qopengl.h>

// Depth comparison, depth-buffer writes and the depth range.
class Depth : public KivoStateAttribute
{
public:
    // The values are the GL constants, so apply() passes the function straight to glDepthFunc().
    enum Function
    {
        NEVER = GL_NEVER,
        LESS = GL_LESS,
        EQUAL = GL_EQUAL,
        LEQUAL = GL_LEQUAL,
        GREATER = GL_GREATER,
        NOTEQUAL = GL_NOTEQUAL,
        GEQUAL = GL_GEQUAL,
        ALWAYS = GL_ALWAYS
    };

    // The defaults equal OpenGL's own initial depth state: LESS, range 0 to 1, writes on.
    explicit Depth(Function function = LESS, double zNear = 0.0, double zFar = 1.0, bool writeMask = true);

    QSharedPointer<KivoStateAttribute> cloneType() const override;
    Type getType() const override { return TypeDepth; }
    void apply(KivoState& state) const override;

    void setFunction(Function function) { m_function = function; }
    Function getFunction() const { return m_function; }
    void setRange(double zNear, double zFar);
    double getZNear() const { return m_zNear; }
    double getZFar() const { return m_zFar; }
    void setWriteMask(bool writeMask) { m_writeMask = writeMask; }
    bool getWriteMask() const { return m_writeMask; }

private:
    Function m_function;
    double m_zNear;
    double m_zFar;
    bool m_writeMask;
};
