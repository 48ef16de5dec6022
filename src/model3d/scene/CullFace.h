/*
 * Declares the state attribute that holds the face choice for culling and sends it to OpenGL when
 * applied.
 */
#pragma once
#include "KivoStateAttribute.h"

#include <qopengl.h>

// Which faces GL_CULL_FACE drops.
class CullFace : public KivoStateAttribute
{
public:
    // The values are the GL constants themselves, so apply() can pass the mode on untranslated.
    enum Mode
    {
        FRONT = GL_FRONT,
        BACK = GL_BACK,
        FRONT_AND_BACK = GL_FRONT_AND_BACK
    };

    explicit CullFace(Mode mode = BACK);

    QSharedPointer<KivoStateAttribute> cloneType() const override;
    Type getType() const override { return TypeCullFace; }
    void apply(KivoState& state) const override;

    void setMode(Mode mode) { m_mode = mode; }
    Mode getMode() const { return m_mode; }

private:
    Mode m_mode;
};
