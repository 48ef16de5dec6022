/*
 * Finds the face a ray meets by looking at the model twice, once per facing side, and then
 * intersecting the ray with the plane of the face chosen from each look. The view settings must be
 * in place before the instance accepts the visitor. The instance's apply first traverses to the
 * mesh, whose arrays every corner look-up reads, then fills the two sets of grid faces from the
 * triangle grid or, failing that, by drawing. One search picks a face from each set, and the two
 * results together decide the hit point, its normal and the invalid flag.
 */
#include "KivoIntersectFaceVisitor.h"

#include "KivoGeometryUtils.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoRayPass.h"
#include "KivoRendSupportFilterFaceVisitor.h"
#include "KivoTriangleGrid.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QVector4D>

namespace {
// Divides by w only where that changes the result; w = 0 is left undivided, since the division
// would give infinite or undefined coordinates.
QVector3D mapFacePoint(const QMatrix4x4& matrix, const QVector3D& point)
{
    const QVector4D p = matrix * QVector4D(point, 1.0f);
    return p.w() == 1.0f || p.w() == 0.0f ? p.toVector3D() : p.toVector3D() / p.w();
}
} // namespace

KivoIntersectFaceVisitor::KivoIntersectFaceVisitor()
    : KivoNodeVistor(VisitChildren)
{
}

KivoIntersectFaceVisitor::~KivoIntersectFaceVisitor() = default;

void KivoIntersectFaceVisitor::setEyesAndDirectionAndLength(QVector3D eye, QVector3D direction, float length,
                                                            float nearDistance)
{
    m_eye = eye;
    m_direction = direction.normalized();
    // Measured from the eye: length 2 with near distance 0.1 puts the far plane at 2.1.
    m_farDistance = length + nearDistance;
    m_nearDistance = nearDistance;
    m_viewAngle = KivoRayPass::viewAngle(m_viewWidth, m_farDistance);
}

void KivoIntersectFaceVisitor::apply(KivoModelData& node)
{
    // Only pointers are kept, so the mesh must outlive later corner look-ups. If several meshes
    // are visited, the last one's arrays stay.
    m_faces = node.getFaceArray();
    m_normals = node.getNormalArray();
    m_halfEdges = node.getHalfEdgeArray();
    m_vertices = node.getVertexArray();
}

// Both sides must come from the grid: if either call fails the result is false and the caller
// draws both, even when `away` was already answered. Without a grid, or in perspective mode, the
// grid is not asked at all.
bool KivoIntersectFaceVisitor::sampleFromGrid(bool mirrored, KivoRayPass::GridFaces& away,
                                              KivoRayPass::GridFaces& toward) const
{
    const float nearZ = KivoRayPass::kOrthoNear;
    // Culling the front faces shows the clockwise ones, unless the model is mirrored.
    return m_grid && m_projectMode == ORTHO_MODE
        && m_grid->sampledFaces(m_eye, m_direction, m_viewWidth, nearZ, m_farDistance, mirrored, away)
        && m_grid->sampledFaces(m_eye, m_direction, m_viewWidth, nearZ, m_farDistance, !mirrored, toward);
}

bool KivoIntersectFaceVisitor::drawSamples(KivoModelInstance& node, bool mirrored, KivoRayPass::GridFaces& away,
                                           KivoRayPass::GridFaces& toward)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    QOpenGLFramebufferObject* fbo = KivoRayPass::framebuffer();
    // Leaves before any OpenGL state is touched.
    if (!context || !fbo)
        return false;
    QOpenGLFunctions* gl = context->functions();
    fbo->bind();
    // White reads back as id 0xFFFFFF, the value getFaceIndex takes for no face.
    gl->glClearColor(1, 1, 1, 1);
    gl->glViewport(0, 0, KivoRayPass::kImageSize, KivoRayPass::kImageSize);

    KivoRendSupportFilterFaceVisitor faces;
    faces.setViewMatrix(KivoRayPass::viewMatrix(m_eye, m_direction, m_farDistance));
    faces.setProjectionMatrix(KivoRayPass::projectionMatrix(m_projectMode == ORTHO_MODE, m_viewWidth, m_viewAngle,
                                                            m_nearDistance, m_farDistance));
    if (!gl->glIsEnabled(GL_DEPTH_TEST))
        gl->glEnable(GL_DEPTH_TEST);

    // Faces turned away from the eye: seen from inside the model, or behind the facing surface.
    KivoRendSupportFilterFaceVisitor::cullFaces(mirrored, true);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    node.accept(faces);
    // Both passes share one framebuffer, so this image has to be read before the next clear wipes
    // it.
    KivoRayPass::gridFaces(fbo->toImage(), away);

    if (!gl->glIsEnabled(GL_DEPTH_TEST))
        gl->glEnable(GL_DEPTH_TEST);
    KivoRendSupportFilterFaceVisitor::cullFaces(mirrored, false);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    node.accept(faces);
    KivoRayPass::gridFaces(fbo->toImage(), toward);

    fbo->release();
    gl->glClearColor(0.917f, 0.917f, 0.917f, 1.0f);
    if (gl->glIsEnabled(GL_CULL_FACE))
        gl->glDisable(GL_CULL_FACE);
    return true;
}

