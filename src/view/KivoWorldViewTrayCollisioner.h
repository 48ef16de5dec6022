#pragma once
#include "KivoModelInstanceManager.h"

class KivoWorldViewTray;

// Hands the box of all placed models to the build-plate tray, which lights the walls they cross.
class KivoWorldViewTrayCollisioner : public KivoModelInstanceManager::OnBoundingBoxChangedListener
{
public:
    explicit KivoWorldViewTrayCollisioner(KivoWorldViewTray* tray);
    ~KivoWorldViewTrayCollisioner() override;

    void onChanged(const KivoBoundingBoxf& box) override;

private:
    KivoWorldViewTray* m_tray = nullptr;
};
