/*
 * Keeps one numbered clip plane and sends it to OpenGL's clip plane of that number.
 */
#include "ClipPlane.h"

#include <qopengl.h>

ClipPlane::ClipPlane() = default;

ClipPlane::ClipPlane(unsigned int planeNumber, const QVector4D& plane)
    : m_plane(plane), m_planeNumber(planeNumber)
{
}

QSharedPointer<KivoStateAttribute> ClipPlane::cloneType() const
{
    return QSharedPointer<ClipPlane>::create(m_planeNumber, QVector4D(0.0f, 0.0f, 0.0f, 0.0f));
}

void ClipPlane::apply(KivoState&) const
{
    const GLdouble equation[4] = {m_plane.x(), m_plane.y(), m_plane.z(), m_plane.w()};
    // The GL names are consecutive, so number 2 selects GL_CLIP_PLANE2.
    glClipPlane(GL_CLIP_PLANE0 + m_planeNumber, equation);
}
