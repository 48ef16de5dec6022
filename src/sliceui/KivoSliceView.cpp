#include "KivoSliceView.h"

#include "KivoImageViewer.h"
#include "KivoLayerDecoder.h"
#include "KivoNumberFieldGuard.h"
#include "KivoPrinterProperty.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoPrompts.h"
#include "KivoShadowPainter.h"
#include "KivoShownNumber.h"
#include "KivoSlice3DViewer.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QSurfaceFormat>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kTitleMargin = 5;
// A slab reduced further would show blocks even on a small page.
constexpr int kMostReduction = 16;

// to[i] = max(to[i], from[i]). Written out because the compiler at -O2 leaves this loop a byte
// at a time, and it is most of what reducing a 3840 x 2400 mask costs.
void maximumInto(uchar* to, const uchar* from, size_t n)
{
    size_t x = 0;
#if defined(__SSE2__)
    for (; x + 16 <= n; x += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_max_epu8(a, b));
    }
#endif
    for (; x < n; ++x)
        to[x] = std::max(to[x], from[x]);
}

// The mask as the 3D page's texture takes it: rows bottom-up, and at most `texels` in size, reduced
// by the largest power of two that keeps it at least that large, each texel the brightest pixel of
// its block so that a thin exposed line never vanishes from the zoomed-out slab.
QImage slabImage(const QImage& mask, const QSize& texels)
{
    int factor = 1;
    while (texels.isValid() && factor < kMostReduction && mask.width() / (2 * factor) >= texels.width()
           && mask.height() / (2 * factor) >= texels.height())
        factor *= 2;
    if (factor == 1)
        return mask.mirrored(false, true);
    const QImage grey =
        mask.format() == QImage::Format_Grayscale8 ? mask : mask.convertToFormat(QImage::Format_Grayscale8);
    const int width = (grey.width() + factor - 1) / factor;
    const int height = (grey.height() + factor - 1) / factor;
    QImage slab(width, height, QImage::Format_Grayscale8);
    // Rows first (an element-wise maximum, sixteen bytes at a time), then the columns of the
    // merged row: each source byte is read once.
    std::vector<uchar> merged(size_t(grey.width()));
    for (int row = 0; row < height; ++row) {
        const int last = std::min(grey.height(), (row + 1) * factor);
        std::memcpy(merged.data(), grey.constScanLine(row * factor), merged.size());
        for (int y = row * factor + 1; y < last; ++y)
            maximumInto(merged.data(), grey.constScanLine(y), merged.size());
        uchar* to = slab.scanLine(height - 1 - row);
        for (int x = 0; x < width; ++x) {
            const auto block = merged.cbegin() + x * factor;
            to[x] = *std::max_element(block, block + std::min(factor, grey.width() - x * factor));
        }
    }
    return slab;
}

// The mask buffers of the workers reading for the 3D page, each in use by one of them at a time.
class MaskBuffers
{
public:
    QImage take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_free.empty())
            return QImage();
        QImage mask = std::move(m_free.back());
        m_free.pop_back();
        return mask;
    }
    void give(QImage mask)
    {
        if (mask.isNull())
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_free.push_back(std::move(mask));
    }

private:
    std::mutex m_mutex;
    std::vector<QImage> m_free;
};

} // namespace

KivoSliceView::KivoSliceView(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowSystemMenuHint)
{
    initLayout();
    initParameter();
    connect(&m_layerCache, &KivoLayerCache::layerReady, this, [this](int n) {
        if (n == m_pendingLayer)
            showLayerImage(n);
    });
    // A zoom that needs other slab texels reads the layers again; one within the same reduction
    // keeps them.
    connect(m_pSlice3DViewer, &KivoSlice3DViewer::viewScaleChanged, this, [this] {
        if (!on3DPage() || !isPackage() || slabTexels() == m_slabTexels)
            return;
        updateReader();
        showLayerImage(m_pSlider->value());
    });
}

KivoSliceView::~KivoSliceView() = default;

