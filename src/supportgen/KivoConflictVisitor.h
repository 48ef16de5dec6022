#pragma once
// Does the straight segment from a point run into the model? Accepted by a model instance with an
// OpenGL context current, it draws the instance's faces into a 64 x 64 id image seen from the
// start along the segment and raises `conflict` when any face shows at the centre or on the
// 9 x 9 grid around it. The flag is never lowered again. The test leaves the viewport and the
// framebuffer binding changed, the clear colour at the view's grey, the depth test enabled and
// face culling disabled.
//
// Given the instance's triangle grid (setTriangleGrid), an orthographic test that culls nothing
// takes whether a face shows at a grid pixel from the grid instead of drawing (see
// KivoTriangleGrid::showsAtSample); it then needs no context and changes no OpenGL state. Where
// the grid cannot say, the test draws.
#include "KivoNodeVistor.h"

#include <QImage>
#include <QVector3D>

class KivoTriangleGrid;

class KivoConflictVisitor : public KivoNodeVistor
{
public:
    enum OBSERVATION_MODE
    {
        PERSPECTIVE_MODE = 0,
        ORTHO_MODE = 1
    };

    KivoConflictVisitor();
    ~KivoConflictVisitor() override;

    // Set before setEyesAndDirectionAndLength, which derives the view angle from it.
    void setViewPort(float width) { m_viewWidth = width; }
    // Start, direction (normalised here), segment length and near distance; the far distance is
    // length + near.
    void setEyesAndDirectionAndLength(QVector3D eye, QVector3D direction, float length, float nearDistance);
    void setProjectMode(OBSERVATION_MODE mode) { m_projectMode = mode; }
    // True culls back faces (front faces for a mirrored model) unless culling is already on;
    // false draws both sides.
    void setGlCullFace(bool cull) { m_cullFaces = cull; }
    // The grid of the instance the visitor will be accepted by (built from that instance as it
    // stands), or null to draw; not owned.
    void setTriangleGrid(const KivoTriangleGrid* grid) { m_grid = grid; }

    float getViewAngle() const { return m_viewAngle; }

    using KivoNodeVistor::apply;
    void apply(KivoModelInstance& node) override;
    void apply(KivoModelData& node) override;

    // The face at the centre pixel, else at the first grid pixel that is not background;
    // 0xFFFFFF when there is none.
    int getFaceIndexByImage(QImage& image);
    // The grid search alone on the bound framebuffer; -1 when every pixel is background.
    int getFaceIndex();

    bool conflict = false;

private:
    const KivoTriangleGrid* m_grid = nullptr;
    bool m_cullFaces = true;
    QVector3D m_eye;
    QVector3D m_direction;
    float m_nearDistance = 0.0f;
    float m_farDistance = 0.0f;
    float m_viewWidth = 0.0f;
    float m_viewAngle = 0.0f;
    OBSERVATION_MODE m_projectMode = PERSPECTIVE_MODE;
};
