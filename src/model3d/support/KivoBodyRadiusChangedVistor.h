#pragma once
// Gives a body or a foot a new radius and recomputes its transform. The two points are carried
// for the caller's convenience and not applied.
#include "KivoNodeVistor.h"

#include <QVector3D>

class KivoBodyRadiusChangedVistor : public KivoNodeVistor
{
public:
    KivoBodyRadiusChangedVistor(float radius, QVector3D start, QVector3D end);
    using KivoNodeVistor::apply;
    void apply(KivoSupportBody& node) override;
    void apply(KivoSupportFoot& node) override;

private:
    float m_radius;
    QVector3D m_start;
    QVector3D m_end;
};
