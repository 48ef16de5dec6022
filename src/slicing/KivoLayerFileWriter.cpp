#include "KivoLayerFileWriter.h"

#include "KivoSliceSettingManager.h"
#include "KivoSliceSettingModel.h"

#include <QCoreApplication>

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {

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

void fail(QString* error, const QString& message)
{
    if (error && error->isEmpty())
        *error = message;
}

// A point word of format one must not read as a record tag: such a coordinate is moved one unit
// up. Done before the union too, so that an outline moved into its neighbour is united with it.
void moveOffTagWords(ClipperLib::Paths& paths)
{
    for (ClipperLib::Path& path : paths)
        for (ClipperLib::IntPoint& point : path) {
            point.X = avoidTagWord(static_cast<int>(point.X));
            point.Y = avoidTagWord(static_cast<int>(point.Y));
        }
}

// The pixel centres (x + 0.5, y + 0.5), as their lower corners, that `paths` wind around an even
// number of times other than 0: there the non-zero rule lights what the even-odd rule leaves dark.
// Exact: edges run between whole pixels, so a crossing of a centre's row is a rational number
// that a double holds closely enough to tell it from the half-way centre, and a centre lying on
// an edge (a tie each rasteriser settles its own way) is not counted. Only the rows that an edge
// ending at a corner not in `given` spans are scanned: a union of outlines that share no corner
// with what it was given was bent there by rounding, and the edges it kept from its input cannot
// overlap each other.
std::vector<ClipperLib::IntPoint> evenWindingCentres(const ClipperLib::Paths& paths, const ClipperLib::Paths& given)
{
    struct Edge
    {
        ClipperLib::cInt low, high; // the rows low .. high - 1 have their centre line crossed
        double x, slope;            // x at y = low + 0.5, and per row
        int direction;
    };
    std::vector<ClipperLib::IntPoint> corners;
    for (const ClipperLib::Path& path : given)
        corners.insert(corners.end(), path.begin(), path.end());
    const auto less = [](const ClipperLib::IntPoint& a, const ClipperLib::IntPoint& b) {
        return a.Y < b.Y || (a.Y == b.Y && a.X < b.X);
    };
    std::sort(corners.begin(), corners.end(), less);
    const auto isNew = [&](const ClipperLib::IntPoint& p) {
        return !std::binary_search(corners.begin(), corners.end(), p, less);
    };
    std::vector<Edge> edges;
    std::vector<std::pair<ClipperLib::cInt, ClipperLib::cInt>> bent; // row ranges to scan
    for (const ClipperLib::Path& path : paths) {
        const std::size_t n = path.size();
        for (std::size_t i = 0; i < n; ++i) {
            const ClipperLib::IntPoint& a = path[i];
            const ClipperLib::IntPoint& b = path[(i + 1) % n];
            if (a.Y == b.Y)
                continue;
            const ClipperLib::IntPoint& top = a.Y < b.Y ? a : b;
            const ClipperLib::IntPoint& bottom = a.Y < b.Y ? b : a;
            const double slope = static_cast<double>(bottom.X - top.X) / static_cast<double>(bottom.Y - top.Y);
            edges.push_back({top.Y, bottom.Y, static_cast<double>(top.X) + 0.5 * slope, slope, a.Y < b.Y ? 1 : -1});
            if (isNew(a) || isNew(b))
                bent.emplace_back(top.Y, bottom.Y);
        }
    }
    std::vector<ClipperLib::IntPoint> centres;
    if (bent.empty())
        return centres;
    std::sort(bent.begin(), bent.end());
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.low < b.low; });
    std::vector<const Edge*> active;
    std::vector<std::pair<double, int>> crossings;
    std::size_t next = 0;
    ClipperLib::cInt row = bent.front().first;
    for (const auto& [from, to] : bent) {
        for (row = std::max(row, from); row < to; ++row) {
            for (; next < edges.size() && edges[next].low <= row; ++next)
                active.push_back(&edges[next]);
            active.erase(std::remove_if(active.begin(), active.end(), [row](const Edge* e) { return e->high <= row; }),
                         active.end());
            crossings.clear();
            for (const Edge* e : active)
                crossings.emplace_back(e->x + static_cast<double>(row - e->low) * e->slope, e->direction);
            std::sort(crossings.begin(), crossings.end());
            int winding = 0;
            for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
                winding += crossings[i].second;
                if (winding == 0 || winding % 2 != 0)
                    continue;
                // Centres strictly between the two crossings; the margin keeps a centre on an edge
                // out.
                constexpr double kTie = 1e-7;
                for (auto x = static_cast<ClipperLib::cInt>(std::ceil(crossings[i].first - 0.5 + kTie));
                     static_cast<double>(x) + 0.5 < crossings[i + 1].first - kTie; ++x)
                    centres.emplace_back(x, row);
            }
        }
    }
    return centres;
}

