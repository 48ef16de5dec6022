#pragma once
// Moves a foot's two end points and recomputes its transform.
#include "KivoNodeVistor.h"

#include <QVector3D>

class KivoFootPositionChangedVistor : public KivoNodeVistor
{
public:
    KivoFootPositionChangedVistor(QVector3D start, QVector3D end);
    using KivoNodeVistor::apply;
    void apply(KivoSupportFoot& node) override;

private:
    QVector3D m_start;
    QVector3D m_end;
};
