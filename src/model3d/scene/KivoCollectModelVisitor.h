#pragma once
#include "KivoNodeVistor.h"

// Finds the mesh below the visited node; with several, the last one met wins.
class KivoCollectModelVisitor : public KivoNodeVistor
{
public:
    KivoCollectModelVisitor();

    using KivoNodeVistor::apply;
    void apply(KivoModelData& model) override;

    // Null when no mesh was met.
    KivoModelData* getModelData() const { return m_modelData; }

private:
    KivoModelData* m_modelData = nullptr;
};
