/*
 * Unites the instances' own bounds; since apply() does not call traverse(), the walk ends at each
 * instance. The box keeps growing over several visits until reset().
 */
#include "KivoComputeInstanceBoundVistor.h"

#include "KivoModelInstance.h"

KivoComputeInstanceBoundVistor::KivoComputeInstanceBoundVistor()
    : KivoNodeVistor(VisitChildren)
{
}

void KivoComputeInstanceBoundVistor::apply(KivoModelInstance& instance)
{
    m_boundingBox.expandBy(instance.getBoundingBox());
}

void KivoComputeInstanceBoundVistor::reset()
{
    m_boundingBox.init();
}
