/*
 * Stores both ends before calling calcMatrix, so that the transform is worked out from the new
 * points, and does not traverse further.
 */
#include "KivoBodyPositionChangedVistor.h"

#include "KivoSupportBody.h"

KivoBodyPositionChangedVistor::KivoBodyPositionChangedVistor(float radius, QVector3D start, QVector3D end)
    : KivoNodeVistor(VisitChildren)
    , m_radius(radius)
    , m_start(start)
    , m_end(end)
{
}

void KivoBodyPositionChangedVistor::apply(KivoSupportBody& node)
{
    node.setStartPoint(m_start);
    node.setEndPoint(m_end);
    node.calcMatrix();
}
