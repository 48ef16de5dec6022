/*
 * Supplies the fixed parts of an off-screen id pass: a small framebuffer for each OpenGL context,
 * the view and projection matrices, and the decoding of the image read back into one face per grid
 * visit. The framebuffer table is the shared state, guarded by a mutex; the other functions keep
 * nothing that changes between calls.
 */
#include "KivoRayPass.h"

#include "KivoRendSupportFilterFaceVisitor.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <cmath>
#include <memory>

QOpenGLFramebufferObject* KivoRayPass::framebuffer()
{
    static QMutex mutex;
    static QHash<QOpenGLContext*, std::shared_ptr<QOpenGLFramebufferObject>> framebuffers;

    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return nullptr;
    QMutexLocker lock(&mutex);
    auto found = framebuffers.constFind(context);
    if (found != framebuffers.constEnd())
        return found.value().get();
    auto fbo = std::make_shared<QOpenGLFramebufferObject>(kImageSize, kImageSize, QOpenGLFramebufferObject::Depth);
    framebuffers.insert(context, fbo);
    QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed, [context]() {
        // Declared before the lock, so it is destroyed after it: the framebuffer goes once the
        // mutex is released.
        std::shared_ptr<QOpenGLFramebufferObject> dropped;
        QMutexLocker lock(&mutex);
        dropped = framebuffers.take(context);
    });
    return fbo.get();
}

QMatrix4x4 KivoRayPass::viewMatrix(const QVector3D& eye, const QVector3D& direction, float farDistance)
{
    QVector3D up(0, 1, 0);
    // For a unit direction this is the squared sine of its angle to the Y axis, so +Z takes over
    // below a sine of 1e-6.
    if (QVector3D::crossProduct(direction, up).lengthSquared() < 1e-12f)
        up = QVector3D(0, 0, 1);
    QMatrix4x4 view;
    view.lookAt(eye, eye + direction * farDistance, up);
    return view;
}

QMatrix4x4 KivoRayPass::projectionMatrix(bool ortho, float viewWidth, float viewAngle, float nearDistance,
                                         float farDistance)
{
    QMatrix4x4 projection;
    if (ortho)
        projection.ortho(-viewWidth / 2, viewWidth / 2, -viewWidth / 2, viewWidth / 2, kOrthoNear, farDistance);
    else
        projection.perspective(viewAngle, 1.0f, nearDistance, farDistance);
    return projection;
}

const QVector<QPoint>& KivoRayPass::gridOrder()
{
    static const QVector<QPoint> order = [] {
        QVector<QPoint> positions;
        // Gives 5 x 5 x 4 = 100 visits, matching kGridVisits. Where a or k is 0 the signs fall
        // together and a position repeats, the centre four times.
        for (int a = 0; a <= 4; ++a)
            for (int k = 0; k <= 4; ++k)
                positions << QPoint(a, k) << QPoint(a, -k) << QPoint(-a, k) << QPoint(-a, -k);
        return positions;
    }();
    return order;
}

void KivoRayPass::gridFaces(const QImage& image, KivoRayPass::GridFaces& faces)
{
    const QVector<QPoint>& order = gridOrder();
    for (int n = 0; n < order.size(); ++n) {
        const QPoint pixel = gridPixel(order[n]);
        faces[n] = -1;
        if (!image.valid(pixel))
            continue;
        const QRgb rgb = image.pixel(pixel);
        if (!KivoRendSupportFilterFaceVisitor::isBackground(rgb))
            faces[n] = KivoRendSupportFilterFaceVisitor::faceIndex(rgb);
    }
}

float KivoRayPass::viewAngle(float viewWidth, float farDistance)
{
    // Twice the half angle, in degrees: a width of 2 at distance 1 gives 2 x atan(1) = 90.
    return float(2.0 * std::atan((viewWidth / farDistance) * 0.5) * 57.29577951308232);
}
