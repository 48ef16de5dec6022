#pragma once
// A placement record of one model (mesh, position, rotation in degrees about X, Y and Z, scale)
// with a fixed-function render call. render() only sets the current colour to sColor: it pushes
// and pops the matrix around the placement and issues no geometry, and never reads the mesh.
#include <QColor>
#include <QVector3D>

class KivoModelData;

class KivoSlicedInst
{
public:
    explicit KivoSlicedInst(KivoModelData* model);

    void setPos(const QVector3D& pos) { m_pos = pos; }
    QVector3D getPos() const { return m_pos; }
    void setRot(const QVector3D& rot) { m_rot = rot; }
    QVector3D getRot() const { return m_rot; }
    void setScale(const QVector3D& scale) { m_scale = scale; }
    QVector3D getScale() const { return m_scale; }
    KivoModelData* getModel() const { return m_model; }

    // Needs a current OpenGL compatibility context.
    void render();

    static const QColor sColor;

private:
    KivoModelData* m_model = nullptr;
    QVector3D m_pos;
    QVector3D m_rot;
    QVector3D m_scale;
};
