/*
 * Keeps the geometry, textures and state set of a screen-facing square and moves it during a drag.
 * computeMatrix() has to run before a drag is projected, because it stores the matrix that
 * projectOnOwnPlane() combines with the one from setMVPWMatrix(). A new radius only sets m_dirty;
 * the buffers are refilled in the draw methods, where a context is current. New images reach their
 * textures through setDefaultState() or setHovered().
 */
#include "KivoBillBoard.h"

#include "BlendFunc.h"
#include "KivoNodeVistor.h"
#include "KivoPlaneProjector.h"
#include "KivoRenderInfo.h"
#include "KivoTriangleBuffer.h"
#include "KivoRenderSceneVistor.h"
#include "Texture2D.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

namespace {

constexpr float kDefaultRadius = 5.0f;

// The corners pair by index with m_texCoords, so both lists must keep the same order. Radius 5
// gives a square of side 10.
QVector<QVector3D> squareCorners(float r)
{
    // Quad-strip order.
    return {QVector3D(-r, r, 0.0f), QVector3D(-r, -r, 0.0f), QVector3D(r, r, 0.0f), QVector3D(r, -r, 0.0f)};
}

QSharedPointer<Texture2D> handleTexture()
{
    auto texture = QSharedPointer<Texture2D>::create();
    texture->setMagnificationFilter(QOpenGLTexture::Linear);
    texture->setMinificationFilter(QOpenGLTexture::LinearMipMapLinear);
    texture->setWrapMode(QOpenGLTexture::DirectionS, QOpenGLTexture::ClampToEdge);
    texture->setWrapMode(QOpenGLTexture::DirectionT, QOpenGLTexture::ClampToEdge);
    texture->setMaximumAnisotropy(16.0f);
    return texture;
}

// Puts the image into the texture unless it holds it already; the GL texture is kept.
void refreshTexture(Texture2D& texture, const QImage& image)
{
    // Copies of a QImage share a cache key until one is modified, so unchanged images are
    // recognised without comparing pixels.
    if (texture.getImage().cacheKey() != image.cacheKey())
        texture.replaceImage(image);
}

} // namespace

KivoBillBoard::KivoBillBoard()
    : m_vertices(squareCorners(kDefaultRadius)),
      m_texCoords({QVector2D(0.0f, 1.0f), QVector2D(0.0f, 0.0f), QVector2D(1.0f, 1.0f), QVector2D(1.0f, 0.0f)}),
      m_vertexBuffer(QOpenGLBuffer::VertexBuffer),
      m_texCoordBuffer(QOpenGLBuffer::VertexBuffer)
{
    setDefaultState();
}

KivoBillBoard::~KivoBillBoard() = default;

void KivoBillBoard::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}

void KivoBillBoard::setRadius(float radius)
{
    m_vertices = squareCorners(radius);
    m_dirty = true;
}

