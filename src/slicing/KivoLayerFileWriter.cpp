#include "KivoLayerFileWriter.h"

#include "KivoSliceSettingModel.h"
#include "KivoSnapRounding.h"

#include <QCoreApplication>

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using KivoSnapRounding::snapRounded;
using KivoSnapRounding::unionOfNonCrossing;
using KivoSnapRounding::windOnceAtMost;

void appendInt16(QByteArray& out, int value)
{
    out.append(static_cast<char>((value >> 8) & 0xFF));
    out.append(static_cast<char>(value & 0xFF));
}

void appendInt32(QByteArray& out, std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    out.append(static_cast<char>((u >> 24) & 0xFF));
    out.append(static_cast<char>((u >> 16) & 0xFF));
    out.append(static_cast<char>((u >> 8) & 0xFF));
    out.append(static_cast<char>(u & 0xFF));
}

// A point word of format one must not read as a record tag.
int avoidTagWord(int value)
{
    const auto word = static_cast<std::uint16_t>(value);
    if (word == 0x1AFF || word == 0x1BFF || word == 0xFEFF || word == 0xFFFF)
        return value + 1;
    return value;
}

// Converting a floating-point value outside int's range is undefined; it is refused instead.
bool fitsInt(double value)
{
    return value > -2147483649.0 && value < 2147483648.0;
}

std::int32_t toInt32(double value)
{
    return static_cast<std::int32_t>(value);
}

// Passes of snap rounding and union after the first union. A union of snap-rounded outlines has no
// crossing, so one pass should do; the bound keeps a layer that would not settle from costing more.
constexpr int kUnionPasses = 8;

void fail(QString* error, const QString& message)
{
    if (error && error->isEmpty())
        *error = message;
}

// Format one's points as a reader samples them: at slice scale s a pixel's centre lies at
// (k + 1/2) · s units. For an odd scale that is a half unit, which no whole-unit corner reaches; for
// an even one it is a whole unit, and a corner there sits on the row a rasteriser samples, where
// each settles a corner in its own way and the two fill rules of one rasteriser may settle it
// differently. So at an even scale points lie on every other unit, those of the other parity than
// s / 2, which no pixel centre's row or column holds. Outlines are united on the lattice's indices
// (point = step · index + offset), so that a union's rounding stays on it.
struct Lattice
{
    int step = 1;
    int offset = 0;

    ClipperLib::cInt unit(ClipperLib::cInt index) const { return index * step + offset; }
};

Lattice latticeOf(int sliceScale)
{
    if (sliceScale % 2 != 0)
        return {};
    return {2, (sliceScale / 2 + 1) % 2};
}

// A point word of format one must not read as a record tag: such a coordinate is moved one
// lattice step up. True when a point moved.
bool moveOffTagWords(ClipperLib::Paths& paths, const Lattice& lattice)
{
    bool moved = false;
    for (ClipperLib::Path& path : paths)
        for (ClipperLib::IntPoint& point : path) {
            for (ClipperLib::cInt* index : {&point.X, &point.Y}) {
                const auto value = static_cast<int>(lattice.unit(*index));
                if (avoidTagWord(value) != value) {
                    ++*index;
                    moved = true;
                }
            }
        }
    return moved;
}

