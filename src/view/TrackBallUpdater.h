#pragma once
#include "KivoModelInstanceManager.h"

class KivoBillBoard;
class KivoPositionAttitudeTransfrom;
class KivoTrackBall;

// Moves the rotation gizmo and the move and scale handles to the centre of the selection, or
// tells them nothing is selected. Holds the view's nodes without owning them; a null node is
// skipped.
class TrackBallUpdater : public KivoModelInstanceManager::OnSelectedListener
{
public:
    TrackBallUpdater(KivoTrackBall* trackBall, KivoPositionAttitudeTransfrom* transform);
    ~TrackBallUpdater() override;

    void setTranslateIndicator(KivoBillBoard* indicator) { m_translateIndicator = indicator; }
    void setScaleIndicator(KivoBillBoard* indicator) { m_scaleIndicator = indicator; }

    void onSelected(KivoModelInstanceManager* manager) override;

private:
    KivoTrackBall* m_trackBall = nullptr;
    KivoPositionAttitudeTransfrom* m_transform = nullptr;
    KivoBillBoard* m_translateIndicator = nullptr;
    KivoBillBoard* m_scaleIndicator = nullptr;
};
