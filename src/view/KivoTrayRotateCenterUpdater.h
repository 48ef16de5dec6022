#pragma once
#include "KivoModelInstanceManager.h"

class KivoWorldViewTransfrom;

// Makes the camera turn about the selection's centre at plate height (z = 0).
class KivoTrayRotateCenterUpdater : public KivoModelInstanceManager::OnBoundingBoxChangedListener
{
public:
    explicit KivoTrayRotateCenterUpdater(KivoWorldViewTransfrom* camera);
    ~KivoTrayRotateCenterUpdater() override;

    void onChanged(const KivoBoundingBoxf& box) override;

private:
    KivoWorldViewTransfrom* m_camera = nullptr;
};