void KivoSliceView::initLayout()
{
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(kTitleMargin, kTitleMargin, kTitleMargin, kTitleMargin);
    titleRow->setSpacing(0);
    m_pLabelTitle = new QLabel(tr("Slice Viewer"), this);
    m_pLabelTitle->setObjectName(QStringLiteral("m_pLabelTitle"));
    m_pCloseButton = new QPushButton(this);
    m_pCloseButton->setObjectName(QStringLiteral("m_pBtnAboutusClose"));
    titleRow->addSpacing(kTitleMargin + 15);
    titleRow->addWidget(m_pLabelTitle);
    titleRow->addStretch();
    titleRow->addWidget(m_pCloseButton);
    titleRow->addSpacing(kTitleMargin + 15);
    connect(m_pCloseButton, &QPushButton::clicked, this, &KivoSliceView::closeView);

    m_pViewButton = new QPushButton(tr("2D"), this);
    m_pViewButton->setObjectName(QStringLiteral("slice3DBtn"));
    m_pViewButton->setCheckable(true);
    m_pViewButton->setChecked(true);
    m_pViewButton->setFixedSize(70, 22);
    m_pViewButton->setEnabled(false);
    m_pViewButton->hide();
    connect(m_pViewButton, &QPushButton::clicked, this, &KivoSliceView::onChangeView);

    m_pSpinBox = new QSpinBox(this);
    m_pSpinBox->setFont(QFont(QStringLiteral("Calibri"), 10));
    m_pSpinBox->setAlignment(Qt::AlignRight);
    m_pSpinBox->setFixedWidth(55);
    m_pSpinBox->setStyleSheet(
        QStringLiteral("QSpinBox{border:1px;color: rgb(63,64,48);background-color: rgb(255,255,255)}"));

    m_pSlider = new QSlider(Qt::Vertical, this);
    m_pSlider->setObjectName(QStringLiteral("sliceViewSlider"));
    m_pSlider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_pSpinBox->setRange(1, 1);
    m_pSlider->setRange(1, 1);
    m_pSpinBox->setValue(1);
    m_pSlider->setValue(1);
    // A layer typed is jumped to when its entry ends, not at each digit on the way.
    new KivoNumberFieldGuard(m_pSpinBox, tr("%1 to %2").arg(1).arg(1));

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_pViewButton, 0, Qt::AlignHCenter);
    column->addWidget(m_pSpinBox, 0, Qt::AlignHCenter);
    column->addWidget(m_pSlider, 1, Qt::AlignHCenter);
    column->addSpacing(30);

    m_pStack = new QStackedWidget(this);
    m_pStack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pImageViewer = new KivoImageViewer(m_pStack);
    m_pSlice3DViewer = new KivoSlice3DViewer(m_pStack);
    m_pStack->addWidget(m_pImageViewer);
    m_pStack->addWidget(m_pSlice3DViewer);
    m_pStack->setCurrentIndex(0);
    connect(m_pImageViewer, &KivoImageViewer::changeDetailOrGeneral, this, &KivoSliceView::changeDetailOrGeneral);

    auto* lowerRow = new QHBoxLayout;
    lowerRow->setContentsMargins(5, 5, 5, 5);
    lowerRow->addWidget(m_pStack);
    lowerRow->addSpacing(5);
    lowerRow->addLayout(column);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->addLayout(titleRow);
    main->addSpacing(8);
    main->addLayout(lowerRow);

    m_pInfoLabel = new QLabel(this);
    m_pInfoLabel->setObjectName(QStringLiteral("layerInfo"));
    m_pInfoLabel->hide();

    connect(m_pSlider, &QSlider::valueChanged, this, &KivoSliceView::showLayerImage);
    connect(m_pSlider, &QSlider::valueChanged, m_pSpinBox, &QSpinBox::setValue);
    connect(m_pSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), m_pSlider, &QSlider::setValue);
    connect(m_pSlider, &QSlider::sliderPressed, this, &KivoSliceView::showLayerInfo);
    connect(m_pSlider, &QSlider::sliderReleased, this, &KivoSliceView::hideLayerInfo);
}

void KivoSliceView::initParameter()
{
    m_speedNames.insert(3, tr("High"));
    m_speedNames.insert(5, tr("Medium"));
    m_speedNames.insert(10, tr("Low"));
    m_layerCache.setPageStride(m_pSlider->pageStep());
}

