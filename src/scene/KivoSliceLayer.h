#pragma once
#include "KivoDrawable.h"

#include <QImage>
#include <QOpenGLBuffer>
#include <QSharedPointer>
#include <QVector2D>
#include <QVector3D>
#include <QVector>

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

    // Keeps the image and puts it on texture unit 0 of the node's state set, blended.
    void setImage(const QImage& image);
    const QImage& getImage() const { return m_image; }

    // Draws nothing (and uploads nothing) without vertices; "isImage" tells the program whether
    // to take the texture or its plain colour.
    void draw(KivoRenderInfo& renderInfo) override;
    bool isDirty() const { return m_dirty; }

private:
    QSharedPointer<QVector<QVector3D>> m_vertexArray;
    QSharedPointer<QVector<unsigned int>> m_indexArray;
    QVector<QVector2D> m_texCoords;
    QImage m_image;
    QOpenGLBuffer m_vertexBuffer;
    QOpenGLBuffer m_indexBuffer;
    QOpenGLBuffer m_texCoordBuffer;
    bool m_dirty = true;
};
