/*
 * Carries animated camera values from channels to the view. link() ties a channel to one of three
 * targets by its exact name, and the call operator later reads all three. Until a channel writes
 * to them they hold no rotation, a zero position and a distance of 0, and an update applies those
 * values as they are.
 */
#include "UpdateKivoWorldViewTransfrom.h"

#include "KivoChannel.h"
#include "KivoLogCategories.h"
#include "KivoNodeVistor.h"
#include "KivoWorldView.h"
#include "KivoWorldViewTransfrom.h"

#include <QDebug>

UpdateKivoWorldViewTransfrom::UpdateKivoWorldViewTransfrom(const QString& name, KivoWorldView* view)
    : m_rotateTarget(QSharedPointer<TemplateTarget<QQuaternion>>::create(QQuaternion()))
    , m_positionTarget(QSharedPointer<TemplateTarget<QVector3D>>::create(QVector3D(0, 0, 0)))
    , m_distanceTarget(QSharedPointer<TemplateTarget<float>>::create(0.0f))
    , m_view(view)
{
    setName(name);
}

UpdateKivoWorldViewTransfrom::~UpdateKivoWorldViewTransfrom() = default;

bool UpdateKivoWorldViewTransfrom::link(KivoChannel* channel)
{
    if (!channel)
        return false;
    const QString& name = channel->getName();
    if (name == QLatin1String("rotate"))
        return channel->setTarget(m_rotateTarget);
    if (name == QLatin1String("position"))
        return channel->setTarget(m_positionTarget);
    if (name == QLatin1String("cameraDistance"))
        return channel->setTarget(m_distanceTarget);
    qCDebug(kivoView) << "do not contains a valid symbolic name for channel.";
    return false;
}

void UpdateKivoWorldViewTransfrom::operator()(KivoNode* node, KivoNodeVistor* visitor)
{
    // Other traversals also reach this callback and must not move the camera.
    if (!visitor || !visitor->asUpdateVisitor())
        return;
    if (auto* camera = dynamic_cast<KivoWorldViewTransfrom*>(node)) {
        camera->setAttitude(m_rotateTarget->getValue());
        camera->setPosition(m_positionTarget->getValue());
    }
    // Runs for any node the callback is attached to, not just for the camera.
    if (m_view)
        m_view->updateCameraDist(m_distanceTarget->getValue());
}
