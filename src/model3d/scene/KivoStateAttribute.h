#pragma once
#include <QSharedPointer>

class KivoState;

// Base of the render-state attributes. (getType(), getMember()) is the attribute's key in a
// state set; the type numbers also fix the order in which the render visitor applies them.
class KivoStateAttribute
{
public:
    enum Type
    {
        TypeTexture2D = 0,
        TypePolygonMode = 1,
        TypePolygonOffset = 2,
        TypeCullFace = 7,
        TypeLineWidth = 12,
        TypeLineStipple = 13,
        TypeBlendFunc = 21,
        TypeStencil = 24,
        TypeDepth = 26,
        TypeClipPlane = 31,
        TypeProgram = 36,
        TypeHint = 38
    };

    KivoStateAttribute();
    virtual ~KivoStateAttribute();

    // A new attribute of the same class with default values, keeping the member number.
    virtual QSharedPointer<KivoStateAttribute> cloneType() const = 0;
    virtual Type getType() const = 0;
    virtual unsigned int getMember() const;
    // Issues the OpenGL calls; needs a current context.
    virtual void apply(KivoState& state) const = 0;
};
