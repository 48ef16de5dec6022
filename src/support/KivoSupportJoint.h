#pragma once
#include "KivoSupportInstance.h"

// A joint ball between support parts; its centre is the node's position.
class KivoSupportJoint : public KivoSupportInstance
{
public:
    KivoSupportJoint();
    KivoSupportJoint(QVector3D center, float radius);

    void accept(KivoNodeVistor& visitor) override;

    float getRadius() const { return m_radius; }

private:
    float m_radius = 0.0f;
};
