/*
 * Keeps separate rasterisation modes for front and back faces and sends both on each apply, so
 * neither side keeps a mode set earlier by another attribute.
 */
#include "PolygonMode.h"

PolygonMode::PolygonMode() = default;

PolygonMode::PolygonMode(Face face, Mode mode)
{
    setMode(face, mode);
}

QSharedPointer<KivoStateAttribute> PolygonMode::cloneType() const
{
    return QSharedPointer<PolygonMode>::create();
}

void PolygonMode::apply(KivoState&) const
{
    glPolygonMode(GL_FRONT, m_frontMode);
    glPolygonMode(GL_BACK, m_backMode);
}

void PolygonMode::setMode(Face face, Mode mode)
{
    switch (face) {
    case FRONT_AND_BACK:
        m_frontMode = mode;
        m_backMode = mode;
        break;
    case FRONT:
        m_frontMode = mode;
        break;
    case BACK:
        m_backMode = mode;
        break;
    }
}

PolygonMode::Mode PolygonMode::getMode(Face face) const
{
    // FRONT_AND_BACK reports the front mode alone: after setMode(BACK, LINE) on a default object
    // it still gives FILL.
    return face == BACK ? m_backMode : m_frontMode;
}
