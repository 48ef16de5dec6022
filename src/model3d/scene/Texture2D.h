#pragma once
#include "KivoStateAttribute.h"

#include <QImage>
#include <QOpenGLTexture>
#include <QSharedPointer>

#include <QMetaObject>
#include <QPointer>

class QOpenGLContext;

// A 2D texture made from an image. The OpenGL texture is created at the first apply() (which
// needs a current context) from the image held then; a later setImage() does not replace the
// pixels, replaceImage() does. The texture is released on the context that created it, whatever
// context is current (or none) when the attribute dies, or when that context goes first.
class Texture2D : public KivoStateAttribute
{
public:
    Texture2D();
    explicit Texture2D(const QImage& image);
    ~Texture2D() override;
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    QSharedPointer<KivoStateAttribute> cloneType() const override;
    Type getType() const override { return TypeTexture2D; }
    // Binds the texture on the active unit, creating it first; with neither texture nor image
    // it binds texture 0. Changed parameters are sent at the next apply().
    void apply(KivoState& state) const override;

    void setImage(const QImage& image);
    // Keeps the image and uploads it at the next apply() into the same texture (a new one only
    // when the size changed). Needs no current context.
    void replaceImage(const QImage& image);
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
    void createTexture() const;
    bool usesMipMaps() const;
    void uploadReplacedImage() const;
    void releaseTexture();

    QOpenGLTexture::Filter m_minificationFilter = QOpenGLTexture::Linear;
    QOpenGLTexture::Filter m_magnificationFilter = QOpenGLTexture::Linear;
    QOpenGLTexture::WrapMode m_wrapS = QOpenGLTexture::Repeat;
    QOpenGLTexture::WrapMode m_wrapT = QOpenGLTexture::Repeat;
    float m_maximumAnisotropy = 1.0f;
    QImage m_image;
    // Created lazily inside the const apply().
    mutable QSharedPointer<QOpenGLTexture> m_texture;
    mutable bool m_parametersDirty = true;
    mutable bool m_imageReplaced = false;
    mutable QPointer<QOpenGLContext> m_context;
    mutable QMetaObject::Connection m_contextGone;
};
