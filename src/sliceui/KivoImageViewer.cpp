/*
 * Shows one image in a zoomable view and keeps the zoom consistent when a wider or narrower image
 * replaces it. setImage() measures each image against the first non-empty one and can rescale the
 * view by their width ratio. fitIfOwed(), run after a new image, a show or a resize, makes the fit
 * and records its scale, against which scaleView() measures later zoom steps.
 */
#include "KivoImageViewer.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPixmap>
#include <QTransform>
#include <QWheelEvent>

KivoImageViewer::KivoImageViewer(QWidget* parent)
    : QGraphicsView(parent)
    , m_scene(new QGraphicsScene(this))
{
    m_scene->setSceneRect(0, 0, 800, 600);
    m_pixmapItem = m_scene->addPixmap(QPixmap());
    m_pixmapItem->setPos(0, 0);
    setScene(m_scene);
    setCacheMode(QGraphicsView::CacheBackground);
    setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
    setRenderHint(QPainter::Antialiasing);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
}

void KivoImageViewer::setImage(const QImage& image, int mode)
{
    m_scene->setSceneRect(0, 0, image.width(), image.height());
    if (m_baseWidth == 0) {
        m_largeImage = false;
        m_baseWidth = image.width();
        m_baseHeight = image.height();
    } else if (image.width() > m_baseWidth) {
        m_largeImage = true;
        m_largeWidth = image.width();
        m_largeHeight = image.height();
        m_ratio = float(m_largeWidth) / float(m_baseWidth);
    } else {
        // m_ratio is kept here: the mode 2 step below still needs it to undo the reduction made
        // for the wider image.
        m_largeImage = false;
    }
    // The image's own format: a grey mask of the largest screen converted to the display's
    // 32 bits is a 37 MB copy per layer, while drawing it scaled reads only the pixels shown.
    m_pixmapItem->setPixmap(QPixmap::fromImage(image, Qt::NoFormatConversion));
    // With a first image 1000 wide and a detail image 2000 wide the ratio is 2: mode 1 halves the
    // view scale and mode 2 doubles it back, so the picture keeps its width on screen.
    if (mode == 2 && m_ratio > 0) {
        scale(m_ratio, m_ratio);
    } else if (mode == 1 && m_ratio > 0) {
        scale(1.0 / m_ratio, 1.0 / m_ratio);
        centerOn(m_largeWidth / 2.0, m_largeHeight / 2.0);
    }
    fitIfOwed();
}

void KivoImageViewer::fitIfOwed()
{
    // Returning here leaves the fit owed, so the next image, show or resize tries again.
    if (!m_fitOwed || !isVisible() || m_pixmapItem->pixmap().isNull())
        return;
    fitInView(m_pixmapItem, Qt::KeepAspectRatio);
    m_fitOwed = false;
    m_fittedScale = float(transform().m11());
}

void KivoImageViewer::showEvent(QShowEvent* event)
{
    QGraphicsView::showEvent(event);
    fitIfOwed();
}

void KivoImageViewer::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // A zoom the user chose, or the detail image's, stays as it is.
    if (!m_userZoomed && !m_largeImage && m_fittedScale > 0)
        m_fitOwed = true;
    fitIfOwed();
}

void KivoImageViewer::scaleView(double factor)
{
    const qreal width = transform().scale(factor, factor).mapRect(QRectF(0, 0, 1, 1)).width();
    // A large image in a small view fits below 0.05: zooming in from there must still work.
    const qreal narrowest = m_fittedScale > 0 ? qMin<qreal>(0.05, m_fittedScale) : 0.05;
    if (width < narrowest - 1e-9 || width > 2.0)
        return;
    scale(factor, factor);
    m_userZoomed = true;
    m_currentScale = float(transform().m11());
    if (!m_largeImage) {
        if (m_currentScale > 3.0f * m_fittedScale) {
            // Stored before the signal, as a directly connected slot may call setImage() and
            // rescale the view. Fitted at 0.2, a step to 0.62 passes 0.6; with a ratio of 2 the
            // general image is then asked for below 0.155.
            m_switchScale = m_currentScale;
            emit changeDetailOrGeneral(true);
        }
    } else if (m_currentScale < 0.5f * m_switchScale / m_ratio) {
        emit changeDetailOrGeneral(false);
    }
}

bool KivoImageViewer::scaleImage() const
{
    return m_fittedScale != -1.0f && m_currentScale != -1.0f && m_currentScale > 3.0f * m_fittedScale;
}

void KivoImageViewer::wheelEvent(QWheelEvent* event)
{
    // A wheel delta of 120 gives a factor of 1.24, one of -120 gives 0.76.
    scaleView(1.0 + event->angleDelta().y() / 500.0);
    event->accept();
}

void KivoImageViewer::mouseDoubleClickEvent(QMouseEvent* event)
{
    Q_UNUSED(event)
    if (m_fittedScale < 0)
        return;
    if (m_largeImage)
        emit changeDetailOrGeneral(false);
    const QTransform t = transform();
    setTransform(
        QTransform(m_fittedScale, t.m12(), t.m13(), t.m21(), m_fittedScale, t.m23(), t.m31(), t.m32(), t.m33()), false);
    m_userZoomed = false;
}
