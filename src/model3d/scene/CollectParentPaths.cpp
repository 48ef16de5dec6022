/*
 * Climbs from node to parent and stores the visitor's path wherever the climb ends.
 */
#include "CollectParentPaths.h"

CollectParentPaths::CollectParentPaths(KivoNode* stopNode)
    : KivoNodeVistor(VisitParents), m_stopNode(stopNode)
{
}

void CollectParentPaths::apply(KivoNode& node)
{
    // The stop node ends the climb even when it has parents.
    if (node.getNumParents() > 0 && &node != m_stopNode)
        traverse(node);
    else
        m_nodePaths.append(getNodePath());
}
