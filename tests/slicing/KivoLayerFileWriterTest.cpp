// The layer job file's one writer, as the slicer and the SLC conversion use it: records in both
// formats by hand, the two roundings of points, and refusals (never a wrapped or undefined value).
#include "KivoFormatOneContours.h"
#include "KivoLayerFileWriter.h"
#include "KivoLayerFilter.h"
#include "KivoMeshFixtures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QRect>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {

KivoLayerFileWriter writerOf(bool formatOne, KivoLayerFileWriter::Precision precision)
{
    KivoLayerFileWriter::Layout layout;
    layout.formatOne = formatOne;
    layout.printerType = QStringLiteral("MORVO");
    layout.property = KivoPrinterProperty(2560, 1600, 200, 75.0f);
    layout.precision = precision;
    return KivoLayerFileWriter(layout);
}

TEST(LayerFileWriter, RecordsInBothFormats)
{
    const KivoLayerFileWriter one = writerOf(true, KivoLayerFileWriter::Precision::Double);
    const KivoLayerFileWriter two = writerOf(false, KivoLayerFileWriter::Precision::Double);
    EXPECT_EQ(two.version(2.0f).toHex(), QByteArray("0bffffff00000014"));
    EXPECT_EQ(one.version(2.0f).toHex(), QByteArray("0bff0014"));
    EXPECT_EQ(two.summary(12.9, 345.6, 7).toHex(), QByteArray("2affffff0000000c2bffffff000001592cffffff00000007"));
    EXPECT_EQ(one.summary(1e12, -1e12, 0).toHex(), QByteArray("2aff000000002bff000000002cff00000000"))
        << "totals past 32 bits are 0, not undefined";

    KivoSliceWoker::LayerInfo layer;
    layer.exposure = 2.5f;
    layer.cooldown = 3.0f;
    layer.speed = 5;
    layer.liftHeight = 15;
    layer.sliceScale = 1;
    layer.flickerValue = 4.0f;
    layer.flickerRatio = 5.0f;
    QString error;
    EXPECT_EQ(two.parameters(layer, 0.05, &error).toHex(),
              QByteArray("1bffffff191e003205960001040500 00").replace(" ", ""));
    EXPECT_EQ(one.parameters(layer, 0.05, &error).toHex(), QByteArray("1bff191e01400596000104 05").replace(" ", ""))
        << "format one: the thickness in the printer's Z units (320)";
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

TEST(LayerFileWriter, PointsRoundInTheCallersPrecision)
{
    // 2.0039999 mm is 2003.9999 µm in double precision; as floats the product rounds to 2004.
    const QVector<QPolygonF> polygons = {QPolygonF({QPointF(2.0039999, -0.0011)})};
    QString error;
    const QByteArray doubles = writerOf(false, KivoLayerFileWriter::Precision::Double).contours(polygons, 1, &error);
    const QByteArray singles = writerOf(false, KivoLayerFileWriter::Precision::Single).contours(polygons, 1, &error);
    EXPECT_EQ(doubles.toHex(), QByteArray("efffffff000007d3fffffffe"));
    EXPECT_EQ(singles.toHex(), QByteArray("efffffff000007d4fffffffe"));
    // Format one: the plate centre is the middle of the screen.
    EXPECT_EQ(writerOf(true, KivoLayerFileWriter::Precision::Double)
                  .contours({QPolygonF({QPointF(0, 0)})}, 1, &error)
                  .toHex(),
              QByteArray("ffff05000320"));
    EXPECT_TRUE(error.isEmpty());
}

TEST(LayerFileWriter, ValuesTheFieldsCannotHoldAreRefused)
{
    const KivoLayerFileWriter one = writerOf(true, KivoLayerFileWriter::Precision::Double);
    const KivoLayerFileWriter two = writerOf(false, KivoLayerFileWriter::Precision::Single);
    const float nan = std::nanf("");
    const struct
    {
        const char* what;
        float exposure;
        int liftHeight;
        float flickerValue;
        double thickness;
        const char* reason;
    } rows[] = {
        {"exposure of 25.6 s", 25.6f, 5, 0.0f, 0.05, "exposure"},
        {"exposure not a number", nan, 5, 0.0f, 0.05, "exposure"},
        {"lift height whose tenths pass int", 5.0f, std::numeric_limits<int>::max(), 0.0f, 0.05, "lift height"},
        {"negative lift height", 5.0f, -10, 0.0f, 0.05, "lift height"},
        {"flicker value of 1e30", 5.0f, 5, 1e30f, 0.05, "flicker value"},
        {"thickness not a number", 5.0f, 5, 0.0f, std::nan(""), "thickness"},
        {"thickness past 16 bits", 5.0f, 5, 0.0f, 70.0, "thickness"},
    };
    for (const auto& row : rows) {
        KivoSliceWoker::LayerInfo layer;
        layer.exposure = row.exposure;
        layer.liftHeight = row.liftHeight;
        layer.flickerValue = row.flickerValue;
        layer.speed = 5;
        layer.sliceScale = 1;
        for (const KivoLayerFileWriter* writer : {&one, &two}) {
            QString error;
            EXPECT_TRUE(writer->parameters(layer, row.thickness, &error).isEmpty()) << row.what;
            EXPECT_TRUE(error.contains(QString::fromLatin1(row.reason))) << row.what << ": " << error.toStdString();
        }
    }
    QString error;
    EXPECT_TRUE(one.ledPower(40000, &error).isEmpty()) << "format one holds 16 bits";
    EXPECT_TRUE(error.contains(QStringLiteral("LED power")));
    error.clear();
    EXPECT_FALSE(two.ledPower(40000, &error).isEmpty());
    EXPECT_TRUE(two.contours({QPolygonF({QPointF(3e6, 0)})}, 1, &error).isEmpty()) << "3 km in micrometres";
    EXPECT_TRUE(error.contains(QStringLiteral("contour point")));
    error.clear();
    EXPECT_TRUE(two.contours({QPolygonF({QPointF(std::nan(""), 0)})}, 1, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace

namespace {

// The contours filled by `rule` into an image of `bounds`, sampled as a reader samples them:
// `unitsPerPixel` contour units to a pixel (the slice scale for the printer's own pixels).
QImage filled(const QVector<QPolygon>& contours, Qt::FillRule rule, const QRect& bounds, int unitsPerPixel = 1)
{
    QPainterPath path;
    path.setFillRule(rule);
    for (const QPolygon& contour : contours) {
        path.addPolygon(QPolygonF(contour));
        path.closeSubpath();
    }
    path = QTransform::fromScale(1.0 / unitsPerPixel, 1.0 / unitsPerPixel).map(path);
    path.translate(-bounds.topLeft());
    QImage image(bounds.size(), QImage::Format_Grayscale8);
    image.fill(0);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(path);
    painter.end();
    return image;
}

int differingPixels(const QImage& a, const QImage& b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.constScanLine(y)[x] != b.constScanLine(y)[x];
    return differing;
}

QPolygonF circleMm(QPointF centre, double radius, int corners)
{
    QPolygonF p;
    for (int k = 0; k < corners; ++k) {
        const double a = 2.0 * M_PI * k / corners;
        p << centre + QPointF(radius * std::cos(a), radius * std::sin(a));
    }
    return p;
}

// A layer of a model with supports: a round body with a hole near its rim, and support columns
// entering the body or standing a fraction of a pixel off it and off each other. Sizes in mm.
struct SupportedLayerShape
{
    double body; // the body's radius is body to body + 2
    int bodyCorners;
    double holeInset, holeRadius;
    int holeCorners, columns;
    double reach;  // a column's centre lies reach to reach + 0.3 off the body's rim
    double column; // its radius is column to column + 0.1
    int columnCorners;
};

QVector<QPolygonF> supportedLayer(QRandomGenerator& random, const SupportedLayerShape& shape)
{
    const double body = shape.body + random.bounded(2.0);
    QVector<QPolygonF> polygons = {circleMm({0.0, 0.0}, body, shape.bodyCorners)};
    QPolygonF hole = circleMm({body - shape.holeInset - random.bounded(0.1), 0.0}, shape.holeRadius, shape.holeCorners);
    std::reverse(hole.begin(), hole.end());
    polygons << hole;
    for (int column = 0; column < shape.columns; ++column) {
        const double angle = random.bounded(2.0 * M_PI);
        const double reach = body + shape.reach + random.bounded(0.3);
        polygons << circleMm({reach * std::cos(angle), reach * std::sin(angle)}, shape.column + random.bounded(0.1),
                             shape.columnCorners);
    }
    return polygons;
}

} // namespace

TEST(LayerFileWriter, BothFillRulesReadTheSameAreaOfAWrittenLayer)
{
    // Layers of a model with supports. The union's outlines do not overlap, but rounded to whole pixels they may, and there the even-odd rule
    // leaves dark what the non-zero rule lights.
    const KivoLayerFileWriter one = writerOf(true, KivoLayerFileWriter::Precision::Double);
    QRandomGenerator random(92);
    int differingLayers = 0;
    for (int layer = 0; layer < 30; ++layer) {
        const QVector<QPolygonF> polygons = supportedLayer(random, {3.0, 120, 0.6, 0.5, 24, 40, 0.2, 0.2, 8});
        double area = 0.0;
        const QVector<QPolygonF> layerUnion = KivoLayerFilter::unionLayer(polygons, area);
        // What the non-zero rule reads of the outlines rounded one by one: the area to keep.
        QVector<QPolygon> rounded;
        QRect bounds;
        for (const QPolygonF& polygon : layerUnion) {
            QPolygon pixels;
            for (const QPointF& point : polygon) {
                const QPointF screen = one.toScreen(point, 1);
                pixels << QPoint(int(std::floor(screen.x() + 0.5)), int(std::floor(screen.y() + 0.5)));
            }
            rounded << pixels;
            bounds |= pixels.boundingRect().adjusted(-1, -1, 1, 1);
        }
        QString error;
        QVector<QPolygon> written;
        ASSERT_TRUE(KivoFormatOne::readContours(one.contours(layerUnion, 1, &error), &written)) << "layer " << layer;
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Where outlines cross, the union's new vertices are rounded to whole pixels again and the
        // edges passing within half a pixel of them are bent through them, which moves a pixel
        // here and there; a lost outline, a hole filled or a shift moves hundreds.
        const QImage nonZero = filled(written, Qt::WindingFill, bounds);
        EXPECT_LE(differingPixels(nonZero, filled(rounded, Qt::WindingFill, bounds)), 20)
            << "layer " << layer << ": the non-zero rule reads the area it read before";
        const int differing = differingPixels(filled(written, Qt::OddEvenFill, bounds), nonZero);
        EXPECT_EQ(differing, 0) << "layer " << layer << ": the even-odd rule reads the same";
        differingLayers += differing > 0;
    }
    EXPECT_EQ(differingLayers, 0);
}

namespace {

// The pixel centres (x + 0.5, y + 0.5) of whole-pixel contours that the contours wind around an
// even number of times other than 0, computed exactly, with no rasteriser's rounding: the pixels
// the non-zero and the even-odd rule read differently.
int centresReadDifferently(const QVector<QPolygon>& contours)
{
    QRect bounds;
    for (const QPolygon& contour : contours)
        bounds |= contour.boundingRect();
    int differing = 0;
    for (int row = bounds.top(); row <= bounds.bottom(); ++row) {
        const double y = row + 0.5;
        std::vector<std::pair<double, int>> crossings;
        for (const QPolygon& contour : contours)
            for (int i = 0; i < contour.size(); ++i) {
                const QPoint a = contour[i];
                const QPoint b = contour[(i + 1) % contour.size()];
                if ((a.y() < y) != (b.y() < y))
                    crossings.emplace_back(a.x() + (y - a.y()) * (b.x() - a.x()) / double(b.y() - a.y()),
                                           b.y() > a.y() ? 1 : -1);
            }
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
            winding += crossings[i].second;
            if (winding != 0 && winding % 2 == 0)
                for (int x = int(std::floor(crossings[i].first)); x <= int(crossings[i + 1].first); ++x)
                    differing += x + 0.5 > crossings[i].first && x + 0.5 < crossings[i + 1].first;
        }
    }
    return differing;
}

QVector<QPolygonF> polygonsMm(std::initializer_list<std::initializer_list<QPointF>> polygons)
{
    QVector<QPolygonF> out;
    for (const auto& points : polygons)
        out << QPolygonF(QVector<QPointF>(points));
    return out;
}

} // namespace

TEST(LayerFileWriter, BothFillRulesReadOnePixelSet)
{
    // Where two outlines cross, the union's new corner is rounded to a whole pixel, which can bend
    // its edges a fraction of a pixel across a neighbour a hair away, so that a pixel centre is
    // covered twice. Each row: a layer of a 1440 × 2560 printer at slice scale 4 whose union so
    // overlapped itself (taken from a randomized layer of a body and its support columns).
    KivoLayerFileWriter::Layout layout;
    layout.formatOne = true;
    layout.printerType = QStringLiteral("MORVO J");
    layout.property = KivoPrinterProperty(1440, 2560, 200, 47.25f);
    const KivoLayerFileWriter writer(layout);
    const struct
    {
        const char* name;
        QVector<QPolygonF> polygons;
    } rows[] = {
        {"a support's outline a tenth of a pixel inside the body's edge",
         polygonsMm(
             {{{-13.50472, -19.72645}, {-13.37258, -20.2534}, {-12.7575, -20.2534}, {-12.7575, -19.72645}},
              {{-13.54728, -19.67165}, {-13.78361, -19.93782}, {-13.43494, -20.00941}, {-13.54728, -19.67165}}})},
    };
    for (const auto& row : rows) {
        QString error;
        QVector<QPolygon> written;
        ASSERT_TRUE(KivoFormatOne::readContours(writer.contours(row.polygons, 4, &error), &written)) << row.name;
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(centresReadDifferently(written), 0) << row.name;
    }
}

namespace {

// Pixels that the two rules read differently, at the printer's pixels and at the detail image's.
int pixelsTheRulesReadDifferently(const QVector<QPolygon>& contours, int sliceScale)
{
    QRect bounds;
    for (const QPolygon& contour : contours)
        bounds |= contour.boundingRect();
    int differing = 0;
    for (const int unitsPerSample : {sliceScale, 1}) {
        const QRect pixels(QPoint(bounds.left() / unitsPerSample - 2, bounds.top() / unitsPerSample - 2),
                           QPoint(bounds.right() / unitsPerSample + 2, bounds.bottom() / unitsPerSample + 2));
        differing += differingPixels(filled(contours, Qt::WindingFill, pixels, unitsPerSample),
                                     filled(contours, Qt::OddEvenFill, pixels, unitsPerSample));
    }
    return differing;
}

KivoLayerFileWriter formatOneWriterOf(const char* printerType, int width, int height, float pixelSize)
{
    KivoLayerFileWriter::Layout layout;
    layout.formatOne = true;
    layout.printerType = QString::fromLatin1(printerType);
    layout.property = KivoPrinterProperty(width, height, 200, pixelSize);
    return KivoLayerFileWriter(layout);
}

} // namespace

TEST(LayerFileWriter, BothFillRulesReadOnePixelSetOfEveryRandomLayer)
{
    // Layers of a body with a hole and support columns at its rim, as the slicer unites them.
    // With ties, every point is first put on a pixel centre or a whole unit, so that corners and
    // edges of the written outlines fall on the rows and centres a rasteriser samples, where it
    // settles each tie in its own way.
    const KivoLayerFileWriter writer = formatOneWriterOf("MORVO J", 1440, 2560, 47.25f);
    const QPointF halfScreen(1440 * 0.04725 / 2, 2560 * 0.04725 / 2);
    for (const int scale : {1, 4})
        for (const bool ties : {false, true}) {
            const double unit = 0.04725 / scale; // mm
            QRandomGenerator random(103);
            int differingLayers = 0;
            for (int layer = 0; layer < 250; ++layer) {
                QVector<QPolygonF> polygons = supportedLayer(random, {1.0, 60, 0.4, 0.3, 12, 30, 0.05, 0.1, 6});
                for (QPolygonF& polygon : polygons)
                    for (QPointF& point : polygon) {
                        if (!ties)
                            continue;
                        const QPointF units = (point + halfScreen) / unit;
                        const double step = random.bounded(2) ? scale : 1;
                        const double centre = step > 1 ? step / 2 : 0.0;
                        point = QPointF(std::floor(units.x() / step) * step + centre,
                                        std::floor(units.y() / step) * step + centre)
                                * unit
                            - halfScreen;
                    }
                double area = 0.0;
                QString error;
                QVector<QPolygon> written;
                ASSERT_TRUE(KivoFormatOne::readContours(
                    writer.contours(KivoLayerFilter::unionLayer(polygons, area), scale, &error), &written));
                ASSERT_TRUE(error.isEmpty()) << error.toStdString();
                const int differing = pixelsTheRulesReadDifferently(written, scale);
                EXPECT_EQ(differing, 0) << "scale " << scale << (ties ? ", ties" : "") << ", layer " << layer;
                differingLayers += differing > 0;
            }
            EXPECT_EQ(differingLayers, 0) << "scale " << scale << (ties ? ", ties" : "");
        }
}

TEST(LayerFileWriter, BothFillRulesReadOnePixelSetWhereOutlinesMeetPixelCentres)
{
    // Outlines given in units of a quarter pixel (slice scale 4: a pixel's centre is at 4k + 2),
    // on a printer of 50 µm pixels, whose mapping takes these units back exactly. Each is written
    // at slice scale 4 and, in the same units, at 1, and read by both rules at the printer's
    // pixels and at the units. Corners and edges on the rows a rasteriser samples are ties it
    // settles its own way; the rules must not settle them apart.
    const KivoLayerFileWriter writer = formatOneWriterOf("MORVO J", 1440, 2560, 50.0f);
    const auto mm = [](std::initializer_list<std::initializer_list<QPoint>> outlines) {
        QVector<QPolygonF> polygons;
        for (const auto& units : outlines) {
            QPolygonF polygon;
            for (const QPoint& unit : units)
                polygon << QPointF(unit.x() / 80.0 - 36.0, unit.y() / 80.0 - 64.0);
            polygons << polygon;
        }
        return polygons;
    };
    const struct
    {
        const char* name;
        QVector<QPolygonF> polygons;
    } rows[] = {
        {"a notch between a body and a column with its corner on a pixel centre",
         mm({{{61, 34},
              {80, 33},
              {82, 34},
              {75, 23},
              {83, 10},
              {98, 10},
              {106, 23},
              {99, 34},
              {119, 38},
              {119, 60},
              {41, 60},
              {41, 38}}})},
        {"a body and a column crossing on a pixel centre's row",
         mm({{{41, 38}, {119, 34}, {119, 60}, {41, 60}},
             {{82, 34}, {75, 23}, {83, 10}, {98, 10}, {106, 23}, {99, 46}}})},
        {"a diamond with corners and edges on pixel centres", mm({{{30, 2}, {58, 30}, {30, 58}, {2, 30}}})},
        {"a hole whose edge runs along its outline's edge",
         mm({{{2, 2}, {82, 2}, {82, 82}, {2, 82}}, {{2, 22}, {42, 22}, {42, 58}, {2, 58}}})},
        {"two squares touching at a corner on a pixel centre",
         mm({{{2, 2}, {42, 2}, {42, 42}, {2, 42}}, {{42, 42}, {82, 42}, {82, 82}, {42, 82}}})},
        {"a square with a spike of no area along a pixel centre's row",
         mm({{{2, 2}, {42, 2}, {42, 22}, {62, 22}, {42, 22}, {42, 42}, {2, 42}}})},
    };
    for (const auto& row : rows)
        for (const int scale : {4, 1}) {
            QVector<QPolygonF> polygons = row.polygons;
            if (scale == 1) // the same units, so four times the size
                for (QPolygonF& polygon : polygons)
                    for (QPointF& point : polygon)
                        point = QPointF((point.x() + 36.0) * 4 - 36.0, (point.y() + 64.0) * 4 - 64.0);
            QString error;
            QVector<QPolygon> written;
            ASSERT_TRUE(KivoFormatOne::readContours(writer.contours(polygons, scale, &error), &written)) << row.name;
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
            EXPECT_EQ(pixelsTheRulesReadDifferently(written, scale), 0) << row.name << ", slice scale " << scale;
        }
}

TEST(LayerFileWriter, BothFillRulesReadOnePixelSetOfAGearFinerThanAPixel)
{
    // A gear whose teeth are a fraction of a pixel across: rounded to whole units its outline
    // crosses itself thousands of times, and its union is cut into many pieces that touch one
    // another. Written at slice scale 1 on a display of 75 µm pixels and at 4 on one of 47.25 µm.
    const struct
    {
        const char* printer;
        int width, height;
        float pixelSize;
        int scale;
    } printers[] = {{"MORVO PLUS", 2560, 1600, 75.0f, 1}, {"MORVO J", 1440, 2560, 47.25f, 4}};
    for (const auto& printer : printers)
        for (const int teeth : {300, 1500}) {
            const KivoLayerFileWriter writer =
                formatOneWriterOf(printer.printer, printer.width, printer.height, printer.pixelSize);
            QPolygonF gear;
            for (const auto& corner : KivoTest::Meshes::gearOutline(teeth, 14.0, 15.0))
                gear << QPointF(corner.first, corner.second);
            gear << gear.first();
            QString error;
            QVector<QPolygon> written;
            ASSERT_TRUE(KivoFormatOne::readContours(writer.contours({gear}, printer.scale, &error), &written));
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
            const std::string row = std::string(printer.printer) + ", " + std::to_string(teeth) + " teeth";
            EXPECT_EQ(pixelsTheRulesReadDifferently(written, printer.scale), 0) << row;
            // Lit between the roots' circle and the tips', give or take a pixel.
            QRect bounds;
            for (const QPolygon& contour : written)
                bounds |= contour.boundingRect();
            const QImage lit = filled(written, Qt::WindingFill, bounds.adjusted(-2, -2, 2, 2));
            int pixels = 0;
            for (int y = 0; y < lit.height(); ++y)
                for (int x = 0; x < lit.width(); ++x)
                    pixels += lit.constScanLine(y)[x] != 0;
            const double unitMm = printer.pixelSize / 1000.0 / printer.scale;
            const double pi = 3.14159265358979323846;
            EXPECT_GT(pixels * unitMm * unitMm, pi * (14.0 - unitMm) * (14.0 - unitMm)) << row;
            EXPECT_LT(pixels * unitMm * unitMm, pi * (15.0 + unitMm) * (15.0 + unitMm)) << row;
        }
}

TEST(LayerFileWriter, WrittenLayerCoversWhatItsOutlinesWindAround)
{
    // Outlines on whole pixels, so that nothing is rounded: the written layer lights what the
    // non-zero rule lights of the outlines given, pixel for pixel, and the even-odd rule reads it
    // alike. Rows: each way a region can be wound more than once, or not at all, inside another.
    const KivoLayerFileWriter writer = writerOf(true, KivoLayerFileWriter::Precision::Double);
    using Corners = std::initializer_list<QPoint>;
    const auto square = [](int left, int top, int size, bool clockwise) {
        QPolygon p;
        p << QPoint(left, top) << QPoint(left + size, top) << QPoint(left + size, top + size)
          << QPoint(left, top + size);
        if (clockwise)
            std::reverse(p.begin(), p.end());
        return p;
    };
    const struct
    {
        const char* name;
        QVector<QPolygon> outlines;
    } rows[] = {
        {"a ring with an island in its hole",
         {square(0, 0, 40, false), square(10, 10, 20, true), square(15, 15, 10, false)}},
        {"a square inside a square turned the same way", {square(0, 0, 40, false), square(10, 10, 20, false)}},
        {"a square inside a square turned the other way, twice",
         {square(0, 0, 40, false), square(10, 10, 20, true), square(12, 12, 16, true)}},
        {"two overlapping squares", {square(0, 0, 20, false), square(10, 7, 20, false)}},
        {"squares sharing an edge", {square(0, 0, 10, false), square(10, 0, 10, false), square(0, 10, 20, true)}},
        {"squares touching at a corner", {square(0, 0, 10, false), square(10, 10, 10, false)}},
        {"a lone clockwise outline", {square(0, 0, 25, true)}},
        {"a comb with slanted teeth over a bar",
         {QPolygon(QVector<QPoint>(Corners{{0, 0},
                                           {50, 0},
                                           {50, 10},
                                           {44, 30},
                                           {40, 10},
                                           {34, 30},
                                           {30, 10},
                                           {24, 30},
                                           {20, 10},
                                           {14, 30},
                                           {10, 10},
                                           {4, 30},
                                           {0, 10}})),
          QPolygon(QVector<QPoint>(Corners{{-5, 5}, {55, 5}, {55, 20}, {-5, 20}}))}},
    };
    for (const auto& row : rows) {
        QVector<QPolygonF> polygons;
        QRect bounds;
        for (const QPolygon& outline : row.outlines) {
            QPolygonF mm;
            for (const QPoint& pixel : outline)
                mm << QPointF((pixel.x() + 1000) * 0.075 - 96.0, (pixel.y() + 700) * 0.075 - 60.0);
            mm << mm.first();
            polygons << mm;
            bounds |= outline.translated(1000, 700).boundingRect().adjusted(-2, -2, 2, 2);
        }
        QVector<QPolygon> given;
        for (const QPolygon& outline : row.outlines)
            given << outline.translated(1000, 700);
        QString error;
        QVector<QPolygon> written;
        ASSERT_TRUE(KivoFormatOne::readContours(writer.contours(polygons, 1, &error), &written)) << row.name;
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QImage lit = filled(written, Qt::WindingFill, bounds);
        EXPECT_EQ(differingPixels(lit, filled(given, Qt::WindingFill, bounds)), 0) << row.name;
        EXPECT_EQ(differingPixels(filled(written, Qt::OddEvenFill, bounds), lit), 0) << row.name;
        EXPECT_EQ(centresReadDifferently(written), 0) << row.name;
    }
}
