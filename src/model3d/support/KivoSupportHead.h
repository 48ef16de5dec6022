#pragma once
// The head cone between the touch point (start, towards the model) and the joint (end). Its mesh
// is its own, built at true size along local Z; the node turns local +Z onto end-to-start and
// sits at the midpoint. The plain setters only store: calculateMatrix() or setData() (with a
// mesh the head visitor built) bring the node in line.
#include "KivoSupportInstance.h"

#include <QVector3D>

class KivoSupportData;

class KivoSupportHead : public KivoSupportInstance
{
public:
    KivoSupportHead(QVector3D start = QVector3D(), QVector3D end = QVector3D(), float startRadius = 0.0f,
                    float endRadius = 0.0f);

    void accept(KivoNodeVistor& visitor) override;

    QVector3D getStartCenter() const { return m_startCenter; }
    void setStartCenter(const QVector3D& center) { m_startCenter = center; }
    QVector3D getEndCenter() const { return m_endCenter; }
    void setEndCenter(const QVector3D& center) { m_endCenter = center; }
    float getStartRadius() const { return m_startRadius; }
    void setStartRadius(float radius) { m_startRadius = radius; }
    float getEndRadius() const { return m_endRadius; }
    void setEndRadius(float radius) { m_endRadius = radius; }

    // Attitude from the centres, position at their midpoint; the scale stays 1.
    void calculateMatrix();
    QSharedPointer<KivoSupportData> getData() const { return m_data; }
    // Replaces the mesh child, then calculateMatrix().
    void setData(const QSharedPointer<KivoSupportData>& mesh);

private:
    QVector3D m_startCenter;
    QVector3D m_endCenter;
    float m_startRadius = 0.0f;
    float m_endRadius = 0.0f;
    QSharedPointer<KivoSupportData> m_data;
};