void KivoBillBoard::setDefaultState()
{
    // Both textures live as long as the billboard: hover swaps them, and dropping one from a
    // mouse handler (no current context) would leak its GL texture.
    if (!m_normalTexture)
        m_normalTexture = handleTexture();
    if (!m_hoveredTexture)
        m_hoveredTexture = handleTexture();
    refreshTexture(*m_normalTexture, m_image);
    // A fresh set replaces the old one: changes made through an earlier getQuadStateSet() are
    // dropped, and the normal texture is shown again.
    m_quadStateSet = QSharedPointer<KivoStateSet>::create();
    m_quadStateSet->setMode(GL_BLEND, KivoStateSet::ValueOn);
    m_quadStateSet->setAttribute(QSharedPointer<BlendFunc>::create(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    m_quadStateSet->setTextureAttribute(0, m_normalTexture);
    m_quadStateSet->setMode(GL_DEPTH_TEST, 0);
}

void KivoBillBoard::setHovered(bool hovered)
{
    const QSharedPointer<Texture2D>& texture = hovered ? m_hoveredTexture : m_normalTexture;
    refreshTexture(*texture, hovered ? m_hoveredImage : m_image);
    m_quadStateSet->setTextureAttribute(0, texture);
}

bool KivoBillBoard::computeMatrix(QMatrix4x4& modelView)
{
    // The transposed 3x3 part undoes the rotation in modelView. A transpose equals the inverse
    // only for a pure rotation, so the incoming matrix must carry no scale or shear.
    QMatrix4x4 frame;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            frame(row, column) = modelView(column, row);
    frame(0, 3) = m_pivotPoint.x();
    frame(1, 3) = m_pivotPoint.y();
    frame(2, 3) = m_pivotPoint.z();
    // Stored without the drag offset, so the coordinates used for dragging stay fixed at the pivot
    // while the square moves.
    m_billboardMatrix = frame;

    // Each call multiplies on the right, so a corner gets the local position first, then the
    // scale, then the drag. Local x 10, factor 2 and drag 3 put the centre at x = 23; the drag
    // itself is not scaled.
    QMatrix4x4 local;
    local.translate(m_dragOffset);
    local.scale(m_frustumFactor, m_frustumFactor, 1.0f);
    local.translate(m_localPosition);

    modelView = modelView * frame * local;
    return true;
}

QVector3D KivoBillBoard::projectOnOwnPlane(const QPoint& windowPoint) const
{
    // The plane is z = 0 in the billboard's own coordinates, which the matrix below maps to the
    // window.
    KivoPlaneProjector projector(QVector4D(0.0f, 0.0f, 1.0f, 0.0f));
    projector.setMVPWMatrix(m_mvpwMatrix * m_billboardMatrix);
    QVector3D result;
    projector.project(windowPoint, result);
    return result;
}

void KivoBillBoard::beginMoving(const QPoint& windowPoint)
{
    m_dragStart = projectOnOwnPlane(windowPoint);
}

void KivoBillBoard::onMoving(const QPoint& windowPoint)
{
    // Measured from the start of the drag rather than added to the previous offset, so skipped
    // mouse events cause no drift.
    m_dragOffset = projectOnOwnPlane(windowPoint) - m_dragStart;
}

void KivoBillBoard::endMoving()
{
    m_dragStart = QVector3D();
    m_dragOffset = QVector3D();
}

void KivoBillBoard::fillCornerBuffer()
{
    KivoTriangleBuffer::refill(m_vertexBuffer, m_vertices.constData(), m_vertices.size() * int(sizeof(QVector3D)));
}

int KivoBillBoard::feedCorners(QOpenGLShaderProgram& program)
{
    // setAttributeBuffer() records the buffer bound at the time of the call, so the corners must
    // be bound first.
    m_vertexBuffer.bind();
    const int location = program.attributeLocation("a_position");
    if (location >= 0) {
        program.enableAttributeArray(location);
        program.setAttributeBuffer(location, GL_FLOAT, 0, 3, int(sizeof(QVector3D)));
    }
    return location;
}

void KivoBillBoard::draw(KivoRenderInfo& renderInfo)
{
    KivoRenderSceneVistor* visitor = renderInfo.getRenderVistor();
    QOpenGLShaderProgram* program = renderInfo.getProgram();
    // Returning here leaves m_dirty set, so a change made while hidden is uploaded at the next
    // real draw.
    if (!isShown() || !visitor || !program)
        return;
    if (m_dirty) {
        fillCornerBuffer();
        KivoTriangleBuffer::refill(m_texCoordBuffer, m_texCoords.constData(), m_texCoords.size() * int(sizeof(QVector2D)));
        m_dirty = false;
    }
    const int position = feedCorners(*program);
    // The position array keeps the buffer it was given, so binding another one here does not
    // disturb it.
    m_texCoordBuffer.bind();
    const int texLocation = program->attributeLocation("a_texcoord");
    if (texLocation >= 0) {
        program->enableAttributeArray(texLocation);
        program->setAttributeBuffer(texLocation, GL_FLOAT, 0, 2, int(sizeof(QVector2D)));
    }
    // The push must stay paired with the pop below, so no return may come between them.
    visitor->pushStateSet(m_quadStateSet.data());
    visitor->applyState();
    visitor->glDrawArrays(GL_QUAD_STRIP, 0, 4);
    visitor->popStateSet();
    // The arrays point into 4-entry buffers: left enabled, the next drawable would read past them.
    if (texLocation >= 0)
        program->disableAttributeArray(texLocation);
    if (position >= 0)
        program->disableAttributeArray(position);
    // This bind replaced the corner buffer on the same target, so one release clears both.
    m_texCoordBuffer.release();
}

void KivoBillBoard::drawForPicked(QOpenGLShaderProgram& program)
{
    if (!isShown())
        return;
    // The coordinate buffer is left for draw(), which still refills both while dirty.
    if (m_dirty)
        fillCornerBuffer();
    const int position = feedCorners(program);
    // This pass has no visitor to draw through, so it needs a current context to get the functions
    // from.
    QOpenGLContext::currentContext()->functions()->glDrawArrays(GL_QUAD_STRIP, 0, 4);
    if (position >= 0)
        program.disableAttributeArray(position);
    m_vertexBuffer.release();
}
