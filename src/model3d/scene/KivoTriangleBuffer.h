#pragma once
#include <QOpenGLBuffer>
#include <QVector3D>
#include <QVector>

class QOpenGLShaderProgram;

// Fixed triangle geometry of the indicator drawables: the vertices (three per triangle) and
// the buffer they are uploaded into once, at the first draw. Needs a current context to draw.
class KivoTriangleBuffer
{
public:
    KivoTriangleBuffer();
    explicit KivoTriangleBuffer(const QVector<QVector3D>& vertices);
    ~KivoTriangleBuffer();

    const QVector<QVector3D>& getVertices() const { return m_vertices; }
    void setVertices(const QVector<QVector3D>& vertices);
    bool isDirty() const { return m_dirty; }

    // Destroys the buffer when it exists, creates it anew, binds it and uploads the bytes.
    static void refill(QOpenGLBuffer& buffer, const void* data, int bytes);

    // Uploads while dirty, feeds "a_position" when the program has it and draws GL_TRIANGLES.
    void draw(QOpenGLShaderProgram* program);

private:
    QVector<QVector3D> m_vertices;
    QOpenGLBuffer m_buffer;
    bool m_dirty = true;
};
