/*
 * Keeps an image and its sampling parameters on the CPU side and turns them into an OpenGL texture
 * on first use. The setters make no OpenGL call; they store the value and set m_parametersDirty,
 * and apply() sends the parameters on its next run. Setters can therefore run without a current
 * context, while apply() can't.
 */
#include "Texture2D.h"

#include <qopengl.h>

Texture2D::Texture2D() = default;

Texture2D::Texture2D(const QImage& image) : m_image(image) {}

// The clone carries no image, so applying it binds texture 0. KivoRenderSceneVistor uses it as a
// unit's default.
QSharedPointer<KivoStateAttribute> Texture2D::cloneType() const
{
    return QSharedPointer<Texture2D>::create();
}

void Texture2D::apply(KivoState&) const
{
    // The first apply() with an image creates the texture and sends the parameters; later ones
    // bind and return unless a setter ran in between.
    if (m_texture) {
        m_texture->bind();
        if (!m_parametersDirty)
            return;
    } else {
        if (m_image.isNull()) {
            glBindTexture(GL_TEXTURE_2D, 0);
            // Leaves m_parametersDirty set, so the parameters still go out once there is a
            // texture.
            return;
        }
        // Image rows run top-down, texture rows bottom-up.
        m_texture = QSharedPointer<QOpenGLTexture>::create(m_image.mirrored(false, true),
                                                           QOpenGLTexture::GenerateMipMaps);
        m_texture->bind();
    }
    applyTexParameters();
    m_parametersDirty = false;
}

void Texture2D::applyTexParameters() const
{
    if (!m_texture)
        return;
    m_texture->setMagnificationFilter(m_magnificationFilter);
    m_texture->setMinificationFilter(m_minificationFilter);
    m_texture->setWrapMode(QOpenGLTexture::DirectionS, m_wrapS);
    m_texture->setWrapMode(QOpenGLTexture::DirectionT, m_wrapT);
    m_texture->setMaximumAnisotropy(m_maximumAnisotropy);
}

void Texture2D::setImage(const QImage& image)
{
    m_image = image;
    m_parametersDirty = true;
}

void Texture2D::setMinificationFilter(QOpenGLTexture::Filter filter)
{
    m_minificationFilter = filter;
    m_parametersDirty = true;
}

void Texture2D::setMagnificationFilter(QOpenGLTexture::Filter filter)
{
    m_magnificationFilter = filter;
    m_parametersDirty = true;
}

void Texture2D::setWrapMode(QOpenGLTexture::CoordinateDirection direction, QOpenGLTexture::WrapMode mode)
{
    if (direction == QOpenGLTexture::DirectionS)
        m_wrapS = mode;
    else if (direction == QOpenGLTexture::DirectionT)
        m_wrapT = mode;
    m_parametersDirty = true;
}

// Directions other than DirectionT, DirectionR included, return the S mode.
QOpenGLTexture::WrapMode Texture2D::getWrapMode(QOpenGLTexture::CoordinateDirection direction) const
{
    return direction == QOpenGLTexture::DirectionT ? m_wrapT : m_wrapS;
}

void Texture2D::setMaximumAnisotropy(float anisotropy)
{
    m_maximumAnisotropy = anisotropy;
    m_parametersDirty = true;
}