// Format one's points are whole units: outlines that did not overlap may overlap, touch or cross
// once rounded, and there the even-odd rule leaves dark what the non-zero rule lights. The layer is
// written as the non-zero union of its rounded outlines, which winds once around what it covers,
// so that both rules read one area; the exact scan below checks it. The rounded outlines are first
// snap-rounded, which leaves no crossing between corners, and then united exactly. Moving a point
// off a tag word can make a crossing again, so while the scan finds a place that winds otherwise
// than 0 or 1 times, the union is snap-rounded and united again. An edge moves by less than a
// unit where outlines cross or come within half a unit of a corner, never more. Where a union
// starts a contour is its own choice, and a repeated point adds nothing to a fill. Outlines of
// fewer than three points hold no area and are kept.
ClipperLib::Paths outlinesBothRulesRead(const ClipperLib::Paths& paths, const Lattice& lattice)
{
    ClipperLib::Paths areas;
    ClipperLib::Paths lines;
    for (const ClipperLib::Path& path : paths)
        (path.size() < 3 ? lines : areas).push_back(path);
    ClipperLib::Paths outlines;
    bool windsOnce = false;
    if (!areas.empty()) {
        moveOffTagWords(areas, lattice);
        outlines = unionOfNonCrossing(snapRounded(areas), windsOnce);
    }
    for (int pass = 0; pass < kUnionPasses && !outlines.empty(); ++pass) {
        if (!moveOffTagWords(outlines, lattice) && (windsOnce || windOnceAtMost(outlines)))
            break;
        outlines = unionOfNonCrossing(snapRounded(outlines), windsOnce);
    }
    // Closed as the slicer's outlines are, by their first point repeated.
    for (ClipperLib::Path& path : outlines)
        path.push_back(path.front());
    outlines.insert(outlines.end(), lines.begin(), lines.end());
    for (ClipperLib::Path& path : outlines)
        for (ClipperLib::IntPoint& point : path)
            point = {lattice.unit(point.X), lattice.unit(point.Y)};
    return outlines;
}

// A thickness whose field is computed without overflow: far above any layer a printer makes.
constexpr double kLargestThickness = 10.0;

} // namespace

KivoLayerFileWriter::KivoLayerFileWriter(Layout layout)
    : m_layout(std::move(layout))
{
}

QByteArray KivoLayerFileWriter::tag(unsigned char value) const
{
    QByteArray out;
    out.append(static_cast<char>(value));
    out.append(m_layout.formatOne ? 1 : 3, static_cast<char>(0xFF));
    return out;
}

QByteArray KivoLayerFileWriter::version(float version) const
{
    QByteArray out = tag(0x0B);
    if (m_layout.formatOne)
        appendInt16(out, static_cast<int>(version * 10.0f));
    else
        appendInt32(out, static_cast<std::int32_t>(version * 10.0f));
    return out;
}

QByteArray KivoLayerFileWriter::ledPower(int power, QString* error) const
{
    QByteArray out = tag(0x0A);
    if (m_layout.formatOne) {
        if (power < -32768 || power > 32767) {
            fail(error, tr("The LED power %1 does not fit the job file (at most %2).").arg(power).arg(32767));
            return QByteArray();
        }
        appendInt16(out, power);
    } else {
        appendInt32(out, power);
    }
    return out;
}

QByteArray KivoLayerFileWriter::parameters(const KivoSliceWoker::LayerInfo& layer, double thickness,
                                           QString* error) const
{
    QByteArray out = tag(0x1B);
    bool ok = true;
    // The product is checked before it becomes an int: a NaN or a huge value has no int.
    auto byteField = [&](const char* name, const QString& shown, double product) {
        if (!ok)
            return;
        const double stored = std::trunc(product);
        if (!(stored >= 0.0 && stored <= 255.0)) {
            fail(error,
                 tr("The %1 %2 does not fit the job file (stored as %3, allowed 0 to 255).")
                     .arg(tr(name), shown)
                     .arg(stored));
            ok = false;
            return;
        }
        out.append(static_cast<char>(static_cast<int>(stored)));
    };
    byteField(QT_TR_NOOP("exposure"), QString::number(layer.exposure) + QLatin1String(" s"),
              static_cast<double>(layer.exposure * 10.0f));
    byteField(QT_TR_NOOP("cooldown"), QString::number(layer.cooldown) + QLatin1String(" s"),
              static_cast<double>(layer.cooldown * 10.0f));
    if (!ok)
        return QByteArray();
    int thicknessField = -1;
    if (std::isfinite(thickness) && thickness >= 0.0 && thickness <= kLargestThickness) {
        thicknessField = m_layout.formatOne ? KivoSliceSettingModel::searchThickness(thickness, m_layout.printerType)
                                            : static_cast<int>(static_cast<float>(thickness) * 1000.0f);
    }
    if (thicknessField < 0 || thicknessField > 0xFFFF) {
        fail(error, tr("The layer thickness %1 mm does not fit the job file.").arg(thickness));
        return QByteArray();
    }
    appendInt16(out, thicknessField);
    byteField(QT_TR_NOOP("motor speed"), QString::number(layer.speed), layer.speed);
    byteField(QT_TR_NOOP("lift height"), QString::number(layer.liftHeight) + QLatin1String(" mm"),
              static_cast<double>(layer.liftHeight) * 10.0);
    if (!ok)
        return QByteArray();
    out.append(static_cast<char>(layer.pause ? 1 : 0));
    byteField(QT_TR_NOOP("slice scale"), QString::number(layer.sliceScale), layer.sliceScale);
    byteField(QT_TR_NOOP("flicker value"), QString::number(layer.flickerValue), layer.flickerValue);
    byteField(QT_TR_NOOP("flicker ratio"), QString::number(layer.flickerRatio), layer.flickerRatio);
    if (!ok)
        return QByteArray();
    if (!m_layout.formatOne)
        out.append(2, '\0');
    return out;
}

