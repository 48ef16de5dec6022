#pragma once
#include "KivoModelInstanceManager.h"

class KivoBox;

// Rebuilds the box drawn around the selection; an empty or inverted box resets it.
class KivoDrawBoundingBoxUpdater : public KivoModelInstanceManager::OnBoundingBoxChangedListener
{
public:
    explicit KivoDrawBoundingBoxUpdater(KivoBox* box);
    ~KivoDrawBoundingBoxUpdater() override;

    void onChanged(const KivoBoundingBoxf& box) override;

private:
    KivoBox* m_box = nullptr;
};
