#pragma once
#include <QVector4D>

// Phong material values. The views send materials as uniforms; this record is kept for callers
// that want them as one value.
class KivoMaterial
{
public:
    void setAmbient(const QVector4D& v) { ambient = v; }
    QVector4D getAmbient() const { return ambient; }
    void setDiffuse(const QVector4D& v) { diffuse = v; }
    QVector4D getDiffuse() const { return diffuse; }
    void setSpecular(const QVector4D& v) { specular = v; }
    QVector4D getSpecular() const { return specular; }
    void setShininess(float v) { shininess = v; }
    float getShininess() const { return shininess; }

private:
    QVector4D ambient;
    QVector4D diffuse;
    QVector4D specular;
    float shininess = 0.0f;
};
