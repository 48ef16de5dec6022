#pragma once
#include "KivoStateAttribute.h"

#include <QVector4D>

// One user clip plane (a, b, c, d: the half-space a x + b y + c z + d >= 0 is kept). The plane
// number is the member, so planes 0 and 1 can sit in one state set together.
class ClipPlane : public KivoStateAttribute
{
public:
    ClipPlane();
    ClipPlane(unsigned int planeNumber, const QVector4D& plane);

    // A plane (0, 0, 0, 0) with the same number.
    QSharedPointer<KivoStateAttribute> cloneType() const override;
    Type getType() const override { return TypeClipPlane; }
    unsigned int getMember() const override { return m_planeNumber; }
    // Sends the plane as given: the programs clip against eye coordinates and the
    // fixed-function model-view matrix stays the identity.
    void apply(KivoState& state) const override;

    void setClipPlane(const QVector4D& plane) { m_plane = plane; }
    const QVector4D& getClipPlane() const { return m_plane; }
    void setClipPlaneNum(unsigned int planeNumber) { m_planeNumber = planeNumber; }
    unsigned int getClipPlaneNum() const { return m_planeNumber; }

private:
    QVector4D m_plane{0.0f, 0.0f, 0.0f, 0.0f};
    unsigned int m_planeNumber = 0;
};
