#include "KivoColorSlider.h"

#include "KivoBoundingBoxf.h"
#include "KivoEventHub.h"
#include "KivoNumberFieldGuard.h"
#include "KivoPrinterType.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSliceSegmentRules.h"
#include "KivoSliceSettings.h"
#include "ResinSetting.h"

#include <QDebug>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSpinBox>
#include <QtMath>

#include <cmath>

namespace {
constexpr int kHitDistance = 11;
constexpr double kDragMargin = 1e-5;
constexpr int kSliceMode = 7;
constexpr double kNoLineHeight = -500.0;
// Millimetres between a boundary held at its limit and the plane it must not pass.
constexpr double kPlaneMargin = 1e-9;
// The one motor speed (low) the panels offer for the package printer.
constexpr int kMorvoCSpeed = 10;

void applyMorvoC(SliceSegment& segment)
{
    if (KivoPrinterTypeMgr::getInstance()->getPrinterType() != KivoPrinterType::MORVO_C)
        return;
    segment.flicker = true;
    segment.flickerValue = 4.0f;
    segment.flickerRatio = 5.0f;
    segment.speed = kMorvoCSpeed;
}
} // namespace

KivoColorSlider::KivoColorSlider(QWidget* parent, KivoSliceConfigureModel* model)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("KivoColorSlider"));
    setFixedWidth(43);
    setMinimumHeight(380);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::All, QPalette::Window, QColor(176, 196, 222));
    setPalette(palette);

    m_layerEditor = new QSpinBox(this);
    m_layerEditor->setObjectName(QStringLiteral("LayerEditor"));
    m_layerEditor->setFixedSize(43, 20);
    m_layerEditor->setFrame(false);
    m_layerEditor->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_layerEditor->setRange(0, 0);
    new KivoNumberFieldGuard(m_layerEditor, QString());
    m_layerEditor->hide();
    connect(m_layerEditor, &QSpinBox::editingFinished, this, &KivoColorSlider::onEditingLayerFinished);

    const ResinSetting resin = m_model->getResinSetting(0);
    m_firstThreeDefaults = resin.firstThreePreference.parameter;
    SliceSegment segment;
    segment.upRatio = 1.0;
    segment.downRatio = 0.0;
    KivoSliceSettings::applyParameter(segment, resin.othersPreference.parameter);
    segment.preferenceName = QStringLiteral("Default");
    segment.resinType = 0;
    segment.pause = false;
    applyMorvoC(segment);
    m_segments.append(segment);

    m_colorMap.insert(0.01, QColor(176, 96, 36));
    m_colorMap.insert(0.025, QColor(158, 94, 135));
    m_colorMap.insert(0.05, QColor(128, 84, 192));
    m_colorMap.insert(0.075, QColor(60, 49, 213));
    m_colorMap.insert(0.1, QColor(1, 148, 200));
    m_colorMap.insert(0.15, QColor(17, 196, 178));
    m_colorMap.insert(0.2, QColor(148, 161, 83));
    m_colorMap.insert(0.3, QColor(61, 151, 76));

    connect(KivoEventHub::getInstance(), &KivoEventHub::keyPressed, this, &KivoColorSlider::onHotKeyPressed);
}

KivoColorSlider::~KivoColorSlider()
{
    if (m_instanceManager)
        m_instanceManager->unregisterAllBoundingBoxChangedListener(this);
}

void KivoColorSlider::setModelInstanceManager(KivoModelInstanceManager* manager)
{
    if (m_instanceManager)
        m_instanceManager->unregisterAllBoundingBoxChangedListener(this);
    m_instanceManager = manager;
    if (manager)
        manager->registerAllBoundingBoxChangedListener(this);
}

void KivoColorSlider::applyInfo(SliceSegment& segment, const SliceInfo& info)
{
    segment.preferenceName = info.preferenceName;
    segment.resinType = info.resinId;
    segment.thickness = info.thickness;
    segment.exposure = info.exposure;
    segment.cooldown = info.cooldown;
    segment.pixelShrink = info.pixelShrink;
    segment.flicker = info.flicker;
    segment.flickerValue = info.flickerValue;
    segment.flickerRatio = info.flickerRatio;
    segment.ledPower = info.ledPower;
    segment.speed = info.speed;
    segment.height = info.liftHeight;
    segment.infill = info.infill;
    segment.pause = info.pause;
    segment.rvm = info.rvm;
}

