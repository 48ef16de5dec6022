#pragma once
#include "KivoStateAttribute.h"

// Depth offset of filled (or line) polygons, so coplanar passes do not fight in the depth buffer.
class PolygonOffset : public KivoStateAttribute
{
public:
    PolygonOffset();
    PolygonOffset(float factor, float units);

    QSharedPointer<KivoStateAttribute> cloneType() const override;
    Type getType() const override { return TypePolygonOffset; }
    // Issued through the render visitor's functions; nothing without a render visitor.
    void apply(KivoState& state) const override;

    void setFactor(float factor) { m_factor = factor; }
    float getFactor() const { return m_factor; }
    void setUnits(float units) { m_units = units; }
    float getUnits() const { return m_units; }

private:
    float m_factor = 0.0f;
    float m_units = 0.0f;
};