void KivoIntersectFaceVisitor::apply(KivoModelInstance& node)
{
    // Must come first: it reaches the mesh's apply, which sets the arrays face3Point needs below.
    traverse(node);
    node.computeLocalToWorldMatrix(m_worldMatrix);
    const bool mirrored = KivoRendSupportFilterFaceVisitor::isMirrored(node);
    KivoRayPass::GridFaces away;
    KivoRayPass::GridFaces toward;
    if (!sampleFromGrid(mirrored, away, toward) && !drawSamples(node, mirrored, away, toward)) {
        m_worldMatrix.setToIdentity();
        return;
    }
    int backColumn = 0;
    int backRow = 0;
    const int back = getFaceIndexBySamples(away, backColumn, backRow);
    int frontColumn = 0;
    int frontRow = 0;
    const int front = getFaceIndexBySamples(toward, frontColumn, frontRow);

    // Only the far side of a surface is visible, so no hit is computed and m_hit and
    // m_intersectPoint stay as they were.
    if (back >= 0 && front == -1) {
        m_invalidPoint = true;
    } else if (front != -1) {
        // Column or row 4 lies half the view width from the eye: width 0.8 gives step 0.1, so
        // column -4 starts 0.4 lower in X. Rows count downwards, hence the minus in Y.
        const float step = m_viewWidth * 0.125f;
        const QVector3D frontStart(m_eye.x() + frontColumn * step, m_eye.y() - frontRow * step, m_eye.z());
        const QVector3D p1 = validInternalPoint(front, frontStart, m_direction);
        QVector3D c0, c1, c2;
        // Done before the back face is tested, because that second validInternalPoint call
        // overwrites m_hit and m_faceIndex.
        if (m_hit && face3Point(front, c0, c1, c2)) {
            const QVector3D n = QVector3D::crossProduct(c1 - c0, c2 - c0).normalized();
            m_hitFaceNormal = mirrored ? -n : n;
        }
        if (back >= 0) {
            const QVector3D backStart(m_eye.x() + backColumn * step, m_eye.y() - backRow * step, m_eye.z());
            const QVector3D p2 = validInternalPoint(back, backStart, m_direction);
            // With the front met at Z 5 and the back at Z 8, the back lies above and the point is
            // invalid; at Z 3 it is not.
            if (p2.z() > p1.z())
                m_invalidPoint = true;
        }
        m_intersectPoint = p1;
    }
    // Corner look-ups after the test therefore return the mesh's stored coordinates, not world
    // ones.
    m_worldMatrix.setToIdentity();
}

int KivoIntersectFaceVisitor::getFaceIndexByImage(QImage& image, int& column, int& row)
{
    KivoRayPass::GridFaces faces;
    KivoRayPass::gridFaces(image, faces);
    return getFaceIndexBySamples(faces, column, row);
}

int KivoIntersectFaceVisitor::getFaceIndexBySamples(const KivoRayPass::GridFaces& faces, int& column, int& row)
{
    int bestFace = -1;
    float bestScore = -1.0f;
    const QVector<QPoint>& order = KivoRayPass::gridOrder();
    // faces[n] belongs to order[n], so both must run in the same order.
    for (int n = 0; n < order.size(); ++n) {
        const int face = faces[n];
        if (face < 0 || face == bestFace)
            continue;
        QVector3D p0, p1, p2;
        if (!face3Point(face, p0, p1, p2))
            continue;
        const float score = (p0.z() + p1.z() + p2.z()) / 3.0f;
        // Corners at Z 2, 4 and 6 score 4 and beat a flat face at 3. On a tie the earlier grid
        // position stays, and a mean of -1 or lower is not chosen.
        if (score > bestScore) {
            bestFace = face;
            bestScore = score;
            column = order[n].x();
            row = order[n].y();
        }
    }
    return bestFace;
}

