#pragma once
// The head cone: a ten-sided frustum with closed ends, built along local Z around the origin
// from the distance between its two centres and its two radii (upper end towards +Z). Each head
// gets a mesh of its own: the one handed in with setSupportData, filled by FormSupportData.
#include "KivoSupportBuilder.h"

#include <QVector3D>

class KivoSupportHeadBuilder : public KivoSupportBuilder
{
public:
    KivoSupportHeadBuilder();

    void setUpCenter(const QVector3D& center) { m_upCenter = center; }
    void setDownCenter(const QVector3D& center) { m_downCenter = center; }
    void setUpRadius(float radius) { m_upRadius = radius; }
    void setDownRadius(float radius) { m_downRadius = radius; }
    void setSupportData(QSharedPointer<KivoSupportData> mesh) override { m_mesh = std::move(mesh); }
    // Fills the kept mesh (the shape is ignored) and returns it; null when none was handed in.
    QSharedPointer<KivoSupportData> FormSupportData(KivoSupportParam::SupportShape shape) override;

private:
    QVector3D m_upCenter;
    QVector3D m_downCenter;
    float m_upRadius = 0.0f;
    float m_downRadius = 0.0f;
    QSharedPointer<KivoSupportData> m_mesh;
};
