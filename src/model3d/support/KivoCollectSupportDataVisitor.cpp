/*
 * Keeps a plain pointer to the visited mesh, without owning it.
 */
#include "KivoCollectSupportDataVisitor.h"

KivoCollectSupportDataVisitor::KivoCollectSupportDataVisitor()
    : KivoNodeVistor(VisitChildren)
{
}

void KivoCollectSupportDataVisitor::apply(KivoSupportData& data)
{
    m_supportData = &data;
}
