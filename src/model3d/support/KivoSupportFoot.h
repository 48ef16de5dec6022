#pragma once
// A foot from its top (start) to its point on the plate (end). The shared foot mesh is scaled to
// (diameter, diameter, length) at the midpoint and never turned: a foot always stands upright.
// The plain setters only store: calcMatrix() or setData() bring the node in line.
#include "KivoSupportInstance.h"
#include "KivoSupportParam.h"

#include <QVector3D>

class KivoSupportData;

class KivoSupportFoot : public KivoSupportInstance
{
public:
    KivoSupportFoot(KivoSupportParam::SupportShape shape = KivoSupportParam::SUPPORT_SHAPE_PLUS,
                    QVector3D start = QVector3D(), QVector3D end = QVector3D(), float radius = 0.0f);

    void accept(KivoNodeVistor& visitor) override;

    QVector3D startPoint() const { return m_startPoint; }
    void setStartPoint(const QVector3D& point) { m_startPoint = point; }
    QVector3D endPoint() const { return m_endPoint; }
    void setEndPoint(const QVector3D& point) { m_endPoint = point; }
    float radius() const { return m_diameter / 2.0f; }
    void setRadius(float radius) { m_diameter = 2.0f * radius; }
    KivoSupportParam::SupportShape shape() const { return m_shape; }
    void setShape(KivoSupportParam::SupportShape shape) { m_shape = shape; }

    void calcMatrix();
    QSharedPointer<KivoSupportData> getData() const { return m_data; }
    // Pulls both points horizontally under the node's current position (their heights stay),
    // replaces the mesh child, then sets scale and position.
    void setData(const QSharedPointer<KivoSupportData>& mesh);

private:
    QVector3D m_startPoint;
    QVector3D m_endPoint;
    float m_diameter = 0.0f;
    QSharedPointer<KivoSupportData> m_data;
    KivoSupportParam::SupportShape m_shape = KivoSupportParam::SUPPORT_SHAPE_PLUS;
};
