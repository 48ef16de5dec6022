/*
 * Stores both ends of the foot before calling calcMatrix, so that the transform is worked out from
 * the new points.
 */
#include "KivoFootPositionChangedVistor.h"

#include "KivoSupportFoot.h"

KivoFootPositionChangedVistor::KivoFootPositionChangedVistor(QVector3D start, QVector3D end)
    : KivoNodeVistor(VisitChildren)
    , m_start(start)
    , m_end(end)
{
}

void KivoFootPositionChangedVistor::apply(KivoSupportFoot& node)
{
    node.setStartPoint(m_start);
    node.setEndPoint(m_end);
    node.calcMatrix();
}
