#pragma once
#include "KivoModelInstanceManager.h"

class KivoWorldView;

// Turns the managers' redraw requests into a scheduled repaint of the view (not owned).
class WorldViewDrawCallBack : public KivoModelInstanceManager::RequestDrawCallBack
{
public:
    explicit WorldViewDrawCallBack(KivoWorldView* view);
    ~WorldViewDrawCallBack() override;

    void requestDraw() override;

private:
    KivoWorldView* m_view = nullptr;
};