QVector3D KivoIntersectFaceVisitor::validInternalPoint(long face, QVector3D start, QVector3D direction)
{
    QVector3D p0, p1, p2;
    if (face == -1 || !face3Point(face, p0, p1, p2)) {
        m_hit = false;
        return QVector3D();
    }
    m_faceIndex = int(face);
    // The same for every face; the met face's own direction is in m_hitFaceNormal, set by apply.
    m_faceNormal = QVector3D(0, 0, 1);
    const QVector3D end = start + direction * (m_nearDistance + m_farDistance);
    QVector3D point;
    if (KivoGeometryUtils::getPlaneLineIntersection(p0, p1, p2, start, end, point, false)) {
        m_hit = true;
        return point;
    }
    m_hit = false;
    m_invalidPoint = false;
    return QVector3D();
}

bool KivoIntersectFaceVisitor::face3Point(long face, QVector3D& p0, QVector3D& p1, QVector3D& p2)
{
    // A face index read from an image belongs to the drawn mesh; the checks only keep a stray
    // colour (another drawing in the same framebuffer) from reading past the arrays.
    if (!m_faces || !m_halfEdges || !m_vertices || face < 0 || size_t(face) >= m_faces->size())
        return false;
    // Follows the face's loop of three half-edges, checking each index before it is used. The
    // corners come out in loop order, which gives the cross product in apply its sign, and are
    // written only once all checks have passed.
    const unsigned int e0 = (*m_faces)[size_t(face)].firstHalfEdge;
    if (e0 >= m_halfEdges->size())
        return false;
    const unsigned int e1 = (*m_halfEdges)[e0].next;
    if (e1 >= m_halfEdges->size())
        return false;
    const unsigned int e2 = (*m_halfEdges)[e1].next;
    if (e2 >= m_halfEdges->size())
        return false;
    const unsigned int count = unsigned(m_vertices->size());
    const unsigned int v0 = (*m_halfEdges)[e0].vertex;
    const unsigned int v1 = (*m_halfEdges)[e1].vertex;
    const unsigned int v2 = (*m_halfEdges)[e2].vertex;
    if (v0 >= count || v1 >= count || v2 >= count)
        return false;
    p0 = mapFacePoint(m_worldMatrix, (*m_vertices)[int(v0)]);
    p1 = mapFacePoint(m_worldMatrix, (*m_vertices)[int(v1)]);
    p2 = mapFacePoint(m_worldMatrix, (*m_vertices)[int(v2)]);
    return true;
}

QVector3D KivoIntersectFaceVisitor::collisionFaceNormal(long face)
{
    // Normals are stored three to a face, one per corner: face 4 starts at index 12.
    if (!m_normals || face < 0 || 3 * face >= m_normals->size())
        return QVector3D();
    QMatrix4x4 rotation = m_worldMatrix;
    // Drops the translation, since a direction must not move with the model. Any scale remains, so
    // the result need not have unit length.
    rotation.setColumn(3, QVector4D(0, 0, 0, 1));
    return mapFacePoint(rotation, (*m_normals)[int(3 * face)]);
}

int KivoIntersectFaceVisitor::getFaceIndex()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return -1;
    QOpenGLFunctions* gl = context->functions();
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The first position in grid order that shows a face wins; heights are not compared, unlike in
    // getFaceIndexBySamples.
    for (const QPoint& position : KivoRayPass::gridOrder()) {
        const QPoint pixel = KivoRayPass::gridPixel(position);
        unsigned char rgb[3] = {0, 0, 0};
        gl->glReadPixels(pixel.x(), KivoRayPass::kImageSize - pixel.y(), 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        const int id = KivoRendSupportFilterFaceVisitor::faceIndex(rgb);
        if (id != 0xFFFFFF)
            return id;
    }
    return -1;
}
