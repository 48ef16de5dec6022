#pragma once
#include "KivoStateAttribute.h"

// Dash pattern of lines while GL_LINE_STIPPLE is on: each bit of the pattern covers factor pixels.
class LineStipple : public KivoStateAttribute
{
public:
    LineStipple();
    LineStipple(int factor, unsigned short pattern);

    QSharedPointer<KivoStateAttribute> cloneType() const override;
    Type getType() const override { return TypeLineStipple; }
    void apply(KivoState& state) const override;

    void setFactor(int factor) { m_factor = factor; }
    int getFactor() const { return m_factor; }
    void setPattern(unsigned short pattern) { m_pattern = pattern; }
    unsigned short getPattern() const { return m_pattern; }

private:
    int m_factor = 1;
    unsigned short m_pattern = 0xFFFF;
};