SliceInfo KivoColorSlider::spawnSliceInfo(int index) const
{
    SliceInfo info;
    if (index < 0 || index >= m_segments.size())
        return info;
    const SliceSegment& segment = m_segments.at(index);
    info.preferenceName = segment.preferenceName;
    info.resinId = segment.resinType;
    info.thickness = segment.thickness;
    info.exposure = segment.exposure;
    info.cooldown = segment.cooldown;
    info.pixelShrink = segment.pixelShrink;
    info.flicker = segment.flicker;
    info.flickerValue = segment.flickerValue;
    info.flickerRatio = segment.flickerRatio;
    info.ledPower = segment.ledPower;
    info.speed = segment.speed;
    info.liftHeight = segment.height;
    info.infill = segment.infill;
    info.pause = segment.pause;
    info.rvm = segment.rvm;
    return info;
}

QColor KivoColorSlider::colorOfThickness(double thickness) const
{
    const auto exact = m_colorMap.constFind(thickness);
    if (exact != m_colorMap.constEnd())
        return exact.value();
    // Below the smallest key there is no lower entry: the smallest entry's colour stands for it.
    if (thickness < m_colorMap.firstKey())
        return m_colorMap.first();
    auto upper = m_colorMap.upperBound(thickness);
    auto lower = upper;
    --lower;
    float upperKey = 0.5f;
    QColor upperColor(112, 176, 82);
    if (upper != m_colorMap.constEnd()) {
        upperKey = static_cast<float>(upper.key());
        upperColor = upper.value();
    }
    const float lowerKey = static_cast<float>(lower.key());
    const float factor = (static_cast<float>(thickness) - lowerKey) / (upperKey - lowerKey);
    return interpolate(lower.value(), upperColor, factor);
}

QColor KivoColorSlider::interpolate(QColor from, QColor to, float factor)
{
    const QColor a = from.toHsv();
    const QColor b = to.toHsv();
    const int hue = static_cast<int>((b.hsvHue() - a.hsvHue()) * factor + a.hsvHue());
    const int saturation = static_cast<int>((b.hsvSaturation() - a.hsvSaturation()) * factor + a.hsvSaturation());
    const int value = static_cast<int>((b.value() - a.value()) * factor + a.value());
    return QColor::fromHsv(hue, saturation, value, 255).toRgb();
}

int KivoColorSlider::ratioToPixelY(double ratio) const
{
    const int usable = height() - 2 * m_padding;
    return static_cast<int>(m_padding + usable * (1.0 - ratio));
}

double KivoColorSlider::pixelYToRatio(int y) const
{
    const int usable = height() - 2 * m_padding;
    if (usable <= 0)
        return 0.0;
    return 1.0 - static_cast<double>(y - m_padding) / usable;
}

double KivoColorSlider::getFirstLayerHeight() const
{
    return m_segments.isEmpty() ? 0.0 : m_segments.first().thickness / 2.0;
}

bool KivoColorSlider::canOperation() const
{
    if (m_selected == -1 || m_selected == 1)
        return false;
    return isVisible();
}

void KivoColorSlider::setPadding(int padding)
{
    m_padding = padding;
    update();
}

int KivoColorSlider::countLayers(int last) const
{
    if (m_segments.isEmpty() || last < 0)
        return 0;
    last = qMin(last, m_segments.size() - 1);
    int count = 0;
    double plane = m_segments.first().thickness / 2.0;
    walkLayers(last, plane, count);
    return count;
}

void KivoColorSlider::walkLayers(int last, double& plane, int& count) const
{
    for (int i = 0; i <= last && i < m_segments.size(); ++i) {
        const SliceSegment& segment = m_segments.at(i);
        // A segment without a positive thickness has no layers (and would never end the walk).
        if (!(segment.thickness > 0.0))
            continue;
        const double top = m_height * segment.upRatio;
        // Bounded like a slicing job: the count runs on the GUI thread.
        while (plane < top && count <= KivoSliceSegmentRules::kMaxPlanes) {
            ++count;
            plane += segment.thickness;
        }
    }
}

