/*
 * Passes a selection change on to the gizmo nodes: first whether anything is selected, then where
 * its centre lies. A null manager changes nothing.
 */
#include "TrackBallUpdater.h"

#include "KivoBillBoard.h"
#include "KivoPositionAttitudeTransfrom.h"
#include "KivoTrackBall.h"

TrackBallUpdater::TrackBallUpdater(KivoTrackBall* trackBall, KivoPositionAttitudeTransfrom* transform)
    : m_trackBall(trackBall)
    , m_transform(transform)
{
}

TrackBallUpdater::~TrackBallUpdater() = default;

void TrackBallUpdater::onSelected(KivoModelInstanceManager* manager)
{
    if (!manager)
        return;
    if (!manager->hasSelectedInstance()) {
        // Nothing moves: the handles stay where they were until something is selected again.
        if (m_trackBall)
            m_trackBall->setHasSelectedInstance(false);
        if (m_translateIndicator)
            m_translateIndicator->setHasSelectedInstance(false);
        if (m_scaleIndicator)
            m_scaleIndicator->setHasSelectedInstance(false);
        return;
    }
    const KivoBoundingBoxf box = manager->getSelectedInstancesBoundingBox();
    // The middle of the box around the whole selection: corners (0, 0, 0) and (10, 20, 30) give
    // (5, 10, 15).
    const QVector3D centre = (box.min + box.max) / 2.0f;
    if (m_trackBall)
        m_trackBall->setHasSelectedInstance(true);
    // The track ball is placed through its transform node, while the two billboards take the same
    // centre as their pivot point.
    if (m_transform)
        m_transform->setPosition(centre);
    if (m_translateIndicator) {
        m_translateIndicator->setHasSelectedInstance(true);
        m_translateIndicator->setPivotPoint(centre);
    }
    if (m_scaleIndicator) {
        m_scaleIndicator->setHasSelectedInstance(true);
        m_scaleIndicator->setPivotPoint(centre);
    }
}