KivoLayerFileWriter::ScreenMapping KivoLayerFileWriter::screenMapping(int sliceScale) const
{
    // Half the screen in millimetres, from the pixel size in single precision as the printers
    // compute it, and pixels per millimetre at the slice scale.
    const KivoPrinterProperty& property = m_layout.property;
    const float p = property.pixelSize();
    const float width = static_cast<float>(static_cast<double>(p * static_cast<float>(property.resolutionX())) * 0.001);
    const float height =
        static_cast<float>(static_cast<double>(p * static_cast<float>(property.resolutionY())) * 0.001);
    ScreenMapping mapping;
    mapping.halfWidth = static_cast<double>(width) * 0.5;
    mapping.halfHeight = static_cast<double>(height) * 0.5;
    mapping.pixelsPerMm = (1000.0 / static_cast<double>(p)) * sliceScale;
    return mapping;
}

QPointF KivoLayerFileWriter::toScreen(const QPointF& point, int sliceScale) const
{
    const ScreenMapping m = screenMapping(sliceScale);
    return QPointF((point.x() + m.halfWidth) * m.pixelsPerMm, (point.y() + m.halfHeight) * m.pixelsPerMm);
}

QByteArray KivoLayerFileWriter::contours(const QVector<QPolygonF>& polygons, int sliceScale, QString* error) const
{
    const bool one = m_layout.formatOne;
    const bool single = m_layout.precision == Precision::Single;
    const int tagBytes = one ? 2 : 4;
    const int pointBytes = one ? 4 : 8;
    qint64 size = 0;
    for (const QPolygonF& polygon : polygons)
        size += tagBytes + static_cast<qint64>(polygon.size()) * pointBytes;
    if (size > std::numeric_limits<int>::max() / 2) {
        fail(error, tr("A layer holds more contour points than the job file can take."));
        return QByteArray();
    }

    // The points as written, in the file's units.
    const QPointF c = m_layout.scaleCentre;
    const double sx = m_layout.offsetScaleX;
    const double sy = m_layout.offsetScaleY;
    // The screen mapping depends on the layer's slice scale only: computed once per layer.
    const ScreenMapping m = screenMapping(sliceScale);
    const Lattice lattice = latticeOf(sliceScale);
    ClipperLib::Paths paths(static_cast<std::size_t>(polygons.size()));
    for (int i = 0; i < polygons.size(); ++i) {
        ClipperLib::Path& path = paths[static_cast<std::size_t>(i)];
        path.reserve(static_cast<std::size_t>(polygons[i].size()));
        for (const QPointF& point : polygons[i]) {
            const double x = c.x() + (point.x() - c.x()) * sx;
            const double y = c.y() + (point.y() - c.y()) * sy;
            double u = 0.0, v = 0.0;
            if (one) {
                // To the nearest lattice index, in the caller's precision.
                const double px = (x + m.halfWidth) * m.pixelsPerMm;
                const double py = (y + m.halfHeight) * m.pixelsPerMm;
                const auto index = [&](double value) {
                    if (single)
                        return static_cast<double>(
                            std::floor((static_cast<float>(value) - static_cast<float>(lattice.offset))
                                           / static_cast<float>(lattice.step)
                                       + 0.5f));
                    return std::floor((value - lattice.offset) / lattice.step + 0.5);
                };
                u = index(px);
                v = index(py);
            } else {
                u = single ? static_cast<double>(std::floor(static_cast<float>(x) * 1000.0f)) : std::floor(x * 1000.0);
                v = single ? static_cast<double>(std::floor(static_cast<float>(y) * 1000.0f)) : std::floor(y * 1000.0);
            }
            if (!fitsInt(u) || !fitsInt(v)) {
                fail(error, tr("A contour point lies outside what the job file can hold."));
                return QByteArray();
            }
            path.emplace_back(toInt32(u), toInt32(v));
        }
    }
    if (one)
        paths = outlinesBothRulesRead(paths, lattice);

    size = 0;
    for (const ClipperLib::Path& path : paths)
        size += tagBytes + static_cast<qint64>(path.size()) * pointBytes;
    if (size > std::numeric_limits<int>::max() / 2) {
        fail(error, tr("A layer holds more contour points than the job file can take."));
        return QByteArray();
    }
    // Assembled in place: a layer of a large model holds hundreds of thousands of words.
    QByteArray out(static_cast<int>(size), Qt::Uninitialized);
    uchar* at = reinterpret_cast<uchar*>(out.data());
    const auto putTag = [&](uchar value) {
        *at++ = value;
        for (int i = 1; i < tagBytes; ++i)
            *at++ = 0xFF;
    };
    const auto putWord = [&](int value) {
        *at++ = static_cast<uchar>((value >> 8) & 0xFF);
        *at++ = static_cast<uchar>(value & 0xFF);
    };
    const auto putLong = [&](std::int32_t value) {
        const auto u = static_cast<std::uint32_t>(value);
        *at++ = static_cast<uchar>(u >> 24);
        *at++ = static_cast<uchar>(u >> 16);
        *at++ = static_cast<uchar>(u >> 8);
        *at++ = static_cast<uchar>(u);
    };
    for (const ClipperLib::Path& path : paths) {
        putTag(one ? 0xFF : 0xEF);
        for (const ClipperLib::IntPoint& point : path) {
            if (one) {
                putWord(avoidTagWord(static_cast<std::int16_t>(point.X)));
                putWord(avoidTagWord(static_cast<std::int16_t>(point.Y)));
            } else {
                putLong(static_cast<std::int32_t>(point.X));
                putLong(static_cast<std::int32_t>(point.Y));
            }
        }
    }
    return out;
}

