#pragma once
#include "KivoGroup.h"

#include <QVector4D>

class KivoStateSet;

// A group whose children are drawn clipped by one plane (user clip plane 0). Only the render
// visitor clips; every other visitor walks it as a plain group.
class KivoClipGroup : public KivoGroup
{
public:
    KivoClipGroup();

    // For the render visitor: turns the plane into eye coordinates under the current model-view
    // matrix and pushes it with GL_CLIP_PLANE0 on around the children.
    void traverse(KivoNodeVistor& visitor) override;

    // Plane equation in the group's own coordinates; the half-space where it is >= 0 stays.
    void setClipPlane(const QVector4D& plane) { m_clipPlane = plane; }
    const QVector4D& getClipPlane() const { return m_clipPlane; }
    QSharedPointer<KivoStateSet> getClipStateSet() const { return m_clipStateSet; }

private:
    QVector4D m_clipPlane{0.0f, 0.0f, 0.0f, 0.0f};
    QSharedPointer<KivoStateSet> m_clipStateSet;
};
