/*
 * Walks down through a node's children and keeps the first mesh it meets.
 */
#include "KivoCollectSupportDataVisitor.h"

KivoCollectSupportDataVisitor::KivoCollectSupportDataVisitor()
    : KivoNodeVistor(VisitChildren)
{
}

void KivoCollectSupportDataVisitor::apply(KivoSupportData& data)
{
    // Later meshes are passed over until reset() clears the pointer.
    if (!m_supportData)
        m_supportData = &data;
}
