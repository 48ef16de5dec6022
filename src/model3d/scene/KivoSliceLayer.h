#pragma once
#include "KivoDrawable.h"

#include <QImage>
#include <QOpenGLBuffer>
#include <QSharedPointer>
#include <QVector2D>
#include <QVector3D>
#include <QVector>

class Texture2D;

// One layer of the layer viewer: an indexed triangle mesh, optionally textured with the layer
// image. An image layer is six vertices (two triangles, minimum corner first) that take the six
// fixed texture coordinates in order.
class KivoSliceLayer : public KivoDrawable
{
public:
    KivoSliceLayer();
    ~KivoSliceLayer() override;

    // Share the array and refill the buffers at the next draw.
    void setVertexArray(const QSharedPointer<QVector<QVector3D>>& vertices);
    void setIndexArray(const QSharedPointer<QVector<unsigned int>>& indices);
    QSharedPointer<QVector<QVector3D>> getVertexArray() { return m_vertexArray; }
    QSharedPointer<const QVector<QVector3D>> getVertexArray() const { return m_vertexArray; }
    QSharedPointer<QVector<unsigned int>> getIndexArray() { return m_indexArray; }
    QSharedPointer<const QVector<unsigned int>> getIndexArray() const { return m_indexArray; }

    // Keeps the image and puts it on texture unit 0 of the node's state set, blended. The layer
    // keeps one texture and replaces its pixels at the next draw: no current context needed.
    void setImage(const QImage& image);
    const QImage& getImage() const { return m_image; }

    // Draws nothing (and uploads nothing) without vertices; uploads once after each change of the
    // arrays. Draws nothing either when an index is not below the vertex count. "isImage" tells
    // the program whether to take the texture or its plain colour.
    void draw(KivoRenderInfo& renderInfo) override;
    bool isDirty() const { return m_dirty; }

private:
    QSharedPointer<QVector<QVector3D>> m_vertexArray;
    QSharedPointer<QVector<unsigned int>> m_indexArray;
    QVector<QVector2D> m_texCoords;
    QImage m_image;
    QSharedPointer<Texture2D> m_texture;
    QOpenGLBuffer m_vertexBuffer;
    QOpenGLBuffer m_indexBuffer;
    QOpenGLBuffer m_texCoordBuffer;
    bool m_dirty = true;
    // What the last upload checked: indices to draw (0 when one was out of range) and vertices.
    int m_indexCount = 0;
    int m_vertexCount = 0;
};
