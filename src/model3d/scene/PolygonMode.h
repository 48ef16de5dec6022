#pragma once
#include "KivoStateAttribute.h"

#include <qopengl.h>

// How front and back faces are rasterised (filled, as lines or as points).
class PolygonMode : public KivoStateAttribute
{
public:
    enum Face
    {
        FRONT_AND_BACK = 0,
        FRONT = 1,
        BACK = 2
    };
    enum Mode
    {
        POINT = GL_POINT,
        LINE = GL_LINE,
        FILL = GL_FILL
    };

    PolygonMode();
    PolygonMode(Face face, Mode mode);

    QSharedPointer<KivoStateAttribute> cloneType() const override;
    Type getType() const override { return TypePolygonMode; }
    void apply(KivoState& state) const override;

    // A face value outside Face changes nothing.
    void setMode(Face face, Mode mode);
    // The back mode for BACK, the front mode for any other face.
    Mode getMode(Face face) const;

private:
    Mode m_frontMode = FILL;
    Mode m_backMode = FILL;
};
