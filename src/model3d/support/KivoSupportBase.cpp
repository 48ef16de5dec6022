/*
 * Builds a raft's mesh from its foot points at construction and places the node over the middle of
 * those points. The mesh is held both as a member and as a child node, so setData() has to change
 * the two together.
 */
#include "KivoSupportBase.h"

#include "KivoDirector.h"
#include "KivoNodeVistor.h"
#include "KivoSupportBaseBuilder.h"
#include "KivoSupportData.h"

#include <algorithm>
#include <limits>

KivoSupportBase::KivoSupportBase(QVector<QVector3D> points, QVector3D position, KivoSupportParam::BaseStyle style,
                                 float thickness, float radius)
    : m_data(QSharedPointer<KivoSupportData>::create())
    , m_points(std::move(points))
    , m_center(position)
    , m_style(style)
    , m_thickness(thickness)
    , m_radius(radius)
{
    // The builder is fed from the members because the points argument was moved from above. It
    // fills the mesh object that m_data already refers to.
    KivoSupportBaseBuilder builder;
    builder.setPoints(m_points);
    builder.setBaseType(m_style);
    builder.setThickness(m_thickness);
    builder.setRadius(m_radius);
    builder.setSupportData(m_data);
    addChild(KivoDirector(&builder).StartMakeSupport(KivoSupportParam::SUPPORT_SHAPE_PLUS));
    calculateMatrix();
}

void KivoSupportBase::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}

void KivoSupportBase::calculateMatrix()
{
    // Accumulators start at the largest float either way, so no points give the centre 0.
    const float big = std::numeric_limits<float>::max();
    QVector3D low(big, big, big);
    QVector3D high(-big, -big, -big);
    for (const QVector3D& p : qAsConst(m_points)) {
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], p[axis]);
            high[axis] = std::max(high[axis], p[axis]);
        }
    }
    // Points (0, 0) and (10, 4) with thickness 2 put the node at (5, 2, 1).
    const QVector3D centre = (low + high) / 2.0f;
    setPosition(QVector3D(centre.x(), centre.y(), m_thickness / 2.0f));
}

void KivoSupportBase::setData(const QSharedPointer<KivoSupportData>& mesh)
{
    // The old mesh is removed while m_data still refers to it; once the pointer is overwritten,
    // the child could no longer be named.
    removeChild(m_data);
    m_data = mesh;
    addChild(m_data);
    calculateMatrix();
}
