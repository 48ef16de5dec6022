// The layer job file's one writer, as the slicer and the SLC conversion use it: records in both
// formats by hand, the two roundings of points, and refusals (never a wrapped or undefined value).
#include "KivoFormatOneContours.h"
#include "KivoLayerFileWriter.h"
#include "KivoLayerFilter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QRect>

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

// The contours filled by `rule` into an image of `bounds`.
QImage filled(const QVector<QPolygon>& contours, Qt::FillRule rule, const QRect& bounds)
{
    QPainterPath path;
    path.setFillRule(rule);
    for (const QPolygon& contour : contours) {
        path.addPolygon(QPolygonF(contour));
        path.closeSubpath();
    }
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

} // namespace

TEST(LayerFileWriter, BothFillRulesReadTheSameAreaOfAWrittenLayer)
{
    // Layers of a model with supports: a round body with a hole near its rim, support columns
    // entering the body or standing a fraction of a pixel off it and off each other. The union's
    // outlines do not overlap, but rounded to whole pixels they may, and there the even-odd rule
    // leaves dark what the non-zero rule lights.
    const KivoLayerFileWriter one = writerOf(true, KivoLayerFileWriter::Precision::Double);
    QRandomGenerator random(92);
    int differingLayers = 0;
    for (int layer = 0; layer < 30; ++layer) {
        const double body = 3.0 + random.bounded(2.0);
        QVector<QPolygonF> polygons = {circleMm({0.0, 0.0}, body, 120)};
        QPolygonF hole = circleMm({body - 0.6 - random.bounded(0.1), 0.0}, 0.5, 24);
        std::reverse(hole.begin(), hole.end());
        polygons << hole;
        for (int column = 0; column < 40; ++column) {
            const double angle = random.bounded(2.0 * M_PI);
            const double reach = body + 0.2 + random.bounded(0.3);
            polygons << circleMm({reach * std::cos(angle), reach * std::sin(angle)}, 0.2 + random.bounded(0.1), 8);
        }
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
        // Where outlines cross, the union's new vertices are rounded to whole pixels again, which
        // moves a pixel here and there; a lost outline, a hole filled or a shift moves hundreds.
        const QImage nonZero = filled(written, Qt::WindingFill, bounds);
        EXPECT_LE(differingPixels(nonZero, filled(rounded, Qt::WindingFill, bounds)), 10)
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