void KivoSliceView::setSliceFileName(const QString& path)
{
    m_sliceFileName = path;
    updateReader();
}

void KivoSliceView::setPrinterType(const QString& type)
{
    m_pSlice3DViewer->setPrinterType(type);
    const KivoPrinterProperty property = KivoPrinterPropertyManager::getInstance()->getPrinterProperty(type);
    m_buildArea = property.computeBuildArea();
    m_mmToPixel = KivoLayerDecoder::mmToPixelTransform(property);
    m_pixelToMm = KivoLayerDecoder::pixelToMmTransform(property);
    m_resolution = QSize(property.resolutionX(), property.resolutionY());
    m_printerType = type;
    updateReader();
}

void KivoSliceView::setSliceInstances(const QVector<QSharedPointer<KivoModelInstance>>& instances)
{
    m_pSlice3DViewer->setSlicedInst(instances);
    m_pViewButton->setEnabled(true);
    m_pViewButton->show();
    m_hasModels = true;
    onChangeView(true);
}

void KivoSliceView::setSliceSupports(const SupportMap& supports)
{
    m_pSlice3DViewer->setSlicedSupports(supports);
}

void KivoSliceView::setLayerInfo(const LayerList& layers)
{
    m_layers = layers;
    const int count = layers ? layers->size() : 0;
    m_pSlider->setRange(1, qMax(1, count));
    m_pSpinBox->setRange(1, qMax(1, count));
    KivoNumberFieldGuard::of(m_pSpinBox)->setRule(tr("%1 to %2").arg(1).arg(m_pSpinBox->maximum()));
    m_layerCache.setLayerCount(count);
    updateReader();
}

QPainterPath KivoSliceView::parsePainterPath(const QByteArray& bytes, int a) const
{
    return KivoLayerDecoder::parsePainterPath(bytes, a);
}

QPainterPath KivoSliceView::parsePainterPath2(const QByteArray& bytes, int a) const
{
    return KivoLayerDecoder::parsePainterPath2(bytes, a, m_mmToPixel);
}

bool KivoSliceView::isPackage() const
{
    return KivoPrinterTypeMgr::isSeriesMORVOC(m_printerType);
}

bool KivoSliceView::on3DPage() const
{
    return m_hasModels && m_pStack->currentIndex() == 1;
}

QSize KivoSliceView::slabTexels() const
{
    const QSize shown = m_pSlice3DViewer->slabPixels();
    QSize texels = m_resolution;
    int factor = 1;
    while (factor < kMostReduction && texels.width() / 2 >= shown.width() && texels.height() / 2 >= shown.height()) {
        texels /= 2;
        factor *= 2;
    }
    return texels;
}

void KivoSliceView::updateReader()
{
    m_slabTexels = slabTexels();
    m_layerCache.setReader(makeReader());
}

KivoLayerCache::Reader KivoSliceView::makeReader() const
{
    using Layer = KivoLayerCache::Layer;
    const bool page3D = on3DPage();
    const KivoPrinterProperty property = KivoPrinterPropertyManager::getInstance()->getPrinterProperty(m_printerType);
    if (isPackage()) {
        const KivoPackageLayerReader reader(m_sliceFileName, QSize(property.resolutionX(), property.resolutionY()));
        if (page3D) {
            // The screen-sized mask is only a step toward the slab: a buffer per worker, decoded
            // into again for each layer, rather than 9 MB allocated and faulted in per step.
            const auto masks = QSharedPointer<MaskBuffers>::create();
            return [reader, texels = m_slabTexels, masks](int n) {
                QImage mask = masks->take();
                Layer layer;
                layer.result = reader.readLayer(n, &mask);
                if (!mask.isNull())
                    layer.image = slabImage(mask, texels);
                masks->give(std::move(mask));
                return layer;
            };
        }
        return [reader](int n) {
            Layer layer;
            layer.result = reader.readLayer(n, &layer.image);
            return layer;
        };
    }
    return [path = m_sliceFileName, records = m_layers, detail = m_detail, page3D, property, mmToPixel = m_mmToPixel,
            pixelToMm = m_pixelToMm](int n) {
        Layer layer;
        QByteArray bytes;
        float version = 1.0f;
        if (!records || !KivoLayerDecoder::readTaggedLayer(path, *records, n, &bytes, &version)) {
            layer.result = KivoPackageLayerReader::NoPackage;
            return layer;
        }
        const KivoSliceWoker::LayerInfo& record = records->at(n - 1);
        int factor = 1;
        const QPainterPath outline =
            KivoLayerDecoder::decodeLayer(bytes, version, detail, record.sliceScale, mmToPixel, &factor);
        if (page3D) {
            const KivoSlice3DViewer::SlabMesh slab = KivoSlice3DViewer::triangulate(
                KivoLayerDecoder::layerPolygons(outline, factor, pixelToMm, record.planeHeight));
            layer.slabVertices = slab.vertices;
            layer.slabIndices = slab.indices;
            layer.slabRim = slab.rim;
        } else
            layer.image = KivoLayerDecoder::renderLayer(outline, property, factor);
        return layer;
    };
}