KivoColorSlider::HandleLimits KivoColorSlider::handleLimits() const
{
    // With the boundary at height d, the segment below it keeps its planes under d on its own
    // grid (continuing from the segments under it), and the segment above starts at the first of
    // those planes at or above d. Each keeps at least one layer when d lies above the first plane
    // of the segment below and below the last plane of that grid under the segment above's top.
    HandleLimits limits;
    const int i = m_selected;
    if (!isValidHandle(i) || m_height <= 0.0)
        return limits;
    int below = 0;
    double first = m_segments.first().thickness / 2.0;
    walkLayers(i - 2, first, below);
    const double t = m_segments.at(i - 1).thickness;
    const double top = m_height * m_segments.at(i).upRatio;
    double last = first;
    int steps = 0;
    while (last + t < top && steps <= KivoSliceSegmentRules::kMaxPlanes) {
        last += t;
        ++steps;
    }
    // Just above the first plane (it stays below the boundary) and just under the last one (it
    // falls to the segment above), whatever the ratio's rounding.
    limits.low = (first + kPlaneMargin) / m_height;
    limits.high = (last - kPlaneMargin) / m_height;
    limits.minLayer = below + 1;
    limits.maxLayer = below + steps;
    limits.room = last < top && steps >= 1;
    return limits;
}

void KivoColorSlider::updateHandleLayer()
{
    if (m_selected == -1)
        m_handleLayer = 0;
    else if (m_selected <= 0)
        m_handleLayer = 1;
    else
        m_handleLayer = qMax(1, countLayers(m_selected - 1));
}

void KivoColorSlider::updateHandleRange()
{
    if (m_selected == -1) {
        m_handleMin = 0;
        m_handleMax = 0;
    } else {
        // The maximum on the grid of the segment below, which the boundary moves by: counted on
        // the thinner grid of a segment above, it would let the boundary pass that segment's top.
        const HandleLimits limits = handleLimits();
        m_handleMin = countLayers(m_selected - 2) + 1;
        m_handleMax = isValidHandle(m_selected) && m_height > 0.0 ? limits.maxLayer : countLayers(m_selected) - 1;
    }
    m_layerEditor->setRange(m_handleMin, qMax(m_handleMin, m_handleMax));
    KivoNumberFieldGuard::of(m_layerEditor)
        ->setRule(tr("%1 to %2").arg(m_layerEditor->minimum()).arg(m_layerEditor->maximum()));
}

void KivoColorSlider::emitViewParameters()
{
    emit changeUpViewParameter(spawnSliceInfo(m_selected), false);
    emit changeDownViewParameter(spawnSliceInfo(m_selected - 1), m_selected == 1);
}

void KivoColorSlider::setSelected(int index)
{
    if (!isValidHandle(index))
        index = -1;
    m_selected = index;
    if (index == -1) {
        emit handleHeightChanged(kNoLineHeight);
        emit hideConfigureView();
    } else {
        emitViewParameters();
        const double ratio = m_segments.at(index).downRatio;
        emit handlePositionChanged(ratioToPixelY(ratio));
        emit handleHeightChanged(m_height * ratio);
        if (m_panelsAllowed)
            emit showConfigureView();
    }
    updateHandleRange();
    updateHandleLayer();
    update();
}

bool KivoColorSlider::setSegmentList(const QVector<SliceSegment>& segments)
{
    if (segments.size() < 2)
        return false;
    // A list from a file reaches the layer count below (on this thread) and the slicer.
    const QString error = KivoSliceSegmentRules::segmentListError(segments);
    if (!error.isEmpty()) {
        qWarning().noquote() << "layer segments refused:" << error;
        return false;
    }
    propose(segments);
    return true;
}

