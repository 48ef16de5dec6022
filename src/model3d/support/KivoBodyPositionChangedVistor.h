#pragma once
// Moves a body's two end points and recomputes its transform. The radius is carried, not
// applied; feet and balls ignore this visitor.
#include "KivoNodeVistor.h"

#include <QVector3D>

class KivoBodyPositionChangedVistor : public KivoNodeVistor
{
public:
    KivoBodyPositionChangedVistor(float radius, QVector3D start, QVector3D end);
    using KivoNodeVistor::apply;
    void apply(KivoSupportBody& node) override;

private:
    float m_radius;
    QVector3D m_start;
    QVector3D m_end;
};
