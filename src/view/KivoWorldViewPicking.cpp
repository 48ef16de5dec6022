// KivoWorldView: what lies under a point of the widget, found by drawing the scene once more
// off screen with every pickable thing in a colour that names it.
#include "KivoBillBoard.h"
#include "KivoCylinderProjector.h"
#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoPickBillboradVistor.h"
#include "KivoPickTrackBallVistor.h"
#include "KivoPickedRenderSceneVistor.h"
#include "KivoPlaneProjector.h"
#include "KivoRenderInstancePickedVistor.h"
#include "KivoTriangleIntersectVistor.h"
#include "KivoWorldView.h"
#include "WorldViewState.h"

#include <QMap>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QVector4D>

#include <cmath>
#include <vector>

// Flips y from Qt's top-down count to OpenGL's bottom-up one. The result stays in widget pixels,
// not device pixels: in a view 600 high, y = 0 gives 600 and y = 599 gives 1.
QPoint KivoWorldView::glPoint(const QPoint& position) const
{
    return QPoint(position.x(), height() - position.y());
}

// Leaves the pick framebuffer bound and the viewport changed, so a caller pairs it with
// releasePickFramebuffer. A framebuffer of the right size is used again with its old contents,
// which is why a pass clears it before drawing.
void KivoWorldView::bindPickFramebuffer()
{
    makeCurrent();
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels, rounded to the nearest: 801 widget pixels at a ratio of 1.5 make
    // 1201.5, so 1202.
    const QSize size(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
    if (!state->pickFramebuffer || state->pickFramebuffer->size() != size)
        state->pickFramebuffer =
            QSharedPointer<QOpenGLFramebufferObject>::create(size, QOpenGLFramebufferObject::Depth);
    state->pickFramebuffer->bind();
    glViewport(0, 0, size.width(), size.height());
}

// Pixels must be read before this runs, since the framebuffer may be gone afterwards.
void KivoWorldView::releasePickFramebuffer()
{
    // A Qt OpenGL widget draws into a framebuffer of its own, so binding 0 here would send later
    // drawing to the wrong place.
    context()->functions()->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    if (!state->reusePickFramebuffer)
        state->pickFramebuffer.reset();
    // The clear colour is context state: the black or white of a pick pass would otherwise stay
    // for the next clear that sets none.
    glClearColor(0.917f, 0.917f, 1.0f, 1.0f);
    restoreViewport();
}

// Needs the pick framebuffer still bound. Alpha is forced to 255, so the colours handed to the
// visitors' queries are opaque.
QColor KivoWorldView::readPickPixel(const QPoint& position)
{
    // The device pixel under the cursor: on a HiDPI screen one widget pixel covers several.
    const qreal ratio = devicePixelRatioF();
    const QSize size = state->pickFramebuffer->size();
    const int x = qBound(0, int(std::floor(position.x() * ratio)), size.width() - 1);
    // Rows count from the bottom, and the 1 taken off turns an edge into a row index. With a
    // height of 600 and a ratio of 2, y = 0 gives 1200 - 1 = 1199, the top row, and y = 600 gives
    // -1, clamped to 0.
    const int y = qBound(0, int(std::lround((height() - position.y()) * ratio)) - 1, size.height() - 1);
    unsigned char rgb[3] = {0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    return QColor(rgb[0], rgb[1], rgb[2], 255);
}

// The visitor that draws the scene is also the one asked which instance a colour belongs to, so it
// has to live until the query. Null also comes back while the view has no valid context or pick
// program.
KivoModelInstance* KivoWorldView::getInstanceByScreen(QPoint position)
{
    if (!isValid() || !state->pickedProgram)
        return nullptr;
    bindPickFramebuffer();
    // With the depth test on, the instance nearest the eye keeps the pixel, whatever order the
    // scene is walked in.
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.917f, 0.917f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    state->pickedProgram->bind();
    KivoPickedRenderSceneVistor visitor;
    visitor.setShaderProgram(state->pickedProgram.data());
    visitor.pushProjectionMatrix(state->projectionMatrix);
    visitor.pushModelViewMatrix(state->modelViewMatrix);
    state->rootNode->accept(visitor);
    visitor.popModelViewMatrix();
    visitor.popProjectionMatrix();
    const QColor color = readPickPixel(position);
    glDisable(GL_DEPTH_TEST);
    releasePickFramebuffer();
    return visitor.queryPickedInstance(color);
}

// The axis is told by a channel at exactly 255, not by a colour lookup: (0, 255, 0) is the Y ring,
// while a ring edge darkened to (254, 0, 0) gives AXIS_NONE.
KivoWorldView::CylinderAxis KivoWorldView::getCylinderByScreen(const QPoint& position)
{
    if (!isValid() || !state->pickedProgram)
        return AXIS_NONE;
    bindPickFramebuffer();
    // Black like the sphere: the view's grey has a full blue channel and would read as the Z ring.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    state->pickedProgram->bind();
    KivoPickTrackBallVistor visitor;
    visitor.setProgram(state->pickedProgram.data());
    visitor.setProjectionMatrix(state->projectionMatrix);
    visitor.setViewMatrix(state->modelViewMatrix);
    state->rootNode->accept(visitor);
    const QColor color = readPickPixel(position);
    releasePickFramebuffer();
    // Red first: a blended edge pixel such as (255, 200, 0) is the X ring.
    if (color.red() == 255)
        return AXIS_X;
    if (color.green() == 255)
        return AXIS_Y;
    if (color.blue() == 255)
        return AXIS_Z;
    return AXIS_NONE;
}

KivoBillBoard* KivoWorldView::getBillboardByScreen(const QPoint& position)
{
    if (!isValid() || !state->pickedProgram)
        return nullptr;
    bindPickFramebuffer();
    // The view's grey will do here, unlike in the ring pass, because the whole colour is looked up
    // and no single channel decides.
    glClearColor(0.917f, 0.917f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    state->pickedProgram->bind();
    KivoPickBillboradVistor visitor;
    visitor.setProgram(state->pickedProgram.data());
    visitor.setProjectionMatrix(state->projectionMatrix);
    visitor.setViewMatrix(state->modelViewMatrix);
    state->rootNode->accept(visitor);
    const QColor color = readPickPixel(position);
    releasePickFramebuffer();
    return visitor.queryPickedBillboard(color);
}

// Works in two steps: the faces are drawn in colours that name them, then node is searched for the
// triangle with the colour read. faceVisitor must arrive with its program and matrices set. When
// false is returned, point and normal are left as they were.
bool KivoWorldView::intersectPickedTriangle(const QPoint& position, KivoNodeVistor& faceVisitor, KivoNode& node,
                                            QVector3D& point, QVector3D& normal)
{
    if (!state->pickFaceProgram)
        return false;
    bindPickFramebuffer();
    glEnable(GL_DEPTH_TEST);
    // White stands for no triangle, so a pixel that no face covers ends in the false return below.
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    state->pickFaceProgram->bind();
    state->rootNode->accept(faceVisitor);
    const QColor color = readPickPixel(position);
    glDisable(GL_DEPTH_TEST);
    releasePickFramebuffer();

    KivoTriangleIntersectVistor triangle;
    triangle.setTriangleColor(color);
    // The flipped point goes with the matrix used for the ray, whereas readPickPixel takes the
    // unflipped position and does its own conversion.
    triangle.setMousePos(glPoint(position));
    triangle.setMVPWMatrix(obtainWorldViewTrayMVPWMatrix());
    node.accept(triangle);
    // A misread pixel (white, or past the mesh's triangles) names no triangle: no point to give.
    if (!triangle.hasTriangle())
        return false;
    point = triangle.getIntersection();
    normal = triangle.getNormal();
    return true;
}

// Draws twice: once to find the instance, once to find the face on it. *model is written even when
// the result is false, so it can name an instance for which no point was found; on true it is
// never null. Callers with no use for the instance may pass a null model.
bool KivoWorldView::getLineModelIntersection(const QPoint& position, KivoModelInstance** model, QVector3D& point,
                                             QVector3D& normal)
{
    KivoModelInstance* picked = getInstanceByScreen(position);
    if (model)
        *model = picked;
    if (!picked)
        return false;
    KivoRenderInstancePickedVistor visitor;
    // The face program may still be null at this point; intersectPickedTriangle checks it before
    // anything is drawn with the visitor.
    visitor.setProgram(state->pickFaceProgram.data());
    visitor.setProjectionMatrix(state->projectionMatrix);
    visitor.setViewMatrix(state->modelViewMatrix);
    visitor.setRenderedInstance(picked);
    return intersectPickedTriangle(position, visitor, *picked, point, normal);
}

QVector3D KivoWorldView::computeLineAndPlaneIntersectionModel(const QPoint& position)
{
    KivoPlaneProjector projector;
    // Normal (0, 0, 1) and distance 0: the plane z = 0, where the plate lies.
    projector.setPlane(QVector4D(0, 0, 1, 0));
    projector.setMVPWMatrix(obtainWorldViewTrayMVPWMatrix());
    // Whatever the answer: seen from below, the ray point nearest the origin.
    QVector3D point;
    projector.project(glPoint(position), point);
    return point;
}

// Gives the plate point only if it falls inside the build area, which is centred on the origin:
// with a width of 200, x = 100 is accepted and x = 100.5 is not. Otherwise the ray point nearest
// the origin comes back, so callers test z to learn which they got.
QVector3D KivoWorldView::computeLineAndPlaneIntersectionSupport(const QPoint& position)
{
    KivoPlaneProjector projector;
    projector.setPlane(QVector4D(0, 0, 1, 0));
    projector.setMVPWMatrix(obtainWorldViewTrayMVPWMatrix());
    QVector3D hit;
    QVector3D nearest;
    const bool usable = projector.project(glPoint(position), hit, nearest);
    // Inclusive edges: a point exactly on the plate's border is still on the plate.
    if (usable && std::fabs(hit.x()) <= state->buildArea.x() / 2 && std::fabs(hit.y()) <= state->buildArea.y() / 2)
        return hit;
    return nearest;
}

QVector3D KivoWorldView::computeLineAndCylinderIntersection(const QPoint& position)
{
    KivoCylinderProjector projector;
    projector.setMVPWMatrix(obtainWorldViewTrayMVPWMatrix());
    projector.setCylinder(state->trackBallCylinder);
    // The axis comes from the state, so it has to be set before this is called.
    projector.setCylinderAxis(state->pushedAxis);
    QVector3D point;
    projector.project(glPoint(position), point);
    return point;
}

// Finds the instances with at least one visible pixel in the rectangle; one wholly hidden behind
// others is not found. rectMin and rectMax are widget pixels with y counted from the bottom, since
// they reach glReadPixels without a flip.
QVector<KivoModelInstance*> KivoWorldView::boxSelectInstances()
{
    if (!isValid() || !state->pickedProgram)
        return {};
    const qreal ratio = devicePixelRatioF();
    // A rectangle without width or height still covers one pixel, so a plain click selects what
    // lies under it.
    const int w = state->rectMax.x() == state->rectMin.x() ? 1 : state->rectMax.x() - state->rectMin.x();
    const int h = state->rectMax.y() == state->rectMin.y() ? 1 : state->rectMax.y() - state->rectMin.y();
    const int dw = qMax(1, int(std::lround(w * ratio)));
    const int dh = qMax(1, int(std::lround(h * ratio)));
    // Filled with white so that bytes the read leaves unwritten count as background. The size_t
    // casts keep the product from overflowing an int.
    std::vector<unsigned char> buffer(size_t(dw) * size_t(dh) * 4, 0xFF);

    bindPickFramebuffer();
    state->pickedProgram->bind();
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    KivoPickedRenderSceneVistor visitor;
    visitor.setShaderProgram(state->pickedProgram.data());
    visitor.pushProjectionMatrix(state->projectionMatrix);
    visitor.pushModelViewMatrix(state->modelViewMatrix);
    state->rootNode->accept(visitor);
    visitor.popModelViewMatrix();
    visitor.popProjectionMatrix();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(int(std::lround(state->rectMin.x() * ratio)), int(std::lround(state->rectMin.y() * ratio)), dw, dh,
                 GL_RGBA, GL_UNSIGNED_BYTE, buffer.data());

    // Runs of one colour cost one map lookup; the opaque white background names nothing.
    QMap<quint32, QColor> colors;
    quint32 previous = 0xFFFFFFFFu;
    for (size_t i = 0; i + 3 < buffer.size(); i += 4) {
        // Packs red into the lowest byte and alpha into the highest: (1, 2, 3, 255) becomes
        // 0xFF030201, and opaque white becomes 0xFFFFFFFF.
        const quint32 v = quint32(buffer[i]) | quint32(buffer[i + 1]) << 8 | quint32(buffer[i + 2]) << 16
            | quint32(buffer[i + 3]) << 24;
        // A colour that returns after another one is inserted again, but the map still holds it
        // once.
        if (v != previous && v != 0xFFFFFFFFu)
            colors.insert(v, QColor(buffer[i], buffer[i + 1], buffer[i + 2], buffer[i + 3]));
        previous = v;
    }
    glDisable(GL_DEPTH_TEST);
    releasePickFramebuffer();
    // The colours come out in the order of their packed values, not of their place on the screen.
    return visitor.queryPickedInstances(colors.values().toVector());
}
