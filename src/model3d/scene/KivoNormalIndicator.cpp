#include "KivoNormalIndicator.h"

#include "KivoRenderInfo.h"

KivoNormalIndicator::KivoNormalIndicator()
    : m_triangles(arrowVertices())
{
}

void KivoNormalIndicator::draw(KivoRenderInfo& renderInfo)
{
    if (m_visible)
        m_triangles.draw(renderInfo.getProgram());
}

QVector<QVector3D> KivoNormalIndicator::arrowVertices()
{
    const float s = 0.1f;   // half width of the shaft
    const float h = 0.7f;   // shaft height
    const float w = 0.2f;   // half width of the head
    return {
        // bottom cap
        {s, s, 0}, {s, -s, 0}, {-s, -s, 0}, {-s, -s, 0}, {-s, s, 0}, {s, s, 0},
        // shaft sides x = -s, y = s, x = s, y = -s
        {-s, s, h}, {-s, s, 0}, {-s, -s, 0}, {-s, -s, 0}, {-s, -s, h}, {-s, s, h},
        {s, s, h}, {s, s, 0}, {-s, s, 0}, {-s, s, 0}, {-s, s, h}, {s, s, h},
        {s, s, 0}, {s, s, h}, {s, -s, h}, {s, -s, h}, {s, -s, 0}, {s, s, 0},
        {s, -s, 0}, {s, -s, h}, {-s, -s, h}, {-s, -s, h}, {-s, -s, 0}, {s, -s, 0},
        // top cap
        {s, s, h}, {-s, s, h}, {-s, -s, h}, {-s, -s, h}, {s, -s, h}, {s, s, h},
        // head; its underside stays open
        {-w, w, h}, {0, 0, 1}, {w, w, h},
        {w, w, h}, {0, 0, 1}, {w, -w, h},
        {w, -w, h}, {0, 0, 1}, {-w, -w, h},
        {-w, -w, h}, {0, 0, 1}, {-w, w, h},
    };
}
