/*
 * Stores the address of each mesh met, overwriting the previous one.
 */
#include "KivoCollectModelVisitor.h"

KivoCollectModelVisitor::KivoCollectModelVisitor()
    : KivoNodeVistor(VisitChildren)
{
}

void KivoCollectModelVisitor::apply(KivoModelData& model)
{
    m_modelData = &model;
}
