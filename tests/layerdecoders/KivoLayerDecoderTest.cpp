// The two layer decoders over hand-built bytes, the version record, the pixel mapping of both
// encodings, rendering (winding fill, supersampling) and the byte range of a tagged layer.
#include "KivoLayerDecoder.h"
#include "KivoMaskRaster.h"
#include "SliceUiTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace SliceUiTest;

namespace {

// Gives one polygon per sub-path, in the order the decoder added them, which the expected texts
// rely on.
QList<QPolygonF> polygons(const QPainterPath& path)
{
    return path.toSubpathPolygons();
}

// The points of a closed sub-path without the repeated first point addPolygon leaves out.
QString describe(const QList<QPolygonF>& list)
{
    // Numbers are printed with Qt's default of six significant digits, so -1.0 becomes "-1" and
    // tiny rounding errors vanish. An empty list gives an empty text, the expected value for
    // dropped polygons.
    QStringList parts;
    for (const QPolygonF& polygon : list) {
        QStringList points;
        for (const QPointF& p : polygon)
            points << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
        parts << points.join(QLatin1Char(' '));
    }
    return parts.join(QStringLiteral(" | "));
}

struct DecodeCase
{
    const char* name;
    QByteArray bytes;
    // Polygons are separated by " | ", exactly as describe joins them.
    const char* expected; // sub-paths as "x,y x,y ... | ..."
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as
// DecodeCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Single-precision millimetres: a few thousandths of a pixel apart at most.
bool close(const QPointF& a, const QPointF& b)
{
    // An absolute limit, because several expected coordinates are 0, where a relative comparison
    // fails on the smallest error.
    return qAbs(a.x() - b.x()) < 1e-3 && qAbs(a.y() - b.y()) < 1e-3;
}

// A two-byte token and eight bytes of data, ten in all, which the decoder must skip together.
const QByteArray kParam1 = hex("1BFF") + QByteArray(8, '\x01');

// A fixture of its own for each encoding, so that each is run only with its own byte cases.
class FirstEncoding : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(FirstEncoding, Decodes)
{
    const DecodeCase& c = GetParam();
    // A scale of 1 leaves the stored numbers unchanged, so the expected text can be read straight
    // from the bytes.
    EXPECT_EQ(describe(polygons(KivoLayerDecoder::parsePainterPath(c.bytes, 1))).toStdString(), std::string(c.expected))
        << c.name;
}

// Values are 16 bits, high byte first. FFFF begins a polygon and FEFF ends the layer. Either one
// adds the polygon that is open, if it has at least three points. Example for the marker cases:
// after 1AFF the values 0063 0063 0005 0006 are skipped, so two points remain and FEFF drops them.
// With three points already read, the next FFFF adds them and starts a new polygon. Data that
// stops without FEFF loses the open polygon.
INSTANTIATE_TEST_SUITE_P(
    Tokens, FirstEncoding,
    ::testing::Values(
        DecodeCase{"empty", QByteArray(), ""},
        DecodeCase{"one triangle", hex("FFFF 0001 0002 0003 0004 0005 0006 FEFF"), "1,2 3,4 5,6"},
        DecodeCase{"parameter record skipped whole", kParam1 + hex("FFFF 0001 0002 0003 0004 0005 0006 FEFF"),
                   "1,2 3,4 5,6"},
        DecodeCase{"two points then begin: dropped",
                   hex("FFFF 0001 0002 0003 0004 FFFF 0009 0009 0009 000A 000A 0009 FEFF"), "9,9 9,10 10,9"},
        DecodeCase{"marker inside a polygon: values after it skipped, points kept",
                   hex("FFFF 0001 0002 0003 0004 1AFF 0063 0063 0005 0006 FEFF"), ""},
        DecodeCase{"marker then begin adds the interrupted polygon",
                   hex("FFFF 0001 0002 0003 0004 0005 0006 1AFF 0063 FFFF 0007 0007 0008 0008 0009 0007 FEFF"),
                   "1,2 3,4 5,6 | 7,7 8,8 9,7"},
        DecodeCase{"no end token: the open polygon is dropped", hex("FFFF 0001 0002 0003 0004 0005 0006"), ""},
        DecodeCase{"truncated point ends the layer", hex("FFFF 0001 0002 0003 0004 0005 0006 0007"), ""},
        DecodeCase{"other values outside a polygon skipped",
                   hex("0A FF 0001 1234 FFFF 0001 0002 0003 0004 0005 0006 FEFF"), "1,2 3,4 5,6"},
        DecodeCase{"nothing read after the end token",
                   hex("FFFF 0001 0002 0003 0004 0005 0006 FEFF FFFF 0009 0009 0009 000A 000A 0009 FEFF"),
                   "1,2 3,4 5,6"},
        DecodeCase{"a partial token at the end", hex("FFFF 0001 0002 0003 0004 0005 0006 FE"), ""}));

// The second encoding uses four-byte tokens and signed four-byte values.
class SecondEncoding : public ::testing::TestWithParam<DecodeCase>
{
};

// Identity millimetre mapping so the micrometre values read back directly (x 0.001).
TEST_P(SecondEncoding, Decodes)
{
    const DecodeCase& c = GetParam();
    // Undoes the decoder's step from micrometres to millimetres: a stored -1 becomes -0.001 and
    // then -1 again.
    QTransform thousand;
    thousand.scale(1000, 1000);
    EXPECT_EQ(describe(polygons(KivoLayerDecoder::parsePainterPath2(c.bytes, 1, thousand))).toStdString(),
              std::string(c.expected))
        << c.name;
}

// EFFFFFFF begins a polygon and EEFFFFFF ends the layer. FFFFFFFF inside a polygon is the value
// -1, not a token. In the marker case three points are complete before 1AFFFFFF, 00000063 is
// skipped, and the end token adds the triangle. The truncated case has only three bytes of its
// last value and no end token, so nothing is added. FFFF0000 outside a polygon is skipped as one
// four-byte unit, so the begin token after it is still found.
INSTANTIATE_TEST_SUITE_P(
    Tokens, SecondEncoding,
    ::testing::Values(
        DecodeCase{"empty", QByteArray(), ""},
        DecodeCase{"one triangle, negative values",
                   hex("1BFFFFFF 0101010101010101 EFFFFFFF FFFFFFFF 00000002 00000003 00000004 00000005 00000006 "
                       "EEFFFFFF"),
                   "-1,2 3,4 5,6"},
        DecodeCase{"two points dropped", hex("EFFFFFFF 00000001 00000002 00000003 00000004 EEFFFFFF"), ""},
        DecodeCase{"marker interrupts, begin adds",
                   hex("EFFFFFFF 00000001 00000002 00000003 00000004 00000005 00000006 1AFFFFFF 00000063 "
                       "EEFFFFFF"),
                   "1,2 3,4 5,6"},
        DecodeCase{"truncated point", hex("EFFFFFFF 00000001 00000002 00000003 00000004 00000005 000000"), ""},
        DecodeCase{"2-byte tokens mean nothing here",
                   hex("FFFF0000 EFFFFFFF 00000001 00000002 00000003 00000004 00000005 00000006 EEFFFFFF"),
                   "1,2 3,4 5,6"}));

// The record is 0BFFFFFF followed by a four-byte number in tenths: hex 14 is 20, so version 2.0. A
// missing or incomplete record counts as version 1.0.
TEST(LayerDecoder, VersionRecord)
{
    const struct
    {
        const char* name;
        QByteArray head;
        float version;
    } cases[] = {
        {"no record", hex("1BFF000000000000"), 1.0f},
        {"20", hex("0BFFFFFF00000014"), 2.0f},
        {"19", hex("0BFFFFFF00000013"), 1.9f},
        {"too short", hex("0BFFFFFF0000"), 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(KivoLayerDecoder::readVersion(c.head), c.version) << c.name;
}

TEST(LayerDecoder, DecoderChoiceFollowsVersionAndDetail)
{
    // The same stored numbers read as a first-encoding layer (1.9) or a second-encoding one (2.0).
    const KivoPrinterProperty printer(2000, 1200, 100, 50.0f);
    // 2000 x 1200 pixels of 50 micrometres make a build area of 100 x 60 mm with its origin in the
    // centre.
    const QTransform toPixel = KivoLayerDecoder::mmToPixelTransform(printer);
    const QByteArray first = layer1({QPolygon({QPoint(200, 100), QPoint(400, 100), QPoint(400, 300)})});
    int factor = 0;
    // Version 1.9 still selects the first encoding. Its points are stored in pixels already
    // multiplied by the slice scale, here 2, so (200, 100) becomes (100, 50). The returned factor
    // tells renderLayer how far the path is enlarged.
    QPainterPath path = KivoLayerDecoder::decodeLayer(first, 1.9f, false, 2, toPixel, &factor);
    EXPECT_EQ(factor, 1);
    // value() gives a default point when the list is empty, so a failed decode fails the check and
    // does not crash the test.
    EXPECT_EQ(path.toSubpathPolygons().value(0).value(0), QPointF(100, 50)) << "sliceScale 2 divides, detail off";
    path = KivoLayerDecoder::decodeLayer(first, 1.9f, true, 2, toPixel, &factor);
    EXPECT_EQ(factor, 2);
    EXPECT_EQ(path.toSubpathPolygons().value(0).value(0), QPointF(200, 100)) << "detail keeps stored pixels";
    EXPECT_EQ(path.fillRule(), Qt::WindingFill);

    // The second encoding stores micrometres from the centre: -50000 is -50 mm, which is pixel 0,
    // and 50000 is pixel 2000.
    const QByteArray second = layer2({QPolygon({QPoint(0, 0), QPoint(-50000, -30000), QPoint(50000, -30000)})});
    // The slice scale of 2 is passed here as well but does not divide the result, since these
    // points come from real lengths and not from scaled pixels.
    path = KivoLayerDecoder::decodeLayer(second, 2.0f, false, 2, toPixel, &factor);
    const QPolygonF general = path.toSubpathPolygons().value(0);
    ASSERT_GE(general.size(), 3);
    EXPECT_TRUE(close(general[0], QPointF(1000, 600))) << "the build area's centre";
    EXPECT_TRUE(close(general[1], QPointF(0, 0))) << "its -x / -y corner";
    EXPECT_TRUE(close(general[2], QPointF(2000, 0)));
    path = KivoLayerDecoder::decodeLayer(second, 2.0f, true, 2, toPixel, &factor);
    EXPECT_EQ(factor, 2);
    // Detail enlarges the mapped pixels by 2, from (1000, 600) to (2000, 1200), so both encodings
    // hand the renderer the same kind of path.
    EXPECT_TRUE(close(path.toSubpathPolygons().value(0).value(0), QPointF(2000, 1200))) << "detail doubles";

    // A record without a factor (0) must not divide by zero.
    path = KivoLayerDecoder::decodeLayer(first, 1.0f, false, 0, toPixel, &factor);
    // With a scale of 0 the stored point comes through undivided.
    EXPECT_EQ(path.toSubpathPolygons().value(0).value(0), QPointF(200, 100));
}

// The path and the factor from decodeLayer belong together: renderLayer makes an image of the
// printer's size times that factor.
TEST(LayerDecoder, RenderedImageAndSupersampling)
{
    const KivoPrinterProperty printer(40, 20, 100, 50.0f);
    const QByteArray layer = layer1({QPolygon({QPoint(8, 4), QPoint(24, 4), QPoint(24, 20), QPoint(8, 20)})});
    int factor = 0;
    QPainterPath path = KivoLayerDecoder::decodeLayer(layer, 1.0f, false, 2, QTransform(), &factor);
    QImage image = KivoLayerDecoder::renderLayer(path, printer, factor);
    EXPECT_EQ(image.size(), QSize(40, 20));
    EXPECT_EQ(image.format(), QImage::Format_Grayscale8) << "the mask's format, as the slicer writes masks";
    EXPECT_EQ(image.pixelColor(6, 5), QColor(Qt::white)) << "stored (8..24, 4..20) / 2 covers pixel (6, 5)";
    // Halved, the square covers x 4 to 12 and y 2 to 10, so column 13 lies just outside.
    EXPECT_EQ(image.pixelColor(13, 5), QColor(Qt::black));
    // If the image were flipped, row 12 would show row 7 of the square and be white.
    EXPECT_EQ(image.pixelColor(6, 12), QColor(Qt::black)) << "row 0 is the -y edge, not flipped";
    path = KivoLayerDecoder::decodeLayer(layer, 1.0f, true, 2, QTransform(), &factor);
    image = KivoLayerDecoder::renderLayer(path, printer, factor);
    // With detail the stored square is used as it is, 8 to 24 by 4 to 20, on an image twice as
    // large each way.
    EXPECT_EQ(image.size(), QSize(80, 40));
    EXPECT_EQ(image.pixelColor(12, 10), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(30, 10), QColor(Qt::black));
}

// A layer from a job file may hold any contour. One whose edges cross far more rows than a
// slicer's layer does is filled without an entry per crossing, and shows the same pixels.
TEST(LayerDecoder, AContourCrossingEveryRowManyTimesShowsTheSamePixels)
{
    const KivoPrinterProperty printer(640, 400, 100, 50.0f);
    QPainterPath path;
    QPolygonF comb;
    const int teeth = 6000; // 12,000 edges over 400 rows: past the bound of crossings
    for (int i = 0; i < teeth; ++i) {
        const double x = 20.0 + 600.0 * i / teeth;
        // Each tooth adds one edge down and one back up. They start above row 0 and end below row
        // 399, so each crosses all 400 rows. That gives about 12,000 x 400 = 4.8 million
        // crossings.
        comb << QPointF(x, -5.0) << QPointF(x + 0.05, 405.0);
    }
    // Leads back below the image, where it covers no pixel. The closing edge then rises along x =
    // 20.
    comb << QPointF(620.0, 405.0) << QPointF(20.0, 420.0);
    path.addPolygon(comb);
    path.setFillRule(Qt::WindingFill);
    // Precondition of the test: if the bound is raised past this count, the comb no longer reaches
    // the other way of filling and needs more teeth.
    ASSERT_GT(KivoMaskRaster::crossingCount(path.toSubpathPolygons().toVector(), 400),
              KivoLayerDecoder::kMaxFillCrossings);
    const QImage shown = KivoLayerDecoder::renderLayer(path, printer, 1);
    const QImage slicer = KivoMaskRaster::image(path.toSubpathPolygons().toVector(), 640, 400);
    // Format and size must match first, because the loop below reads both images as one byte per
    // pixel up to the same limits.
    ASSERT_EQ(shown.format(), QImage::Format_Grayscale8);
    ASSERT_EQ(shown.size(), slicer.size());
    int differ = 0, lit = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) {
            differ += shown.constScanLine(y)[x] != slicer.constScanLine(y)[x];
            lit += slicer.constScanLine(y)[x] != 0;
        }
    // Two black images would also be equal, so some pixels must be lit for the comparison to
    // count.
    EXPECT_GT(lit, 0);
    EXPECT_EQ(differ, 0) << "of " << lit << " lit pixels";
}

TEST(LayerDecoder, NestedPolygonsByOrientation)
{
    // The scale is 1 and the transform is the identity, so stored points and pixels are the same.
    const KivoPrinterProperty printer(40, 40, 100, 50.0f);
    const QPolygon outer({QPoint(0, 0), QPoint(40, 0), QPoint(40, 40), QPoint(0, 40)});
    // Runs against the direction of the outer square. Inside it the windings +1 and -1 add up to
    // 0, which the winding rule leaves empty. The same direction would give 2, which counts as
    // filled.
    const QPolygon innerOpposite({QPoint(10, 10), QPoint(10, 30), QPoint(30, 30), QPoint(30, 10)});
    const QPolygon innerSame({QPoint(10, 10), QPoint(30, 10), QPoint(30, 30), QPoint(10, 30)});
    int factor = 0;
    QPainterPath path =
        KivoLayerDecoder::decodeLayer(layer1({outer, innerOpposite}), 1.0f, false, 1, QTransform(), &factor);
    const QImage ring = KivoLayerDecoder::renderLayer(path, printer, factor);
    EXPECT_EQ(ring.pixelColor(20, 20), QColor(Qt::black)) << "opposite orientation: a hole";
    // Lies between the two squares, so it shows that only the inner area is cut out.
    EXPECT_EQ(ring.pixelColor(5, 5), QColor(Qt::white));
    path = KivoLayerDecoder::decodeLayer(layer1({outer, innerSame}), 1.0f, false, 1, QTransform(), &factor);
    const QImage filled = KivoLayerDecoder::renderLayer(path, printer, factor);
    EXPECT_EQ(filled.pixelColor(20, 20), QColor(Qt::white)) << "same orientation: winding fill keeps it filled";
}

TEST(LayerDecoder, LayerByteRanges)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray a = layer1({QPolygon({QPoint(1, 1), QPoint(2, 1), QPoint(2, 2)})});
    const QByteArray b = layer1({QPolygon({QPoint(5, 5), QPoint(6, 5), QPoint(6, 6)})});
    const Job job = taggedJob({a, b});
    const QString path = dir.filePath(QStringLiteral("job.kstl"));
    ASSERT_TRUE(writeFile(path, job.bytes));

    QByteArray bytes;
    float version = 0;
    // Layers are numbered from 1: number 1 is the first record and gives `a`.
    ASSERT_TRUE(KivoLayerDecoder::readTaggedLayer(path, *job.records, 1, &bytes, &version));
    EXPECT_EQ(bytes, a) << "from its offset to the next record's";
    EXPECT_FLOAT_EQ(version, 1.0f);
    ASSERT_TRUE(KivoLayerDecoder::readTaggedLayer(path, *job.records, 2, &bytes, &version));
    // There is no next record to end the last layer, so its end is counted back from the end of
    // the file.
    EXPECT_EQ(bytes, b) << "the last layer stops 18 bytes before the end";

    // False means that there is no such record or the file can't be opened.
    EXPECT_FALSE(KivoLayerDecoder::readTaggedLayer(path, *job.records, 3, &bytes, &version)) << "no record";
    EXPECT_FALSE(KivoLayerDecoder::readTaggedLayer(dir.filePath(QStringLiteral("missing.kstl")), *job.records, 1,
                                                   &bytes, &version));

    // Offsets of a damaged file: nothing outside the file is read.
    QVector<KivoSliceWoker::LayerInfo> bad = *job.records;
    // Far behind the end of this small file. The record exists, so the call still returns true,
    // and callers must be ready for an empty layer.
    bad[0].fileOffset = 100000;
    ASSERT_TRUE(KivoLayerDecoder::readTaggedLayer(path, bad, 1, &bytes, &version));
    EXPECT_TRUE(bytes.isEmpty());
    // A negative offset is treated in the same way: true, with no bytes.
    bad[0].fileOffset = -4;
    ASSERT_TRUE(KivoLayerDecoder::readTaggedLayer(path, bad, 1, &bytes, &version));
    EXPECT_TRUE(bytes.isEmpty());
}

TEST(LayerDecoder, PolygonsInMillimetres)
{
    const KivoPrinterProperty printer(2000, 1200, 100, 50.0f);
    QPainterPath path;
    // Detail coordinates at factor 2: (4000, 0) is halved to (2000, 0), which lies at 50 mm and
    // -30 mm from the centre.
    path.addPolygon(QPolygonF({QPointF(2000, 1200), QPointF(0, 0), QPointF(4000, 0)}));
    const auto list = KivoLayerDecoder::layerPolygons(path, 2, KivoLayerDecoder::pixelToMmTransform(printer), 1.5f);
    ASSERT_EQ(list.size(), 1);
    ASSERT_GE(list[0].size(), 3);
    // qFuzzyCompare is relative, so the expected zeros must come out as exactly 0. The height is
    // passed through unchanged as z.
    EXPECT_TRUE(qFuzzyCompare(list[0][0], QVector3D(0, 0, 1.5f))) << "detail pixels / 2 then to millimetres";
    EXPECT_TRUE(qFuzzyCompare(list[0][1], QVector3D(-50, -30, 1.5f)));
    EXPECT_TRUE(qFuzzyCompare(list[0][2], QVector3D(50, -30, 1.5f)));
}

} // namespace
