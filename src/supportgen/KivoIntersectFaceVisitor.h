#pragma once
// Where does a ray from a point first meet the model, and does the point look like it lies inside?
// Accepted by a model instance with an OpenGL context current, it draws the instance twice into a
// 64 x 64 id image seen from the eye along the ray: once showing the faces turned away from the
// eye, once those turned toward it. The highest face (by the mean Z of its corners) on the 9 x 9
// grid near the centre is taken from each image; the hit is where the ray, shifted to the grid
// position, meets the plane of the facing face. Only faces turned away (the eye inside the model)
// or a back face above the front one mark the point invalid. Results a test does not reach keep
// their values. The test leaves the viewport and the framebuffer binding changed, the clear
// colour at the view's grey, the depth test enabled and face culling disabled.
//
// Given the instance's triangle grid (setTriangleGrid), an orthographic test takes the faces the
// two images would show at the grid pixels from the grid instead of drawing them (see
// KivoTriangleGrid::sampledFaces), and the rest of the test is the same; it then needs no context
// and changes no OpenGL state. Where the grid cannot say, the test draws.
#include "FacetTri.h"
#include "HalfEdge.h"
#include "KivoNodeVistor.h"
#include "KivoRayPass.h"

#include <QImage>
#include <QMatrix4x4>
#include <QVector3D>
#include <QVector>

#include <vector>

class KivoTriangleGrid;

class KivoIntersectFaceVisitor : public KivoNodeVistor
{
public:
    enum OBSERVATION_MODE
    {
        PERSPECTIVE_MODE = 0,
        ORTHO_MODE = 1
    };

    KivoIntersectFaceVisitor();
    ~KivoIntersectFaceVisitor() override;

    // Set before setEyesAndDirectionAndLength, which derives the view angle from it.
    void setViewPort(float width) { m_viewWidth = width; }
    // Eye, direction (normalised here), length and near distance; far = length + near.
    void setEyesAndDirectionAndLength(QVector3D eye, QVector3D direction, float length, float nearDistance);
    void setProjectMode(OBSERVATION_MODE mode) { m_projectMode = mode; }
    // The grid of the instance the visitor will be accepted by (built from that instance as it
    // stands), or null to draw; not owned.
    void setTriangleGrid(const KivoTriangleGrid* grid) { m_grid = grid; }

    bool Intersection() const { return m_hit; }
    QVector3D getIntersectPoint() const { return m_intersectPoint; }
    QVector3D getIntersectFaceNormal() const { return m_faceNormal; }
    bool getBInvalidPoint() const { return m_invalidPoint; }
    int intersectFaceIndex() const { return m_faceIndex; }
    // The unit normal of the face the hit lies on, from its corners in world orientation (a
    // mirrored model's faces turned back outward); (0, 0, 0) without a hit.
    QVector3D hitFaceNormal() const { return m_hitFaceNormal; }
    float getViewAngle() const { return m_viewAngle; }

    using KivoNodeVistor::apply;
    void apply(KivoModelInstance& node) override;
    // Keeps pointers to the mesh's arrays for the corner look-ups.
    void apply(KivoModelData& node) override;

    // The highest face seen on the grid, or -1; column and row receive its grid position (-4 to 4)
    // and are left alone when nothing is seen.
    int getFaceIndexByImage(QImage& image, int& column, int& row);
    // The same search over the faces seen at the grid pixels, in grid order (-1 for none).
    int getFaceIndexBySamples(const KivoRayPass::GridFaces& faces, int& column, int& row);
    // Where the line from `start` along `direction` meets the face's plane; sets the hit flag and
    // the face index. (0, 0, 0) and no hit for face -1 or a plane parallel to the line (which
    // also clears the invalid flag).
    QVector3D validInternalPoint(long face, QVector3D start, QVector3D direction);
    // The face's corners in world coordinates; false (corners untouched) when the face is not in
    // the visited mesh.
    bool face3Point(long face, QVector3D& p0, QVector3D& p1, QVector3D& p2);
    // The stored normal of the face's first corner turned into world orientation.
    QVector3D collisionFaceNormal(long face);
    // The grid search alone on the bound framebuffer; -1 when nothing is seen.
    int getFaceIndex();

private:
    // The faces seen at the grid pixels with the faces turned away from the eye, and with those
    // turned toward it; false when they must be drawn.
    bool sampleFromGrid(bool mirrored, KivoRayPass::GridFaces& away, KivoRayPass::GridFaces& toward) const;
    bool drawSamples(KivoModelInstance& node, bool mirrored, KivoRayPass::GridFaces& away,
                     KivoRayPass::GridFaces& toward);

    const KivoTriangleGrid* m_grid = nullptr;
    bool m_hit = false;
    int m_faceIndex = -1;
    bool m_invalidPoint = false;
    QVector3D m_intersectPoint;
    QVector3D m_faceNormal;
    QVector3D m_hitFaceNormal;
    QVector3D m_eye;
    QVector3D m_direction;
    float m_nearDistance = 0.0f;
    float m_farDistance = 0.0f;
    float m_viewWidth = 0.0f;
    float m_viewAngle = 0.0f;
    const std::vector<FacetTri>* m_faces = nullptr;
    const QVector<QVector3D>* m_normals = nullptr;
    const std::vector<HalfEdge>* m_halfEdges = nullptr;
    const QVector<QVector3D>* m_vertices = nullptr;
    QMatrix4x4 m_worldMatrix;
    OBSERVATION_MODE m_projectMode = PERSPECTIVE_MODE;
};