void KivoColorSlider::showSettings(const SliderInfo& inUse)
{
    // Settings without segments (before the first proposal was taken) leave the defaults shown.
    if (inUse.segments.isEmpty())
        return;
    m_segments = inUse.segments;
    // A list of two or more segments carries its own first-three segment.
    if (m_segments.size() >= 2)
        m_firstThreeInserted = true;
    if (m_selected != -1 && !isValidHandle(m_selected))
        deSelected();
    updateHandleRange();
    updateHandleLayer();
    emit sliderShowInfoChanged(spawnShowInfo());
    if (m_selected != -1) {
        emitViewParameters();
        const double ratio = m_segments.at(m_selected).downRatio;
        emit handlePositionChanged(ratioToPixelY(ratio));
        emit handleHeightChanged(m_height * ratio);
    }
    update();
}

void KivoColorSlider::resetSegments()
{
    QVector<SliceSegment> segments = m_segments;
    bool movedSelection = false;
    while (segments.size() >= 4) {
        const int index = segments.size() - 3;
        if (m_selected != -1 && index <= m_selected)
            movedSelection = true;
        segments.remove(index);
    }
    if (segments.size() == m_segments.size())
        return;
    // No height is left without a segment: the kept segment above segment 0 starts where it ends.
    segments[1].downRatio = segments[0].upRatio;
    if (movedSelection)
        deSelected();
    propose(segments);
}

void KivoColorSlider::onChanged(const KivoBoundingBoxf& box)
{
    if (box.isValid())
        setModelHeight(box.max.z());
    else
        update();
}

void KivoColorSlider::setModelHeight(double height)
{
    if (height <= 0.0) {
        update();
        return;
    }
    m_height = height;
    if (m_firstThreeInserted) {
        QVector<SliceSegment> segments = m_segments;
        fitFirstThree(segments);
        propose(segments);
    } else {
        insertFirstThree();
    }
    update();
}

double KivoColorSlider::firstThreeTop(double thickness) const
{
    return KivoSliceSegmentRules::firstThreeTop(thickness, m_height);
}

SliceSegment KivoColorSlider::segmentFromParameter(const SliceParameter& parameter) const
{
    SliceSegment segment;
    KivoSliceSettings::applyParameter(segment, parameter);
    segment.preferenceName = QStringLiteral("Default");
    segment.resinType = 0;
    segment.pause = false;
    applyMorvoC(segment);
    return segment;
}

void KivoColorSlider::insertFirstThree()
{
    SliceSegment segment = segmentFromParameter(m_firstThreeDefaults);
    const double t = segment.thickness;
    const double top = firstThreeTop(t);
    segment.upRatio = top;
    segment.downRatio = 0.0;
    QVector<SliceSegment> segments = m_segments;
    segments.first().downRatio = top;
    segments.insert(0, segment);
    propose(segments);
    // Handle 1 exists once the list in use holds the first-three segment.
    setSelected(1);
}

void KivoColorSlider::fitFirstThree(QVector<SliceSegment>& segments)
{
    if (segments.size() < 2 || m_height <= 0.0)
        return;
    const double top = firstThreeTop(segments.first().thickness);
    // Removed together: the caller proposes the result once.
    while (segments.size() > 2 && segments.at(2).downRatio < top)
        removeSegment(segments, 2);
    segments[0].upRatio = top;
    segments[0].downRatio = 0.0;
    segments[1].downRatio = top;
}

void KivoColorSlider::setHandleRatio(double ratio)
{
    if (!isValidHandle(m_selected) || !std::isfinite(ratio))
        return;
    // Never past the neighbours' other ends: the list stays ordered whatever the caller asked.
    ratio = qBound(m_segments.at(m_selected - 1).downRatio, ratio, m_segments.at(m_selected).upRatio);
    QVector<SliceSegment> segments = m_segments;
    segments[m_selected].downRatio = ratio;
    segments[m_selected - 1].upRatio = ratio;
    propose(segments);
}

void KivoColorSlider::moveHandleWithin(double height)
{
    const HandleLimits limits = handleLimits();
    if (!limits.room)
        return;
    const double edge = m_segments.at(m_selected - 1).upRatio;
    const double target = qBound(limits.low, height / m_height, limits.high);
    // Never back past where it stands: a boundary already outside the limits (a drag leaves it
    // anywhere) is only moved towards them.
    if ((height / m_height > edge && target <= edge) || (height / m_height < edge && target >= edge))
        return;
    setHandleRatio(target);
}

