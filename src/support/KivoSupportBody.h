#pragma once
#include "KivoSupportInstance.h"
#include "KivoSupportParam.h"

// A support's body column (also connections and little supports), from its start (the node's position) to its end, kept relative to the node so that
// moving or turning the node carries it.
class KivoSupportBody : public KivoSupportInstance
{
public:
    KivoSupportBody();
    KivoSupportBody(KivoSupportParam::SupportShape shape, QVector3D start, QVector3D end, float radius);

    void accept(KivoNodeVistor& visitor) override;

    KivoSupportParam::SupportShape shape() const { return m_shape; }
    QVector3D startPoint() const { return getPosition(); }
    QVector3D endPoint() const { return getPosition() + getAttitude().rotatedVector(m_axis); }
    float radius() const { return m_radius; }

private:
    KivoSupportParam::SupportShape m_shape = KivoSupportParam::SUPPORT_SHAPE_PLUS;
    QVector3D m_axis;
    float m_radius = 0.0f;
};
