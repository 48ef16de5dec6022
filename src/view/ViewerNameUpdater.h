#pragma once
#include "KivoModelInstanceManager.h"

class KivoWorldView;

// Shows the registry's scene name in the view's corner label (the view is not owned).
class ViewerNameUpdater : public KivoModelInstanceManager::NameChangedListener
{
public:
    explicit ViewerNameUpdater(KivoWorldView* view);
    ~ViewerNameUpdater() override;

    void nameChanged(const QString& name) override;

private:
    KivoWorldView* m_view = nullptr;
};
