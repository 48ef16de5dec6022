#pragma once
// What the segment (conflict) and ray (intersection) tests share: the 64 x 64 id image seen from
// the start point along the segment, its matrices, and the 9 x 9 sample grid near the centre.
#include <QImage>
#include <QMatrix4x4>
#include <QPoint>
#include <QVector3D>
#include <QVector>

#include <array>

class QOpenGLFramebufferObject;

class KivoRayPass
{
public:
    static constexpr int kImageSize = 64;
    // The grid's visits in order (gridOrder), the positions on the middle row and column visited
    // more than once.
    static constexpr int kGridVisits = 100;
    // One face per visit, in visiting order, -1 for none.
    using GridFaces = std::array<int, kGridVisits>;

    // The current context's 64 x 64 framebuffer with a depth buffer, made on first use and kept
    // until the context is destroyed: creating one per test cost more than drawing the model.
    // Null without a current context.
    static QOpenGLFramebufferObject* framebuffer();

    // Looks from `eye` along `direction` (unit) to the far end. The up vector is +Y; for a
    // direction along Y, where +Y gives no view at all, it is +Z (the grid is symmetric, so only
    // the ray test's world offsets, which assume +Y, are affected there).
    static QMatrix4x4 viewMatrix(const QVector3D& eye, const QVector3D& direction, float farDistance);
    // The orthographic box's near plane, whatever near distance a test asks for; the grid's
    // answers to orthographic tests take the same plane.
    static constexpr float kOrthoNear = 0.001f;
    // Orthographic box of `viewWidth` (near kOrthoNear) or the perspective of `viewAngle` degrees.
    static QMatrix4x4 projectionMatrix(bool ortho, float viewWidth, float viewAngle, float nearDistance,
                                       float farDistance);

    // The grid positions (i, j), each -4 to 4, in the order the tests visit them: for a and k from
    // 0 to 4, (a, k), (a, -k), (-a, k), (-a, -k). The pixel is (32 + 7i, 32 + 7j), row 0 at the top.
    static const QVector<QPoint>& gridOrder();
    static QPoint gridPixel(const QPoint& position) { return QPoint(32 + 7 * position.x(), 32 + 7 * position.y()); }
    // The face each grid pixel of a read-back id image shows, in grid order: -1 for background
    // (or a pixel the image lacks).
    static void gridFaces(const QImage& image, GridFaces& faces);

    // The vertical opening in degrees that covers `viewWidth` at `farDistance`.
    static float viewAngle(float viewWidth, float farDistance);
};
