#pragma once
// The joint ball between head and body (or at a body's lower end on the model): the shared ball mesh scaled uniformly by the radius around the centre, the
// node's position. setCenter and setRadius take effect at once.
#include "KivoSupportInstance.h"

#include <QVector3D>

class KivoSupportJoint : public KivoSupportInstance
{
public:
    explicit KivoSupportJoint(QVector3D center = QVector3D(), float radius = 0.0f);

    void accept(KivoNodeVistor& visitor) override;

    QVector3D getCenter() const { return getPosition(); }
    void setCenter(const QVector3D& center) { setPosition(center); }
    float getRadius() const { return m_radius; }
    void setRadius(float radius);

private:
    float m_radius = 0.0f;
};
