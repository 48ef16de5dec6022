#pragma once
#include "KivoStateAttribute.h"

// Width of rasterised lines, in pixels; widths above 1 need a compatibility-profile context.
class LineWidth : public KivoStateAttribute
{
public:
    explicit LineWidth(float width = 1.0f);

    QSharedPointer<KivoStateAttribute> cloneType() const override;
    Type getType() const override { return TypeLineWidth; }
    void apply(KivoState& state) const override;

    void setWidth(float width) { m_width = width; }
    float getWidth() const { return m_width; }

private:
    float m_width;
};
