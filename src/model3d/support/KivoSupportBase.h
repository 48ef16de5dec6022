#pragma once
// The base (raft) under the feet of one model. Its mesh is its own, at true size; the node sits
// at the middle of its foot points' box horizontally and at half the thickness. The plain setters
// only store: calculateMatrix() or setData() bring the node in line. To re-place a base after its
// points changed, hand it the mesh of a temporary base built from the new points.
#include "KivoSupportInstance.h"
#include "KivoSupportParam.h"

#include <QVector3D>
#include <QVector>

class KivoSupportData;

class KivoSupportBase : public KivoSupportInstance
{
public:
    KivoSupportBase(QVector<QVector3D> points = QVector<QVector3D>(), QVector3D position = QVector3D(),
                    KivoSupportParam::BaseStyle style = KivoSupportParam::BASE_STYLE_POINT, float thickness = 0.0f,
                    float radius = 0.0f);

    void accept(KivoNodeVistor& visitor) override;

    const QVector<QVector3D>& getPoints() const { return m_points; }
    void setPoints(const QVector<QVector3D>& points) { m_points = points; }
    KivoSupportParam::BaseStyle getBaseType() const { return m_style; }
    void setBaseType(KivoSupportParam::BaseStyle style) { m_style = style; }
    float getThickness() const { return m_thickness; }
    void setThickness(float thickness) { m_thickness = thickness; }
    float getRadius() const { return m_radius; }
    void setRadius(float radius) { m_radius = radius; }
    // The position given at construction; where the base lies comes from its points.
    QVector3D getCenter() const { return m_center; }

    // Position := (box centre x, box centre y, thickness / 2); (0, 0, thickness / 2) without points.
    void calculateMatrix();
    QSharedPointer<KivoSupportData> getData() const { return m_data; }
    // Replaces the mesh child, then calculateMatrix().
    void setData(const QSharedPointer<KivoSupportData>& mesh);

private:
    QSharedPointer<KivoSupportData> m_data;
    QVector<QVector3D> m_points;
    QVector3D m_center;
    KivoSupportParam::BaseStyle m_style = KivoSupportParam::BASE_STYLE_POINT;
    float m_thickness = 0.0f;
    float m_radius = 0.0f;
};
