#pragma once
#include "KivoNodeVistor.h"

// Walks from a node up to the roots (or to a stop node) and records each path met.
class CollectParentPaths : public KivoNodeVistor
{
public:
    explicit CollectParentPaths(KivoNode* stopNode = nullptr);

    using KivoNodeVistor::apply;
    void apply(KivoNode& node) override;

    const KivoNodePathList& getNodePaths() const { return m_nodePaths; }

private:
    KivoNode* m_stopNode;
    KivoNodePathList m_nodePaths;
};