void KivoSliceView::showLayerImage(int layerIndex)
{
    // A job without records has nothing to show, and a number outside them names no layer.
    if (!m_layers || layerIndex < 1 || layerIndex > m_layers->size())
        return;
    KivoLayerCache::Layer layer;
    if (m_viewerMode != 0) {
        // The image viewer scales itself by the size of the image that answers its request.
        layer = makeReader()(layerIndex);
    } else if (!m_layerCache.layer(layerIndex, &layer)) {
        m_pendingLayer = layerIndex; // shown by layerReady, unless another layer is asked for first
        if (on3DPage())
            m_pSlice3DViewer->climbWhileWaiting();
        return;
    }
    m_pendingLayer = 0;
    const KivoSliceWoker::LayerInfo& record = m_layers->at(layerIndex - 1);
    if (!showLayer(layerIndex, record, layer))
        return;
    m_shownLayer = layerIndex;
    m_pInfoLabel->setText(layerInfoText(record));
    placeInfo(layerIndex);
}

bool KivoSliceView::showLayer(int n, const KivoSliceWoker::LayerInfo& record, const KivoLayerCache::Layer& layer)
{
    if (layer.result == KivoPackageLayerReader::NoPackage) {
        if (isPackage()) {
            qCritical("Could not open slice");
        } else {
            KivoPrompts::instance()->error(nullptr, QPoint(), tr("Open Slice Error"),
                                           tr("Slice is not exit or it is been used by other applications."), tr("OK"));
        }
        return false;
    }
    // A refused entry is shown as what it is: no image for that layer.
    if (layer.result == KivoPackageLayerReader::Refused)
        qWarning("Layer %d of the package is not an image of the printer's size", n);
    // Only the page on screen is fed (switching pages shows the layer again): a hidden page's
    // full-screen pixmap or texture per step is what made stepping slow.
    if (!on3DPage())
        m_pImageViewer->setImage(layer.image, m_viewerMode);
    else if (isPackage())
        m_pSlice3DViewer->setImage(layer.image, record.planeHeight);
    else
        m_pSlice3DViewer->setLayerMesh({layer.slabVertices, layer.slabIndices, layer.slabRim}, record.planeHeight);
    return true;
}

QString KivoSliceView::layerInfoText(const KivoSliceWoker::LayerInfo& layer) const
{
    QString text;
    text += tr("Thickness:          ") + KivoShownNumber::text(layer.thickness, 'f', 3) + QStringLiteral("mm\n");
    text += tr("Exposure Time:   ") + KivoShownNumber::text(layer.exposure, 'f', 1) + QStringLiteral("s\n");
    text += tr("Cool Down Time: ") + KivoShownNumber::text(layer.cooldown, 'f', 1) + QStringLiteral("s\n");
    text += tr("Motor Speed:       ") + m_speedNames.value(layer.speed) + QStringLiteral(" \n");
    text += tr("Rise Height:         ") + QString::number(layer.liftHeight) + QStringLiteral("mm\n");
    return text;
}

void KivoSliceView::placeInfo(int value)
{
    const int range = m_pSlider->maximum() - m_pSlider->minimum();
    // A one-layer job has an empty range: the overlay sits at the top.
    const int offset = range > 0 ? (m_pSlider->maximum() - value) * m_pSlider->height() / range : 0;
    modifyLayerInfoPos(offset);
}

