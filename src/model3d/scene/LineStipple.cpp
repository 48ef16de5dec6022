/*
 * Hands a stored repeat factor and 16-bit dash pattern to glLineStipple; it does not switch
 * GL_LINE_STIPPLE on itself.
 */
#include "LineStipple.h"

#include <qopengl.h>

LineStipple::LineStipple() = default;

LineStipple::LineStipple(int factor, unsigned short pattern) : m_factor(factor), m_pattern(pattern) {}

QSharedPointer<KivoStateAttribute> LineStipple::cloneType() const
{
    return QSharedPointer<LineStipple>::create();
}

void LineStipple::apply(KivoState&) const
{
    glLineStipple(m_factor, m_pattern);
}
