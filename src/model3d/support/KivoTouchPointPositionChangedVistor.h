#pragma once
// Moves a touch-point ball to a new centre. Accept it on the one node concerned, never a group.
#include "KivoNodeVistor.h"

#include <QVector3D>

class KivoTouchPointPositionChangedVistor : public KivoNodeVistor
{
public:
    explicit KivoTouchPointPositionChangedVistor(QVector3D center);
    using KivoNodeVistor::apply;
    void apply(KivoTouchSupportInstance& node) override;

private:
    QVector3D m_center;
};
