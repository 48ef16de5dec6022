#pragma once
#include "KivoStateAttribute.h"

#include <qopengl.h>

// An implementation hint (glHint). The target is the member, so hints for different targets
// coexist in one state set.
class Hint : public KivoStateAttribute
{
public:
    Hint();
    Hint(unsigned int target, unsigned int mode);

    // The same target with GL_DONT_CARE.
    QSharedPointer<KivoStateAttribute> cloneType() const override;
    Type getType() const override { return TypeHint; }
    unsigned int getMember() const override { return m_target; }
    // Nothing is sent while the target or the mode is 0.
    void apply(KivoState& state) const override;

    void setTarget(unsigned int target) { m_target = target; }
    unsigned int getTarget() const { return m_target; }
    void setMode(unsigned int mode) { m_mode = mode; }
    unsigned int getMode() const { return m_mode; }

private:
    unsigned int m_target = 0;
    unsigned int m_mode = GL_DONT_CARE;
};
