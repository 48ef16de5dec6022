#pragma once
#include "KivoSupportInstance.h"

// A support's head cone from its start (the node's position) to its end. The end is kept
// relative to the node, so moving or turning the node carries the whole cone.
class KivoSupportHead : public KivoSupportInstance
{
public:
    KivoSupportHead();
    KivoSupportHead(QVector3D start, QVector3D end, float startRadius, float endRadius);

    void accept(KivoNodeVistor& visitor) override;

    QVector3D getStartCenter() const { return getPosition(); }
    QVector3D getEndCenter() const { return getPosition() + getAttitude().rotatedVector(m_axis); }
    float getStartRadius() const { return m_startRadius; }
    float getEndRadius() const { return m_endRadius; }

private:
    QVector3D m_axis;
    float m_startRadius = 0.0f;
    float m_endRadius = 0.0f;
};
