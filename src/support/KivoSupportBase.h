/*
 * Describes a support base as a scene node that carries only its foot points, style and sizes; a
 * visitor reaches it as its own type through accept().
 */
#pragma once
#include "KivoSupportInstance.h"
#include "KivoSupportParam.h"

#include <QVector>

// The base under the supports, built around the feet's points on the plate.
class KivoSupportBase : public KivoSupportInstance
{
public:
    // Leaves a base without points, in the point style and with zero sizes.
    KivoSupportBase();
    KivoSupportBase(const QVector<QVector3D>& points, KivoSupportParam::BaseStyle style, float thickness,
                    float radius);

    void accept(KivoNodeVistor& visitor) override;

    // The reference is valid only as long as the node lives.
    const QVector<QVector3D>& basePoints() const { return m_points; }
    KivoSupportParam::BaseStyle baseStyle() const { return m_style; }
    float thickness() const { return m_thickness; }
    float radius() const { return m_radius; }

private:
    QVector<QVector3D> m_points;
    KivoSupportParam::BaseStyle m_style = KivoSupportParam::BASE_STYLE_POINT;
    float m_thickness = 0.0f;
    float m_radius = 0.0f;
};
