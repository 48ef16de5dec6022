/*
 * Draws an indexed triangle mesh, with an optional image as its texture. The setters only store
 * data and mark the buffers as outdated; the upload waits for draw(), where an OpenGL context is
 * current. The image takes another path: setImage() puts a texture and blending into the node's
 * state set, which has to be applied before draw() so that the texture is bound by then.
 */
#include "KivoSliceLayer.h"

#include "BlendFunc.h"
#include "KivoRenderInfo.h"
#include "KivoTriangleBuffer.h"
#include "Texture2D.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

// The coordinates follow the vertex order of the two triangles: (0,0), (1,0), (1,1), then (1,1),
// (0,1), (0,0). The buffer objects get only their type here; nothing is created in OpenGL yet.
KivoSliceLayer::KivoSliceLayer()
    : m_texCoords({QVector2D(0, 0), QVector2D(1, 0), QVector2D(1, 1), QVector2D(1, 1), QVector2D(0, 1),
                   QVector2D(0, 0)}),
      m_vertexBuffer(QOpenGLBuffer::VertexBuffer),
      m_indexBuffer(QOpenGLBuffer::IndexBuffer),
      m_texCoordBuffer(QOpenGLBuffer::VertexBuffer)
{
}

KivoSliceLayer::~KivoSliceLayer() = default;

void KivoSliceLayer::setVertexArray(const QSharedPointer<QVector<QVector3D>>& vertices)
{
    // Only the pointer is taken. Points changed later in the shared array are not noticed until a
    // setter marks the buffers again.
    m_vertexArray = vertices;
    m_dirty = true;
}

void KivoSliceLayer::setIndexArray(const QSharedPointer<QVector<unsigned int>>& indices)
{
    m_indexArray = indices;
    m_dirty = true;
}

void KivoSliceLayer::setImage(const QImage& image)
{
    m_image = image;
    // Makes a new texture each time, since a Texture2D keeps the pixels it first uploaded.
    auto texture = QSharedPointer<Texture2D>::create();
    texture->setImage(image);
    // Nearest keeps the image's pixels sharp when enlarged, and clamping stops the border from
    // picking up colour from the opposite edge.
    texture->setMagnificationFilter(QOpenGLTexture::Nearest);
    texture->setMinificationFilter(QOpenGLTexture::Nearest);
    texture->setWrapMode(QOpenGLTexture::DirectionS, QOpenGLTexture::ClampToEdge);
    texture->setWrapMode(QOpenGLTexture::DirectionT, QOpenGLTexture::ClampToEdge);
    texture->setMaximumAnisotropy(16.0f);
    const QSharedPointer<KivoStateSet> stateSet = getOrCreateStateSet();
    stateSet->setTextureAttribute(0, texture);
    stateSet->setMode(GL_BLEND, KivoStateSet::ValueOn);
    // Mixes by the source alpha: at alpha 0.25 the result is a quarter of the layer and three
    // quarters of what is already there.
    stateSet->setAttribute(QSharedPointer<BlendFunc>::create(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
}

void KivoSliceLayer::draw(KivoRenderInfo& renderInfo)
{
    if (m_dirty) {
        // Drops the old vertices first, so a layer whose array was emptied does not keep them. The
        // return below leaves m_dirty set, so the next draw comes back here; past this block
        // m_vertexArray is non-null and was not empty when uploaded.
        if (m_vertexBuffer.isCreated())
            m_vertexBuffer.destroy();
        if (!m_vertexArray || m_vertexArray->isEmpty())
            return;
        // Sizes are in bytes: six vertices of three floats make 72.
        KivoTriangleBuffer::refill(m_vertexBuffer, m_vertexArray->constData(), m_vertexArray->size() * int(sizeof(QVector3D)));
        const int indexBytes = m_indexArray ? m_indexArray->size() * int(sizeof(unsigned int)) : 0;
        KivoTriangleBuffer::refill(m_indexBuffer, m_indexArray ? m_indexArray->constData() : nullptr, indexBytes);
        KivoTriangleBuffer::refill(m_texCoordBuffer, m_texCoords.constData(), m_texCoords.size() * int(sizeof(QVector2D)));
        m_dirty = false;
    }
    QOpenGLShaderProgram* program = renderInfo.getProgram();
    if (!program)
        return;
    const int position = program->attributeLocation("a_position");
    // The location is -1 when the program does not use the attribute, and it is then skipped.
    if (position >= 0) {
        m_vertexBuffer.bind();
        program->enableAttributeArray(position);
        program->setAttributeBuffer(position, GL_FLOAT, 0, 3, int(sizeof(QVector3D)));
    }
    m_indexBuffer.bind();
    const int texcoord = program->attributeLocation("a_texcoord");
    if (texcoord >= 0) {
        // Only an image layer (six vertices at most) has a coordinate for every vertex; a larger
        // mesh would read past the coordinate buffer, so it gets one constant coordinate.
        if (m_vertexArray->size() <= m_texCoords.size()) {
            m_texCoordBuffer.bind();
            program->enableAttributeArray(texcoord);
            program->setAttributeBuffer(texcoord, GL_FLOAT, 0, 2, int(sizeof(QVector2D)));
        } else {
            // An earlier layer may have left the array enabled at this location, and the constant
            // value counts only while it is disabled.
            program->disableAttributeArray(texcoord);
            program->setAttributeValue(texcoord, QVector2D(0.0f, 0.0f));
        }
    }
    program->setUniformValue("isImage", static_cast<GLint>(m_image.isNull() ? 0 : 1));
    const int count = m_indexArray ? m_indexArray->size() : 0;
    // The null pointer is an offset of 0 into the bound index buffer, and GL_UNSIGNED_INT matches
    // the element type of m_indexArray. Without indices the count is 0 and nothing is drawn.
    QOpenGLContext::currentContext()->functions()->glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
    m_indexBuffer.release();
    // Both vertex-type buffers share one binding point, so this also unbinds m_texCoordBuffer if
    // it was bound last.
    m_vertexBuffer.release();
}