void KivoSliceView::showLayerInfo()
{
    placeInfo(m_pSlider->sliderPosition());
    m_pInfoLabel->show();
    m_pInfoLabel->raise();
}

void KivoSliceView::hideLayerInfo()
{
    m_pInfoLabel->hide();
}

void KivoSliceView::modifyLayerInfoPos(int offset)
{
    const QPoint slider = m_pSlider->mapTo(this, QPoint(0, 0));
    m_pInfoLabel->setGeometry(slider.x() - kInfoWidth - 5, int(slider.y() + offset - 0.5 * kInfoHeight), kInfoWidth,
                              kInfoHeight);
}

void KivoSliceView::onChangeView(bool checked)
{
    m_pStack->setCurrentIndex(checked ? 1 : 0);
    updateReader();
    m_shownLayer = 0; // the page now on screen has shown nothing yet
    m_pViewButton->setText(checked ? tr("2D") : tr("3D"));
    showLayerImage(m_pSlider->value());
}

void KivoSliceView::changeDetailOrGeneral(bool detail)
{
    m_viewerMode = detail ? 1 : 2;
    m_detail = detail;
    updateReader();
    showLayerImage(m_pSlider->value());
    m_viewerMode = 0;
}

void KivoSliceView::closeView()
{
    close();
}

bool KivoSliceView::deleteDirectory(const QString& path)
{
    if (path.isEmpty())
        return false;
    QDir dir(path);
    if (!dir.exists())
        return true;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot, QDir::DirsFirst);
    for (const QFileInfo& entry : entries) {
        if (entry.isFile() || entry.isSymLink())
            QFile::remove(entry.absoluteFilePath()); // a link is removed, never followed
        else
            deleteDirectory(entry.absoluteFilePath());
    }
    // Only this folder: removing emptied parents could take a user's folder with it.
    const QString absolute = dir.absolutePath();
    return QDir().rmdir(absolute);
}

void KivoSliceView::mousePressEvent(QMouseEvent* event)
{
    const QPoint position = event->localPos().toPoint();
    if (event->button() == Qt::LeftButton && position.y() <= kTitleHeight) {
        m_dragging = true;
        m_dragStart = position;
    } else {
        m_dragging = false;
    }
}

void KivoSliceView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(pos() + (event->localPos().toPoint() - m_dragStart));
}

void KivoSliceView::mouseReleaseEvent(QMouseEvent* event)
{
    Q_UNUSED(event)
    m_dragging = false;
}

void KivoSliceView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_pSlider->setValue(m_pSpinBox->value());
        return;
    }
    // Escape included: only the close button closes the preview.
    event->ignore();
}

void KivoSliceView::paintEvent(QPaintEvent* event)
{
    KivoShadowPainter::paintMeasuredDialog(this, kTitleHeight);
    QDialog::paintEvent(event);
}

void KivoSliceView::setVisible(bool visible)
{
    // The 3D page draws into its own buffer, without samples on a software renderer; the window
    // it is composed into takes the default format, and with the start-up's 4 samples that
    // composition cost llvmpipe a quarter of each step on a scanned model. A widget's window gets
    // its format when it is made, on the first show, and from the default format only: so the
    // default is swapped for that one call, on this (the GUI) thread.
    if (!visible || (windowHandle() && windowHandle()->handle())) {
        QDialog::setVisible(visible);
        return;
    }
    const QSurfaceFormat asked = QSurfaceFormat::defaultFormat();
    const int samples = KivoSlice3DViewer::samplesFor(KivoSlice3DViewer::rendererName(), asked.samples());
    if (samples == asked.samples()) {
        QDialog::setVisible(visible);
        return;
    }
    QSurfaceFormat format = asked;
    format.setSamples(samples);
    if (QWindow* window = windowHandle())
        window->setFormat(format);
    QSurfaceFormat::setDefaultFormat(format);
    QDialog::setVisible(visible);
    QSurfaceFormat::setDefaultFormat(asked);
}

void KivoSliceView::showEvent(QShowEvent* event)
{
    showLayerImage(1);
    QDialog::showEvent(event);
}