QByteArray KivoLayerFileWriter::layer(const QVector<QPolygonF>& polygons, const KivoSliceWoker::LayerInfo& layer,
                                      QString* error) const
{
    QByteArray out;
    if (layer.sameAsPrevious) {
        out = tag(0x1A);
    } else {
        const QByteArray power = ledPower(layer.ledPower, error);
        if (power.isEmpty())
            return QByteArray();
        const QByteArray block = parameters(layer, layer.thickness, error);
        if (block.isEmpty())
            return QByteArray();
        out = power + block;
    }
    QString pointError;
    const QByteArray points = contours(polygons, layer.sliceScale, &pointError);
    if (!pointError.isEmpty()) {
        fail(error, pointError);
        return QByteArray();
    }
    out += points;
    out += tag(m_layout.formatOne ? 0xFE : 0xEE);
    return out;
}

QByteArray KivoLayerFileWriter::printTime(double seconds) const
{
    QByteArray out = tag(0x2A);
    appendInt32(out, fitsInt(seconds) ? toInt32(seconds) : 0);
    return out;
}

QByteArray KivoLayerFileWriter::volume(double cubicMillimetres) const
{
    QByteArray out = tag(0x2B);
    appendInt32(out, fitsInt(cubicMillimetres) ? toInt32(cubicMillimetres) : 0);
    return out;
}

QByteArray KivoLayerFileWriter::layerCount(int count) const
{
    QByteArray out = tag(0x2C);
    appendInt32(out, count);
    return out;
}

QByteArray KivoLayerFileWriter::summary(double printTime, double volume, int layerCount) const
{
    return this->printTime(printTime) + this->volume(volume) + this->layerCount(layerCount);
}
