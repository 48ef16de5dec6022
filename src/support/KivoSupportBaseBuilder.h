#pragma once
// The base (raft) mesh under the feet of one model. Until the raft is built this fills the mesh
// handed in with empty arrays: a base node exists and places itself, but draws nothing.
#include "KivoSupportBuilder.h"

#include <QVector3D>
#include <QVector>

class KivoSupportBaseBuilder : public KivoSupportBuilder
{
public:
    KivoSupportBaseBuilder();

    void setPoints(const QVector<QVector3D>& points) { m_points = points; }
    void setBaseType(KivoSupportParam::BaseStyle style) { m_style = style; }
    void setThickness(float thickness) { m_thickness = thickness; }
    void setRadius(float radius) { m_radius = radius; }
    void setSupportData(QSharedPointer<KivoSupportData> mesh) override { m_mesh = std::move(mesh); }
    // The kept mesh, filled; null when none was handed in.
    QSharedPointer<KivoSupportData> FormSupportData(KivoSupportParam::SupportShape shape) override;

private:
    QVector<QVector3D> m_points;
    KivoSupportParam::BaseStyle m_style = KivoSupportParam::BASE_STYLE_POINT;
    float m_thickness = 0.0f;
    float m_radius = 0.0f;
    QSharedPointer<KivoSupportData> m_mesh;
};
