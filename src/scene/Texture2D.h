#pragma once
#include "KivoStateAttribute.h"

#include <QImage>
#include <QOpenGLTexture>
#include <QSharedPointer>

// A 2D texture made from an image. The OpenGL texture is created at the first apply() (which
// needs a current context) from the image held then; a later setImage() does not replace the
// pixels, so a new image needs a new Texture2D.
class Texture2D : public KivoStateAttribute
{
public:
    Texture2D();
    explicit Texture2D(const QImage& image);

    QSharedPointer<KivoStateAttribute> cloneType() const override;
    Type getType() const override { return TypeTexture2D; }
    // Binds the texture on the active unit, creating it first; with neither texture nor image
    // it binds texture 0. Changed parameters are sent at the next apply().
    void apply(KivoState& state) const override;

    void setImage(const QImage& image);
    const QImage& getImage() const { return m_image; }
    void setMinificationFilter(QOpenGLTexture::Filter filter);
    QOpenGLTexture::Filter getMinificationFilter() const { return m_minificationFilter; }
    void setMagnificationFilter(QOpenGLTexture::Filter filter);
    QOpenGLTexture::Filter getMagnificationFilter() const { return m_magnificationFilter; }
    // DirectionS and DirectionT set their wrap mode; any other direction only marks the
    // parameters for re-sending.
    void setWrapMode(QOpenGLTexture::CoordinateDirection direction, QOpenGLTexture::WrapMode mode);
    QOpenGLTexture::WrapMode getWrapMode(QOpenGLTexture::CoordinateDirection direction) const;
    void setMaximumAnisotropy(float anisotropy);
    float getMaximumAnisotropy() const { return m_maximumAnisotropy; }

    // Sends the filters, wrap modes and anisotropy to the texture (which must exist).
    void applyTexParameters() const;
    // Null until the first apply() with an image.
    QSharedPointer<QOpenGLTexture> getTexture() const { return m_texture; }

private:
    QOpenGLTexture::Filter m_minificationFilter = QOpenGLTexture::Linear;
    QOpenGLTexture::Filter m_magnificationFilter = QOpenGLTexture::Linear;
    QOpenGLTexture::WrapMode m_wrapS = QOpenGLTexture::Repeat;
    QOpenGLTexture::WrapMode m_wrapT = QOpenGLTexture::Repeat;
    float m_maximumAnisotropy = 1.0f;
    QImage m_image;
    // Created lazily inside the const apply().
    mutable QSharedPointer<QOpenGLTexture> m_texture;
    mutable bool m_parametersDirty = true;
};
