/*
 * Stores a depth-offset factor and units and issues them through the visitor carried by the state,
 * not by a direct GL call.
 */
#include "PolygonOffset.h"

#include "KivoRenderSceneVistor.h"
#include "KivoState.h"

PolygonOffset::PolygonOffset() = default;

PolygonOffset::PolygonOffset(float factor, float units) : m_factor(factor), m_units(units) {}

QSharedPointer<KivoStateAttribute> PolygonOffset::cloneType() const
{
    return QSharedPointer<PolygonOffset>::create();
}

void PolygonOffset::apply(KivoState& state) const
{
    if (state.renderVistor)
        state.renderVistor->glPolygonOffset(m_factor, m_units);
}
