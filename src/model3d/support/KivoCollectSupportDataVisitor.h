#pragma once
#include "KivoNodeVistor.h"

// Sent through a support part node: fetches its mesh (each part node has exactly one). A hidden
// node does not pass the visitor on, so it yields null.
class KivoCollectSupportDataVisitor : public KivoNodeVistor
{
public:
    KivoCollectSupportDataVisitor();

    using KivoNodeVistor::apply;
    void apply(KivoSupportData& data) override;

    // The last mesh visited; null when none.
    KivoSupportData* getSupportData() const { return m_supportData; }

private:
    KivoSupportData* m_supportData = nullptr;
};
