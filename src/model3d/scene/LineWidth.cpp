/*
 * Passes a stored width to glLineWidth; cloneType starts at 1, not at this object's width.
 */
#include "LineWidth.h"

#include <qopengl.h>

LineWidth::LineWidth(float width) : m_width(width) {}

QSharedPointer<KivoStateAttribute> LineWidth::cloneType() const
{
    return QSharedPointer<LineWidth>::create(1.0f);
}

void LineWidth::apply(KivoState&) const
{
    glLineWidth(m_width);
}
