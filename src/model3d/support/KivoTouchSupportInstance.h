#pragma once
// The touch-point ball where a support meets the model: the shared ball mesh scaled uniformly by the radius around the centre, the
// node's position. setCenter and setRadius take effect at once.
#include "KivoSupportInstance.h"

#include <QVector3D>

class KivoTouchSupportInstance : public KivoSupportInstance
{
public:
    explicit KivoTouchSupportInstance(QVector3D center = QVector3D(), float radius = 0.0f);

    void accept(KivoNodeVistor& visitor) override;

    QVector3D getCenter() const { return getPosition(); }
    void setCenter(const QVector3D& center) { setPosition(center); }
    float getRadius() const { return m_radius; }
    void setRadius(float radius);

private:
    float m_radius = 0.0f;
};
