/*
 * Draws two textured triangles beside the build plate as axis labels. The constructor paints the
 * label images and wraps each in a state set; build() turns the stored build area and camera
 * distance into vertices and texture coordinates; draw() uploads them when they have changed and
 * draws one triangle under each label's state set. The setters only store their values, so build()
 * must follow them for a change to show.
 */
#include "KivoViewTrayIndicator.h"

#include "KivoRenderInfo.h"
#include "KivoTriangleBuffer.h"
#include "KivoRenderSceneVistor.h"
#include "KivoStateSet.h"
#include "Texture2D.h"

#include <QCoreApplication>
#include <QImage>
#include <QOpenGLShaderProgram>
#include <QPainter>

namespace {

// One state set per label, with the texture on unit 0, lets draw() switch labels by pushing and
// popping.
QSharedPointer<KivoStateSet> labelStateSet(const QImage& image)
{
    auto texture = QSharedPointer<Texture2D>::create();
    texture->setImage(image);
    texture->setMagnificationFilter(QOpenGLTexture::Linear);
    texture->setMinificationFilter(QOpenGLTexture::LinearMipMapLinear);
    texture->setWrapMode(QOpenGLTexture::DirectionS, QOpenGLTexture::Repeat);
    texture->setWrapMode(QOpenGLTexture::DirectionT, QOpenGLTexture::Repeat);
    texture->setMaximumAnisotropy(16.0f);
    auto stateSet = QSharedPointer<KivoStateSet>::create();
    stateSet->setTextureAttribute(0, texture);
    return stateSet;
}


} // namespace

// The labels are painted here once, so the translated text stays in the language active at
// construction. Painting text needs an existing QGuiApplication.
KivoViewTrayIndicator::KivoViewTrayIndicator()
    : m_vertexBuffer(QOpenGLBuffer::VertexBuffer)
    , m_texCoordBuffer(QOpenGLBuffer::VertexBuffer)
    , m_xLabelStateSet(labelStateSet(labelImage(QStringLiteral("(X)"), 40)))
    , m_yLabelStateSet(labelStateSet(labelImage(QCoreApplication::translate("KivoViewTrayIndicator", "Column(Y)"), 35)))
{
}

KivoViewTrayIndicator::~KivoViewTrayIndicator() = default;

QImage KivoViewTrayIndicator::labelImage(const QString& text, int pointSize)
{
    QImage image(400, 100, QImage::Format_RGBA8888);
    // A new QImage has uninitialised pixels, so the background must be filled before the text is
    // painted.
    image.fill(Qt::gray);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Calibri"));
    font.setPointSize(pointSize);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignHCenter | Qt::AlignTop, text);
    return image;
}

KivoViewTrayIndicator& KivoViewTrayIndicator::setBuildArea(const QVector3D& buildArea)
{
    m_buildArea = buildArea;
    return *this;
}

KivoViewTrayIndicator& KivoViewTrayIndicator::setCamdist(float distance)
{
    m_camDist = distance;
    return *this;
}

void KivoViewTrayIndicator::build()
{
    const float x = m_buildArea.x();
    const float y = m_buildArea.y();
    const float d = m_camDist;
    // The base corners take v = 1 and the tip v = 0, so the label's full width runs along the
    // triangle's base.
    const QVector2D coords[3] = {QVector2D(0, 1), QVector2D(0.5f, 0), QVector2D(1, 1)};
    // For a build area of 200 x 100 and a distance of 500, the front triangle is (-50, -50), (0,
    // -75), (50, -50) and the left one (-100, 50), (-125, 0), (-100, -50). Both point away from
    // the plate and run counter-clockwise seen from +z.
    m_vertices = {QVector3D(-0.1f * d, -y / 2, 0), QVector3D(0, -y / 2 - 0.05f * d, 0), QVector3D(0.1f * d, -y / 2, 0),
                  QVector3D(-x / 2, 0.1f * d, 0), QVector3D(-x / 2 - 0.05f * d, 0, 0), QVector3D(-x / 2, -0.1f * d, 0)};
    m_texCoords.clear();
    // Both triangles use the same three coordinates, giving six that match the six vertices one to
    // one.
    for (int triangle = 0; triangle < 2; ++triangle)
        for (const QVector2D& c : coords)
            m_texCoords.append(c);
    m_dirty = true;
}

void KivoViewTrayIndicator::draw(KivoRenderInfo& renderInfo)
{
    KivoRenderSceneVistor* visitor = renderInfo.getRenderVistor();
    QOpenGLShaderProgram* program = renderInfo.getProgram();
    // Fewer than 6 vertices means build() has not run yet. Returning before the upload leaves
    // m_dirty set, so the data still goes up at the first real draw.
    if (!m_visible || !visitor || !program || m_vertices.size() < 6)
        return;
    if (m_dirty) {
        KivoTriangleBuffer::refill(m_vertexBuffer, m_vertices.constData(), m_vertices.size() * int(sizeof(QVector3D)));
        KivoTriangleBuffer::refill(m_texCoordBuffer, m_texCoords.constData(), m_texCoords.size() * int(sizeof(QVector2D)));
        m_dirty = false;
    }
    m_vertexBuffer.bind();
    const int position = program->attributeLocation("a_position");
    if (position >= 0) {
        program->enableAttributeArray(position);
        program->setAttributeBuffer(position, GL_FLOAT, 0, 3, int(sizeof(QVector3D)));
    }
    // The position attribute keeps the vertex buffer it was set up with, so binding another buffer
    // now does not disturb it.
    m_texCoordBuffer.bind();
    const int texcoord = program->attributeLocation("a_texcoord");
    if (texcoord >= 0) {
        program->enableAttributeArray(texcoord);
        program->setAttributeBuffer(texcoord, GL_FLOAT, 0, 2, int(sizeof(QVector2D)));
    }
    // The front triangle carries "Column(Y)", the left one "(X)".
    visitor->pushStateSet(m_yLabelStateSet.data());
    // The pushed state must be applied before the draw call, or the triangle would be drawn
    // without its label's texture.
    visitor->applyState();
    visitor->glDrawArrays(GL_TRIANGLES, 0, 3);
    visitor->popStateSet();
    visitor->pushStateSet(m_xLabelStateSet.data());
    visitor->applyState();
    // Starts at vertex 3, the first of the left triangle, in the order build() wrote them.
    visitor->glDrawArrays(GL_TRIANGLES, 3, 3);
    visitor->popStateSet();
    // An array left enabled would be read by the next drawable, past the end of its buffer.
    if (texcoord >= 0)
        program->disableAttributeArray(texcoord);
    if (position >= 0)
        program->disableAttributeArray(position);
    // Both buffers use the same array-buffer binding point, so this one release clears it.
    m_texCoordBuffer.release();
}
