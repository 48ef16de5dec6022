/*
 * Stores the points and sizes of a support base and presents the node to visitors.
 */
#include "KivoSupportBase.h"

#include "KivoNodeVistor.h"

KivoSupportBase::KivoSupportBase() = default;

KivoSupportBase::KivoSupportBase(const QVector<QVector3D>& points, KivoSupportParam::BaseStyle style,
                                 float thickness, float radius)
    : m_points(points)
    , m_style(style)
    , m_thickness(thickness)
    , m_radius(radius)
{
}

void KivoSupportBase::accept(KivoNodeVistor& visitor)
{
    // Here *this has the static type KivoSupportBase, which an inherited accept() could not give.
    visitor.dispatch(*this);
}
