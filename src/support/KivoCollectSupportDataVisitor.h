#pragma once
#include "KivoNodeVistor.h"

// Sent through a support node: finds the part mesh under it.
class KivoCollectSupportDataVisitor : public KivoNodeVistor
{
public:
    KivoCollectSupportDataVisitor();

    using KivoNodeVistor::apply;
    void apply(KivoSupportData& data) override;
    void reset() override { m_supportData = nullptr; }

    // The first mesh met; null when none.
    KivoSupportData* getSupportData() const { return m_supportData; }

private:
    KivoSupportData* m_supportData = nullptr;
};
