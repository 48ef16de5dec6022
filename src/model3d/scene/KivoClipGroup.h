#pragma once
#include "KivoGroup.h"

#include <QVector4D>

class KivoStateSet;

// A group whose children are drawn clipped by one plane (user clip plane 0), and by a second one
// (user clip plane 1) while that is set, so that only a slice between the two is drawn. Only the
// render visitor clips; every other visitor walks it as a plain group.
class KivoClipGroup : public KivoGroup
{
public:
    KivoClipGroup();

    // For the render visitor: turns the planes into eye coordinates under the current model-view
    // matrix and pushes them with GL_CLIP_PLANE0 (and GL_CLIP_PLANE1) on around the children.
    void traverse(KivoNodeVistor& visitor) override;

    // Plane equation in the group's own coordinates; the half-space where it is >= 0 stays.
    void setClipPlane(const QVector4D& plane) { m_clipPlane = plane; }
    const QVector4D& getClipPlane() const { return m_clipPlane; }
    // The second plane, in the same terms; (0, 0, 0, 0), the default, sets none.
    void setSecondClipPlane(const QVector4D& plane) { m_secondClipPlane = plane; }
    const QVector4D& getSecondClipPlane() const { return m_secondClipPlane; }
    QSharedPointer<KivoStateSet> getClipStateSet() const { return m_clipStateSet; }

private:
    QVector4D m_clipPlane{0.0f, 0.0f, 0.0f, 0.0f};
    QVector4D m_secondClipPlane{0.0f, 0.0f, 0.0f, 0.0f};
    QSharedPointer<KivoStateSet> m_clipStateSet;
};
