/*
 * Sets the radius before calling calcMatrix, so that the transform is worked out from the new
 * value; bodies and feet get the same treatment.
 */
#include "KivoBodyRadiusChangedVistor.h"

#include "KivoSupportBody.h"
#include "KivoSupportFoot.h"

KivoBodyRadiusChangedVistor::KivoBodyRadiusChangedVistor(float radius, QVector3D start, QVector3D end)
    : KivoNodeVistor(VisitChildren)
    , m_radius(radius)
    , m_start(start)
    , m_end(end)
{
}

void KivoBodyRadiusChangedVistor::apply(KivoSupportBody& node)
{
    node.setRadius(m_radius);
    node.calcMatrix();
}

void KivoBodyRadiusChangedVistor::apply(KivoSupportFoot& node)
{
    node.setRadius(m_radius);
    node.calcMatrix();
}
