#pragma once
// A body column from its start (upper end) to its end (lower end); also the node of connection
// struts and little supports. The shared unit column is scaled to (diameter, diameter, length),
// turned so that its +Z end lies at the start and placed at the midpoint. The plain setters only
// store: calcMatrix() brings the node in line; setShape() does not change the mesh.
#include "KivoSupportInstance.h"
#include "KivoSupportParam.h"

#include <QVector3D>

class KivoSupportBody : public KivoSupportInstance
{
public:
    KivoSupportBody(KivoSupportParam::SupportShape shape = KivoSupportParam::SUPPORT_SHAPE_PLUS,
                    QVector3D start = QVector3D(), QVector3D end = QVector3D(), float radius = 0.0f);

    void accept(KivoNodeVistor& visitor) override;

    QVector3D startPoint() const { return m_startPoint; }
    void setStartPoint(const QVector3D& point) { m_startPoint = point; }
    QVector3D endPoint() const { return m_endPoint; }
    void setEndPoint(const QVector3D& point) { m_endPoint = point; }
    // Half the stored diameter.
    float radius() const { return m_diameter / 2.0f; }
    void setRadius(float radius) { m_diameter = 2.0f * radius; }
    KivoSupportParam::SupportShape shape() const { return m_shape; }
    void setShape(KivoSupportParam::SupportShape shape) { m_shape = shape; }

    void calcMatrix();

private:
    QVector3D m_startPoint;
    QVector3D m_endPoint;
    float m_diameter = 0.0f;
    KivoSupportParam::SupportShape m_shape = KivoSupportParam::SUPPORT_SHAPE_PLUS;
};
