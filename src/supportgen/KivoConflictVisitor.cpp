/*
 * Decides whether a segment is blocked by asking which face, if any, is visible from its start
 * looking along it. The setters store the view, then accepting a model instance runs the test,
 * either by a lookup in the triangle grid or by drawing face ids offscreen and searching the
 * image. Both routes only ever raise the public flag, so one visitor used for several segments
 * accumulates their results unless the caller clears it.
 */
#include "KivoConflictVisitor.h"

#include "KivoModelInstance.h"
#include "KivoRayPass.h"
#include "KivoRendSupportFilterFaceVisitor.h"
#include "KivoTriangleGrid.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

KivoConflictVisitor::KivoConflictVisitor()
    : KivoNodeVistor(VisitChildren)
{
}

KivoConflictVisitor::~KivoConflictVisitor() = default;

// The far distance is measured from the eye, so a length of 10 with a near distance of 0.5 gives
// 10.5.
void KivoConflictVisitor::setEyesAndDirectionAndLength(QVector3D eye, QVector3D direction, float length,
                                                       float nearDistance)
{
    m_eye = eye;
    m_direction = direction.normalized();
    m_farDistance = length + nearDistance;
    m_nearDistance = nearDistance;
    m_viewAngle = KivoRayPass::viewAngle(m_viewWidth, m_farDistance);
}

void KivoConflictVisitor::apply(KivoModelData&)
{
}

void KivoConflictVisitor::apply(KivoModelInstance& node)
{
    traverse(node);
    // The centre pixel is one of the grid's.
    bool shows = false;
    // The return value says whether the grid could decide, and shows carries the answer. A decided
    // "nothing shows" is therefore final and also skips the drawing.
    if (m_grid && !m_cullFaces && m_projectMode == ORTHO_MODE
        && m_grid->showsAtSample(m_eye, m_direction, m_viewWidth, KivoRayPass::kOrthoNear, m_farDistance, shows)) {
        if (shows)
            conflict = true;
        return;
    }
    QOpenGLContext* context = QOpenGLContext::currentContext();
    QOpenGLFramebufferObject* fbo = KivoRayPass::framebuffer();
    // Nothing is tested here, and conflict keeps its earlier value.
    if (!context || !fbo)
        return;
    QOpenGLFunctions* gl = context->functions();
    fbo->bind();
    // White reads back as 0xFFFFFF, the id that stands for no face.
    gl->glClearColor(1, 1, 1, 1);
    gl->glViewport(0, 0, KivoRayPass::kImageSize, KivoRayPass::kImageSize);

    KivoRendSupportFilterFaceVisitor faces;
    faces.setViewMatrix(KivoRayPass::viewMatrix(m_eye, m_direction, m_farDistance));
    faces.setProjectionMatrix(KivoRayPass::projectionMatrix(m_projectMode == ORTHO_MODE, m_viewWidth, m_viewAngle,
                                                            m_nearDistance, m_farDistance));
    if (!gl->glIsEnabled(GL_DEPTH_TEST))
        gl->glEnable(GL_DEPTH_TEST);
    if (m_cullFaces) {
        // Culling that is already on keeps its caller's settings. Since each drawn test ends with
        // culling off, the next one picks the side afresh for its own instance's mirroring.
        if (!gl->glIsEnabled(GL_CULL_FACE))
            KivoRendSupportFilterFaceVisitor::cullFaces(KivoRendSupportFilterFaceVisitor::isMirrored(node), false);
    } else if (gl->glIsEnabled(GL_CULL_FACE)) {
        gl->glDisable(GL_CULL_FACE);
    }

    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    node.accept(faces);
    QImage image = fbo->toImage();
    const int id = getFaceIndexByImage(image);
    if (id >= 0 && id != 0xFFFFFF)
        conflict = true;

    fbo->release();
    gl->glClearColor(0.917f, 0.917f, 0.917f, 1.0f);
    if (gl->glIsEnabled(GL_CULL_FACE))
        gl->glDisable(GL_CULL_FACE);
}

// The centre pixel wins over the grid, whose order decides between several visible faces; the id
// is thus not necessarily that of the nearest face.
int KivoConflictVisitor::getFaceIndexByImage(QImage& image)
{
    const int centre = KivoRayPass::kImageSize / 2;
    if (image.valid(centre, centre) && !KivoRendSupportFilterFaceVisitor::isBackground(image.pixel(centre, centre)))
        return KivoRendSupportFilterFaceVisitor::faceIndex(image.pixel(centre, centre));
    for (const QPoint& position : KivoRayPass::gridOrder()) {
        const QPoint pixel = KivoRayPass::gridPixel(position);
        if (!image.valid(pixel))
            continue;
        const QRgb rgb = image.pixel(pixel);
        if (!KivoRendSupportFilterFaceVisitor::isBackground(rgb))
            return KivoRendSupportFilterFaceVisitor::faceIndex(rgb);
    }
    return 0xFFFFFF;
}

int KivoConflictVisitor::getFaceIndex()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context)
        return -1;
    QOpenGLFunctions* gl = context->functions();
    // The alignment stays at 1 after the call.
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (const QPoint& position : KivoRayPass::gridOrder()) {
        const QPoint pixel = KivoRayPass::gridPixel(position);
        unsigned char rgb[3] = {0, 0, 0};
        // Window rows count from the bottom.
        gl->glReadPixels(pixel.x(), KivoRayPass::kImageSize - pixel.y(), 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        const int id = KivoRendSupportFilterFaceVisitor::faceIndex(rgb);
        if (id != 0xFFFFFF)
            return id;
    }
    return -1;
}
