#include "Texture2D.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurface>
#include <qopengl.h>

namespace {

// Runs the call with `owner` current, restoring whatever was current before. An OpenGL object
// must die on a context of its share group; mouse handlers and destructors run with none.
template <class Call>
void withContext(QOpenGLContext* owner, Call call)
{
    QOpenGLContext* previous = QOpenGLContext::currentContext();
    if (previous && QOpenGLContext::areSharing(previous, owner)) {
        call();
        return;
    }
    QSurface* previousSurface = previous ? previous->surface() : nullptr;
    QOffscreenSurface surface(owner->screen());
    surface.setFormat(owner->format());
    surface.create();
    if (owner->makeCurrent(&surface))
        call();
    owner->doneCurrent();
    if (previous && previousSurface)
        previous->makeCurrent(previousSurface);
}

} // namespace

Texture2D::Texture2D() = default;

Texture2D::Texture2D(const QImage& image) : m_image(image) {}

Texture2D::~Texture2D()
{
    releaseTexture();
}

void Texture2D::releaseTexture()
{
    QObject::disconnect(m_contextGone);
    if (m_texture && m_texture->isCreated() && m_context) {
        QSharedPointer<QOpenGLTexture> texture = m_texture;
        withContext(m_context.data(), [&texture] { texture->destroy(); });
    }
    m_texture.reset();
}

bool Texture2D::usesMipMaps() const
{
    return m_minificationFilter != QOpenGLTexture::Nearest && m_minificationFilter != QOpenGLTexture::Linear;
}

void Texture2D::createTexture() const
{
    // Image rows run top-down, texture rows bottom-up.
    const QImage rows = m_image.mirrored(false, true);
    if (rows.format() == QImage::Format_Grayscale8) {
        // Grey stays one byte a texel: a layer mask of the largest screen is 9 MB, where the
        // RGBA copy QOpenGLTexture makes of it is 37 MB to convert and upload.
        m_texture = QSharedPointer<QOpenGLTexture>::create(QOpenGLTexture::Target2D);
        m_texture->setFormat(QOpenGLTexture::LuminanceFormat);
        m_texture->setSize(rows.width(), rows.height());
        m_texture->setMipLevels(usesMipMaps() ? m_texture->maximumMipLevels() : 1);
        m_texture->allocateStorage(QOpenGLTexture::Luminance, QOpenGLTexture::UInt8);
        m_texture->setData(0, QOpenGLTexture::Luminance, QOpenGLTexture::UInt8, rows.constBits());
        if (usesMipMaps())
            m_texture->generateMipMaps();
    } else {
        // Mip levels only when the minification filter samples them: making them costs more
        // than the upload itself.
        m_texture = QSharedPointer<QOpenGLTexture>::create(
            rows, usesMipMaps() ? QOpenGLTexture::GenerateMipMaps : QOpenGLTexture::DontGenerateMipMaps);
    }
    m_imageReplaced = false;
    QObject::disconnect(m_contextGone);
    m_context = QOpenGLContext::currentContext();
    if (!m_context)
        return;
    // A texture that outlives its context would be deleted later with no context to delete it
    // on; the weak pointer lets the connection outlive this attribute harmlessly.
    const QWeakPointer<QOpenGLTexture> weak = m_texture;
    QOpenGLContext* context = m_context.data();
    m_contextGone = QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed, context, [weak, context] {
        const QSharedPointer<QOpenGLTexture> texture = weak.toStrongRef();
        if (texture && texture->isCreated())
            withContext(context, [&texture] { texture->destroy(); });
    }, Qt::DirectConnection);
}

void Texture2D::uploadReplacedImage() const
{
    m_imageReplaced = false;
    const bool grey = m_image.format() == QImage::Format_Grayscale8;
    const bool greyTexture = m_texture->format() == QOpenGLTexture::LuminanceFormat;
    if (m_texture->width() != m_image.width() || m_texture->height() != m_image.height() || grey != greyTexture
        || !m_texture->isStorageAllocated()) {
        // Storage cannot be resized: the old texture is destroyed here, on the current context.
        m_texture->destroy();
        createTexture();
        m_texture->bind();
        m_parametersDirty = true;
        return;
    }
    // The same texture, its pixels replaced (glTexSubImage2D): no storage made per image.
    if (grey) {
        const QImage pixels = m_image.mirrored(false, true);
        m_texture->setData(0, QOpenGLTexture::Luminance, QOpenGLTexture::UInt8, pixels.constBits());
    } else {
        const QImage pixels = m_image.mirrored(false, true).convertToFormat(QImage::Format_RGBA8888);
        m_texture->setData(0, QOpenGLTexture::RGBA, QOpenGLTexture::UInt8, pixels.constBits());
    }
    if (m_texture->mipLevels() > 1)
        m_texture->generateMipMaps();
}

QSharedPointer<KivoStateAttribute> Texture2D::cloneType() const
{
    return QSharedPointer<Texture2D>::create();
}

void Texture2D::apply(KivoState&) const
{
    if (m_texture) {
        m_texture->bind();
        if (m_imageReplaced && !m_image.isNull())
            uploadReplacedImage();
        if (!m_parametersDirty)
            return;
    } else {
        if (m_image.isNull()) {
            glBindTexture(GL_TEXTURE_2D, 0);
            return;
        }
        createTexture();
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

void Texture2D::replaceImage(const QImage& image)
{
    m_image = image;
    m_imageReplaced = true;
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

QOpenGLTexture::WrapMode Texture2D::getWrapMode(QOpenGLTexture::CoordinateDirection direction) const
{
    return direction == QOpenGLTexture::DirectionT ? m_wrapT : m_wrapS;
}

void Texture2D::setMaximumAnisotropy(float anisotropy)
{
    m_maximumAnisotropy = anisotropy;
    m_parametersDirty = true;
}