void KivoColorSlider::addSegment(double ratio)
{
    QVector<SliceSegment> segments = m_segments;
    for (int i = 0; i < segments.size(); ++i) {
        SliceSegment& segment = segments[i];
        if (segment.downRatio < ratio && ratio < segment.upRatio) {
            SliceSegment upper = segment;
            upper.downRatio = ratio;
            segment.upRatio = ratio;
            segments.insert(i + 1, upper);
            break;
        }
    }
    propose(segments);
}

void KivoColorSlider::deleteSegment(int index)
{
    QVector<SliceSegment> segments = m_segments;
    if (removeSegment(segments, index))
        propose(segments);
}

bool KivoColorSlider::removeSegment(QVector<SliceSegment>& segments, int index)
{
    if (segments.size() <= 1 || index < 1 || index >= segments.size())
        return false;
    // Deleting the selected boundary, or one below it, would leave the selection naming another
    // boundary than the user chose: it is cleared instead.
    if (m_selected != -1 && index <= m_selected)
        deSelected();
    segments[index - 1].upRatio = segments.at(index).upRatio;
    segments.remove(index);
    return true;
}

bool KivoColorSlider::acceptable(const SliceInfo& info, bool upper)
{
    // A panel publishes what its fields hold; values no job could print (from a hand-edited
    // preset, say) stay out of the segments, the panels go back to the segments' values and the
    // user learns why.
    const QString error = KivoSliceSegmentRules::valuesError(info.thickness, info.exposure, info.pixelShrink,
                                                             info.flickerValue, info.flickerRatio);
    if (error.isEmpty())
        return true;
    emitViewParameters();
    emit parametersRefused(error, upper);
    return false;
}

void KivoColorSlider::onUpChangeParameter(SliceInfo sliceInfo)
{
    if (m_selected == -1 || !acceptable(sliceInfo, true))
        return;
    QVector<SliceSegment> segments = m_segments;
    applyInfo(segments[m_selected], sliceInfo);
    propose(segments);
}

void KivoColorSlider::onDownChangeParameter(SliceInfo sliceInfo)
{
    if (m_selected <= 0 || !acceptable(sliceInfo, false))
        return;
    QVector<SliceSegment> segments = m_segments;
    applyInfo(segments[m_selected - 1], sliceInfo);
    fitFirstThree(segments);
    propose(segments);
}

void KivoColorSlider::onInitFrinkValue(SliceInfo sliceInfo)
{
    if (m_segments.isEmpty())
        return;
    QVector<SliceSegment> segments = m_segments;
    for (SliceSegment& segment : segments) {
        segment.flicker = sliceInfo.flicker;
        segment.flickerValue = sliceInfo.flickerValue;
        segment.flickerRatio = sliceInfo.flickerRatio;
    }
    propose(segments);
}

void KivoColorSlider::onResinTypeChanged(int id)
{
    if (m_segments.isEmpty() || id == m_segments.first().resinType)
        return;
    const ResinSetting resin = m_model->getResinSetting(id);
    // Before the first model height segment 0 is an ordinary segment (the first-three one is
    // inserted below it later), so it takes the resin's other-layer parameters.
    const bool morvoC = KivoPrinterTypeMgr::getInstance()->getPrinterType() == KivoPrinterType::MORVO_C;
    QVector<SliceSegment> segments = m_segments;
    for (int i = 0; i < segments.size(); ++i) {
        const SliceParameter& parameter =
            i == 0 && m_firstThreeInserted ? resin.firstThreePreference.parameter : resin.othersPreference.parameter;
        SliceSegment& segment = segments[i];
        KivoSliceSettings::applyParameter(segment, parameter);
        segment.pause = parameter.pause;
        segment.preferenceName = QStringLiteral("Default");
        segment.resinType = id;
        // The panels fix this printer's motor speed; what they show is what the job gets.
        if (morvoC)
            segment.speed = kMorvoCSpeed;
    }
    propose(segments);
}

