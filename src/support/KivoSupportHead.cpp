/*
 * Builds a head cone from two centres and radii and presents it to visitors.
 */
#include "KivoSupportHead.h"

#include "KivoNodeVistor.h"

KivoSupportHead::KivoSupportHead() = default;

KivoSupportHead::KivoSupportHead(QVector3D start, QVector3D end, float startRadius, float endRadius)
    : m_axis(end - start)
    , m_startRadius(startRadius)
    , m_endRadius(endRadius)
{
    // The axis is relative to this point, so both must come from the same start.
    setPosition(start);
}

void KivoSupportHead::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}
