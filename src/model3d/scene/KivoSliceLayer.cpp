#include "KivoSliceLayer.h"

#include "BlendFunc.h"
#include "KivoRenderInfo.h"
#include "KivoTriangleBuffer.h"
#include "Texture2D.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <algorithm>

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
    // One texture for the layer's life, its pixels replaced at the next draw: the layer viewer
    // changes the image from slider handlers with no current context, where dropping the old
    // texture would leak a full-size GL texture per layer shown.
    if (!m_texture) {
        m_texture = QSharedPointer<Texture2D>::create();
        m_texture->setMagnificationFilter(QOpenGLTexture::Nearest);
        m_texture->setMinificationFilter(QOpenGLTexture::Nearest);
        m_texture->setWrapMode(QOpenGLTexture::DirectionS, QOpenGLTexture::ClampToEdge);
        m_texture->setWrapMode(QOpenGLTexture::DirectionT, QOpenGLTexture::ClampToEdge);
        m_texture->setMaximumAnisotropy(16.0f);
    }
    m_texture->replaceImage(image);
    const QSharedPointer<KivoStateSet> stateSet = getOrCreateStateSet();
    stateSet->setTextureAttribute(0, m_texture);
    stateSet->setMode(GL_BLEND, KivoStateSet::ValueOn);
    stateSet->setAttribute(QSharedPointer<BlendFunc>::create(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
}

void KivoSliceLayer::draw(KivoRenderInfo& renderInfo)
{
    if (m_dirty) {
        if (m_vertexBuffer.isCreated())
            m_vertexBuffer.destroy();
        if (!m_vertexArray || m_vertexArray->isEmpty())
            return;
        KivoTriangleBuffer::refill(m_vertexBuffer, m_vertexArray->constData(), m_vertexArray->size() * int(sizeof(QVector3D)));
        const int indexBytes = m_indexArray ? m_indexArray->size() * int(sizeof(unsigned int)) : 0;
        KivoTriangleBuffer::refill(m_indexBuffer, m_indexArray ? m_indexArray->constData() : nullptr, indexBytes);
        KivoTriangleBuffer::refill(m_texCoordBuffer, m_texCoords.constData(), m_texCoords.size() * int(sizeof(QVector2D)));
        // An index past the vertices would make the driver read outside the vertex buffer; such
        // a layer is not drawn at all. Checked once per change, not per frame.
        m_indexCount = 0;
        if (m_indexArray) {
            const unsigned int vertexCount = unsigned(m_vertexArray->size());
            const bool inRange = std::all_of(m_indexArray->cbegin(), m_indexArray->cend(),
                                             [vertexCount](unsigned int index) { return index < vertexCount; });
            if (inRange)
                m_indexCount = m_indexArray->size() - m_indexArray->size() % 3;
        }
        m_vertexCount = m_vertexArray->size();
        m_dirty = false;
    }
    QOpenGLShaderProgram* program = renderInfo.getProgram();
    if (!program || m_indexCount == 0)
        return;
    const int position = program->attributeLocation("a_position");
    if (position >= 0) {
        m_vertexBuffer.bind();
        program->enableAttributeArray(position);
        program->setAttributeBuffer(position, GL_FLOAT, 0, 3, int(sizeof(QVector3D)));
    }
    m_indexBuffer.bind();
    const int texcoord = program->attributeLocation("a_texcoord");
    // Only an image layer (six vertices at most) has a coordinate for every vertex; a larger
    // mesh would read past the coordinate buffer, so it gets one constant coordinate.
    const bool feedCoordinates = texcoord >= 0 && m_vertexCount <= m_texCoords.size();
    if (feedCoordinates) {
        m_texCoordBuffer.bind();
        program->enableAttributeArray(texcoord);
        program->setAttributeBuffer(texcoord, GL_FLOAT, 0, 2, int(sizeof(QVector2D)));
    } else if (texcoord >= 0) {
        program->disableAttributeArray(texcoord);
        program->setAttributeValue(texcoord, QVector2D(0.0f, 0.0f));
    }
    program->setUniformValue("isImage", static_cast<GLint>(m_image.isNull() ? 0 : 1));
    QOpenGLContext::currentContext()->functions()->glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_INT, nullptr);
    if (feedCoordinates)
        program->disableAttributeArray(texcoord);
    if (position >= 0)
        program->disableAttributeArray(position);
    m_indexBuffer.release();
    m_vertexBuffer.release();
}