void KivoColorSlider::onChangedAllThickness(const QString& thickness)
{
    if (m_segments.isEmpty())
        return;
    const double value = thickness.toDouble();
    float exposure = 1.0f;
    float flickerValue = 1.0f;
    float flickerRatio = 0.0f;
    for (const ThicknessItem& row : m_model->getRecommendExposureList(m_segments.first().resinType)) {
        if (row.thickness.toDouble() == value) {
            exposure = row.exposure.toFloat();
            flickerValue = row.flickerValue.toFloat();
            flickerRatio = row.flickerRatio.toFloat();
        }
    }
    QVector<SliceSegment> segments = m_segments;
    if (m_firstThreeInserted)
        segments[0].thickness = value;
    for (int i = 1; i < segments.size(); ++i) {
        SliceSegment& segment = segments[i];
        segment.thickness = value;
        segment.exposure = exposure;
        segment.flickerValue = flickerValue;
        segment.flickerRatio = flickerRatio;
    }
    propose(segments);
}

void KivoColorSlider::onOperationModeChanged(int mode)
{
    m_panelsAllowed = mode == kSliceMode;
    // The slider belongs to the slice mode; the page shows the work view's other tools otherwise.
    setVisible(m_panelsAllowed);
    if (m_panelsAllowed) {
        if (m_selected != -1)
            emit showConfigureView();
    } else {
        emit hideConfigureView();
    }
}

void KivoColorSlider::propose(const QVector<SliceSegment>& segments)
{
    SliderInfo info;
    info.segments = segments;
    info.startHeight = segments.isEmpty() ? 0.0 : segments.first().thickness / 2.0;
    info.endHeight = m_height;
    emit sliderInfoChanged(info);
}

SliderShowInfo KivoColorSlider::spawnShowInfo() const
{
    SliderShowInfo info;
    info.segments.reserve(m_segments.size());
    for (const SliceSegment& segment : m_segments) {
        SliderShowInfo::Segment band;
        band.upperHeight = m_height * segment.upRatio;
        band.lowerHeight = m_height * segment.downRatio;
        band.color = colorOfThickness(segment.thickness);
        info.segments.append(band);
    }
    return info;
}

// ---- drawing and interaction ----

void KivoColorSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawBlock(&painter);
    drawHandle(&painter);
    drawNumber(&painter);
}

void KivoColorSlider::drawBlock(QPainter* painter)
{
    painter->setPen(Qt::NoPen);
    const int usable = height() - 2 * m_padding;
    for (const SliceSegment& segment : m_segments) {
        painter->setBrush(QBrush(colorOfThickness(segment.thickness)));
        const QPoint topLeft(m_padding, static_cast<int>(m_padding + usable * (1.0 - segment.upRatio)));
        const QPoint bottomRight(width() - 1 - m_padding,
                                 static_cast<int>(m_padding + usable * (1.0 - segment.downRatio)) - 1);
        painter->drawRect(QRect(topLeft, bottomRight));
    }
}

void KivoColorSlider::drawHandle(QPainter* painter)
{
    if (m_segments.size() < 2)
        return;
    const int usable = height() - 2 * m_padding;
    for (int i = 1; i < m_segments.size(); ++i) {
        const bool selected = i == m_selected;
        QString path;
        if (i == 1)
            path = selected ? QStringLiteral(":/image/slider_first_current.png")
                            : QStringLiteral(":/image/slider_first_default.png");
        else
            path =
                selected ? QStringLiteral(":/image/slider_current.png") : QStringLiteral(":/image/slider_default.png");
        const QPixmap picture(path);
        const int x = (width() - picture.width()) / 2;
        const int y = static_cast<int>(m_padding + usable * (1.0 - m_segments.at(i).downRatio)) - picture.height() / 2;
        painter->drawPixmap(x, y, picture);
    }
}

