#pragma once
#include "AnimationUpdateCallback.h"
#include "KivoNodeCallBack.h"
#include "TemplateTarget.h"

#include <QQuaternion>
#include <QSharedPointer>
#include <QString>
#include <QVector3D>

class KivoWorldView;

// The camera's animation callback: the channels named "rotate", "position" and "cameraDistance"
// aimed at the callback's name write its three targets, and each update tick applies them to the
// camera node (attitude, then pan) and the distance to the view. The view is not owned and may be
// null, in which case the zoom is left alone.
class UpdateKivoWorldViewTransfrom : public AnimationUpdateCallback<KivoNodeCallBack>
{
public:
    UpdateKivoWorldViewTransfrom(const QString& name, KivoWorldView* view);
    ~UpdateKivoWorldViewTransfrom() override;

    // Binds the channel to the target its name selects; false for any other name or a channel
    // whose value kind does not fit the target.
    bool link(KivoChannel* channel) override;
    // Only under the update visitor; does not continue the traversal itself.
    void operator()(KivoNode* node, KivoNodeVistor* visitor) override;

    QSharedPointer<TemplateTarget<QQuaternion>> getRotateTarget() const { return m_rotateTarget; }
    QSharedPointer<TemplateTarget<QVector3D>> getPositionTarget() const { return m_positionTarget; }
    QSharedPointer<TemplateTarget<float>> getDistanceTarget() const { return m_distanceTarget; }

private:
    QSharedPointer<TemplateTarget<QQuaternion>> m_rotateTarget;
    QSharedPointer<TemplateTarget<QVector3D>> m_positionTarget;
    QSharedPointer<TemplateTarget<float>> m_distanceTarget;
    KivoWorldView* m_view = nullptr;
};
