#pragma once
// Moves a joint ball to a new centre.
#include "KivoNodeVistor.h"

#include <QVector3D>

class KivoJointPositionChangedVistor : public KivoNodeVistor
{
public:
    explicit KivoJointPositionChangedVistor(QVector3D center);
    using KivoNodeVistor::apply;
    void apply(KivoSupportJoint& node) override;

private:
    QVector3D m_center;
};