// Format one's points are whole pixels: outlines that did not overlap may overlap or touch once
// rounded, and there the even-odd rule leaves dark what the non-zero rule lights. The layer is
// written as the non-zero union of its rounded outlines, strictly simple (no outline touches
// another or itself), which both rules read alike. Only the points where outlines cross are new,
// and they are rounded to the nearest pixel too: that can bend an edge of the union a fraction of
// a pixel across its neighbour, and a pixel centre in that sliver is then covered twice. Such a
// centre gets a one-pixel square around it, which makes its count odd for both rules and reaches
// no other centre. The area moves by a pixel where outlines cross, never more. Where a union
// starts a contour is its own choice, and a repeated point adds nothing to a fill. Outlines of
// fewer than three points hold no area and are kept.
ClipperLib::Paths outlinesBothRulesRead(const ClipperLib::Paths& paths)
{
    ClipperLib::Paths areas;
    ClipperLib::Paths lines;
    for (const ClipperLib::Path& path : paths)
        (path.size() < 3 ? lines : areas).push_back(path);
    if (areas.empty())
        return paths;
    moveOffTagWords(areas);
    ClipperLib::Clipper clipper;
    clipper.StrictlySimple(true);
    clipper.AddPaths(areas, ClipperLib::ptSubject, true);
    ClipperLib::Paths outlines;
    clipper.Execute(ClipperLib::ctUnion, outlines, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    moveOffTagWords(outlines);
    for (const ClipperLib::IntPoint& c : evenWindingCentres(outlines, areas))
        outlines.push_back({c, {c.X + 1, c.Y}, {c.X + 1, c.Y + 1}, {c.X, c.Y + 1}});
    // Closed as the slicer's outlines are, by their first point repeated.
    for (ClipperLib::Path& path : outlines)
        path.push_back(path.front());
    outlines.insert(outlines.end(), lines.begin(), lines.end());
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
        thicknessField = m_layout.formatOne
            ? KivoSliceSettingManager::getInstance()->getSliceSettingModel()->searchThickness(thickness,
                                                                                              m_layout.printerType)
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
    ClipperLib::Paths paths(static_cast<std::size_t>(polygons.size()));
    for (int i = 0; i < polygons.size(); ++i) {
        ClipperLib::Path& path = paths[static_cast<std::size_t>(i)];
        path.reserve(static_cast<std::size_t>(polygons[i].size()));
        for (const QPointF& point : polygons[i]) {
            const double x = c.x() + (point.x() - c.x()) * sx;
            const double y = c.y() + (point.y() - c.y()) * sy;
            double u = 0.0, v = 0.0;
            if (one) {
                const double px = (x + m.halfWidth) * m.pixelsPerMm;
                const double py = (y + m.halfHeight) * m.pixelsPerMm;
                u = single ? static_cast<double>(std::floor(static_cast<float>(px) + 0.5f)) : std::floor(px + 0.5);
                v = single ? static_cast<double>(std::floor(static_cast<float>(py) + 0.5f)) : std::floor(py + 0.5);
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
        paths = outlinesBothRulesRead(paths);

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
