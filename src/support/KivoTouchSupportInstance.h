#pragma once
#include "KivoSupportInstance.h"

// A support's touch-point ball on the model; its centre is the node's position.
class KivoTouchSupportInstance : public KivoSupportInstance
{
public:
    KivoTouchSupportInstance();
    KivoTouchSupportInstance(QVector3D center, float radius);

    void accept(KivoNodeVistor& visitor) override;

    QVector3D getCenter() const { return getPosition(); }
    float getRadius() const { return m_radius; }

private:
    float m_radius = 0.0f;
};