void KivoColorSlider::drawNumber(QPainter* painter)
{
    painter->setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter->setPen(QPen(QBrush(Qt::white), 1));
    painter->setRenderHint(QPainter::Antialiasing, true);
    QFont font = painter->font();
    font.setPixelSize(12);
    font.setWeight(75);
    font.setFamily(QStringLiteral("Calibri"));
    painter->setFont(font);
    if (m_selected == -1)
        return;
    const int handleY = ratioToPixelY(m_segments.at(m_selected).downRatio);
    const int topY = ratioToPixelY(m_segments.last().upRatio);
    const int baseline = handleY < topY + 22 ? handleY + 18 : handleY - 11;
    painter->drawText(QPoint(m_padding + 2, baseline), QString::number(m_handleLayer));
}

void KivoColorSlider::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    const int y = qRound(event->localPos().y());
    int hit = -1;
    for (int i = 1; i < m_segments.size(); ++i) {
        const int pixel = ratioToPixelY(m_segments.at(i - 1).upRatio);
        if (pixel - kHitDistance < y && y < pixel + kHitDistance) {
            hit = i;
            break;
        }
    }
    setSelected(hit);
    emit handlePositionChanged(y);
}

void KivoColorSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressed && canOperation()) {
        const int i = m_selected;
        double ratio = pixelYToRatio(qRound(event->localPos().y()));
        if (ratio > m_segments.at(i).upRatio)
            ratio = m_segments.at(i).upRatio - kDragMargin;
        if (ratio < m_segments.at(i - 1).downRatio)
            ratio = m_segments.at(i - 1).downRatio + kDragMargin;
        setHandleRatio(ratio);
    }
    update();
}

void KivoColorSlider::mouseReleaseEvent(QMouseEvent*)
{
    m_pressed = false;
}

void KivoColorSlider::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int y = qRound(event->localPos().y());
    for (int i = 1; i < m_segments.size(); ++i) {
        const int pixel = ratioToPixelY(m_segments.at(i).downRatio);
        if (pixel - kHitDistance < y && y < pixel + kHitDistance) {
            if (canOperation()) {
                m_layerEditor->move(0, ratioToPixelY(m_segments.at(m_selected).downRatio) - kHitDistance);
                m_layerEditor->show();
                m_layerEditor->setFocus();
                m_layerEditor->setValue(m_handleLayer);
            }
            update();
            return;
        }
    }
    const double ratio = pixelYToRatio(y);
    if (m_segments.size() >= 2 && ratio > m_segments.at(1).downRatio)
        addSegment(ratio);
    update();
}

void KivoColorSlider::onEditingLayerFinished()
{
    // Hiding the editor takes its focus away, which reports the end of editing once more.
    if (!m_layerEditor->isVisible())
        return;
    // Handle 1 never moves; an editor left open without a movable selection just closes.
    if (m_selected <= 1 || m_height <= 0.0) {
        m_layerEditor->hide();
        return;
    }
    // The number is the count of layers below the boundary: it moves by layers of the segment
    // below, up to where the segment above keeps one layer.
    const int i = m_selected;
    const double edge = m_segments.at(i - 1).upRatio * m_height;
    moveHandleWithin(edge + (m_layerEditor->value() - m_handleLayer) * m_segments.at(i - 1).thickness);
    m_layerEditor->hide();
    update();
}

void KivoColorSlider::onHotKeyPressed(QKeyEvent* event)
{
    if (!event || !canOperation() || m_height <= 0.0)
        return;
    const int i = m_selected;
    // One layer of the segment the boundary moves into: of the segment below going down, of the
    // segment above going up; never past a neighbour's last layer.
    const double edge = m_segments.at(i - 1).upRatio * m_height;
    switch (event->key()) {
    case Qt::Key_Minus:
        if (m_handleLayer <= m_handleMin)
            return;
        moveHandleWithin(edge - m_segments.at(i - 1).thickness);
        break;
    case Qt::Key_Equal:
        if (m_handleLayer >= m_handleMax)
            return;
        moveHandleWithin(edge + m_segments.at(i).thickness);
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        deleteSegment(i);
        break;
    default:
        break;
    }
    update();
}

void KivoColorSlider::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (m_selected != -1)
        emit handlePositionChanged(ratioToPixelY(m_segments.at(m_selected).downRatio));
}

void KivoColorSlider::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_selected != -1)
        emit handlePositionChanged(ratioToPixelY(m_segments.at(m_selected).downRatio));
}
