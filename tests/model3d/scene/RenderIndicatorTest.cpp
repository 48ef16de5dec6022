// The selection box, the normal arrow and the hemispheroid marker: geometry, the marker
// resource, the arrow stand-in, and drawing for real.
#include "RenderTestSupport.h"

#include "KivoBox.h"
#include "KivoGroup.h"
#include "KivoHemispheroidIndicator.h"
#include "KivoNormalIndicator.h"
#include "KivoPositionAttitudeTransfrom.h"
#include "Uniform.h"

#include <QDataStream>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <cfloat>

using namespace RenderTest;

namespace {

const QString kMarker = QStringLiteral(":/Resources/SUPPORT_EDIT_HEMISPHEROID.stl");

// Starting with lo at the largest float and hi at its negative makes the first point replace both,
// even when all coordinates are negative. An empty list leaves the box inverted, with lo above hi.
void bounds(const QVector<QVector3D>& points, QVector3D& lo, QVector3D& hi)
{
    lo = QVector3D(FLT_MAX, FLT_MAX, FLT_MAX);
    hi = -lo;
    for (const QVector3D& p : points) {
        lo = QVector3D(std::min(lo.x(), p.x()), std::min(lo.y(), p.y()), std::min(lo.z(), p.z()));
        hi = QVector3D(std::max(hi.x(), p.x()), std::max(hi.y(), p.y()), std::max(hi.z(), p.z()));
    }
}

void expectVectorNear(const QVector3D& a, const QVector3D& b, const char* what)
{
    EXPECT_NEAR(a.x(), b.x(), 1e-5f) << what;
    EXPECT_NEAR(a.y(), b.y(), 1e-5f) << what;
    EXPECT_NEAR(a.z(), b.z(), 1e-5f) << what;
}

// Writes a binary STL: an 80-byte header, a 4-byte count, then 50 bytes for each triangle. The
// count is a parameter of its own so that a test can declare more triangles than the file holds.
void writeStl(const QString& path, quint32 declaredCount, int records)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    // QDataStream writes a float as eight bytes unless told otherwise, which would break the
    // 50-byte records.
    out.setFloatingPointPrecision(QDataStream::SinglePrecision);
    out.writeRawData(QByteArray(80, '\0').constData(), 80);
    out << declaredCount;
    for (int i = 0; i < records; ++i) {
        out << 0.0f << 0.0f << 1.0f;
        // Record i is the triangle (i, 0, 0), (i + 1, 0, 0), (i, 1, 0), so each record can be told
        // apart by its x values.
        out << float(i) << 0.0f << 0.0f << float(i) + 1.0f << 0.0f << 0.0f << float(i) << 1.0f << 0.0f;
        // The two attribute bytes bring the record to 12 * 4 + 2 = 50 bytes.
        out << quint16(0);
    }
}

} // namespace

TEST(KivoBox, BuildsTheOutlinesOfTheSixFaces)
{
    KivoBox box;
    box.setMinPoint(QVector3D(0, 0, 0)).setMaxPoint(QVector3D(1, 2, 3));
    box.build();
    const QVector<QVector3D>& v = box.getVertices();
    // Six faces with four edges of two end points each make 48 vertices.
    ASSERT_EQ(v.size(), 48);
    EXPECT_EQ(v[0], QVector3D(0, 0, 0));
    EXPECT_EQ(v[1], QVector3D(1, 0, 0));
    // Every one of the 12 edges appears twice, as two segments of neighbouring faces.
    QMap<QPair<QString, QString>, int> edges;
    // QVector3D has no ordering, which QMap needs for its keys, so points are compared as text.
    auto key = [](const QVector3D& p) { return QString("%1,%2,%3").arg(p.x()).arg(p.y()).arg(p.z()); };
    for (int i = 0; i < v.size(); i += 2) {
        // The two ends are put in order below, so an edge counts as the same one whichever way a
        // face runs along it.
        QString a = key(v[i]), b = key(v[i + 1]);
        if (b < a)
            std::swap(a, b);
        ++edges[qMakePair(a, b)];
    }
    EXPECT_EQ(edges.size(), 12);
    for (int count : edges)
        EXPECT_EQ(count, 2);

    box.reset();
    EXPECT_TRUE(box.getVertices().isEmpty()) << "reset leaves no lines";
    // Building after a reset still gives 48 vertices: the minimum stands at FLT_MAX and the
    // maximum at -FLT_MAX, and the corners are taken from them as they are.
    box.build();
    ASSERT_EQ(box.getVertices().size(), 48);
    EXPECT_EQ(box.getVertices()[0], QVector3D(FLT_MAX, FLT_MAX, FLT_MAX)) << "built from the empty box";
    // Vertex 1 takes x from the maximum and y and z from the minimum, just as (1, 0, 0) did for
    // the first box.
    EXPECT_EQ(box.getVertices()[1], QVector3D(-FLT_MAX, FLT_MAX, FLT_MAX));
}

TEST(KivoNormalIndicator, ArrowGeometry)
{
    KivoNormalIndicator arrow;
    const QVector<QVector3D>& v = arrow.getVertices();
    ASSERT_EQ(v.size(), 48) << "16 triangles";
    QVector3D lo, hi;
    bounds(v, lo, hi);
    expectVectorNear(lo, QVector3D(-0.2f, -0.2f, 0), "arrow minimum");
    expectVectorNear(hi, QVector3D(0.2f, 0.2f, 1), "arrow maximum");
    EXPECT_EQ(v[0], QVector3D(0.1f, 0.1f, 0));
    // Index 37 is the second vertex of triangle 12, so 12 triangles come before the head and the
    // last four form it.
    EXPECT_EQ(v[37], QVector3D(0, 0, 1)) << "the first head triangle's apex";
    EXPECT_EQ(v[47], QVector3D(-0.2f, 0.2f, 0.7f));
}

TEST(KivoHemispheroidIndicator, ResourceIsAClosedHalfSpheroidOf122Triangles)
{
    QFile file(kMarker);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 80 header bytes, 4 for the count and 122 * 50 for the triangles add up to 6184.
    EXPECT_EQ(file.size(), 6184);

    const QVector<QVector3D> v = KivoHemispheroidIndicator::readMarker(kMarker);
    ASSERT_EQ(v.size(), 122 * 3);
    KivoHemispheroidIndicator marker;
    EXPECT_EQ(marker.getVertices(), v) << "the constructor reads the resource";

    QVector3D lo, hi;
    bounds(v, lo, hi);
    EXPECT_NEAR(lo.z(), 0.0f, 1e-6f) << "flat base on z = 0";
    EXPECT_GT(hi.z(), 0.0f);
    EXPECT_NEAR(hi.x(), -lo.x(), 1e-5f);

    // Closed and consistently wound: every directed edge meets its reverse exactly once.
    QMap<QPair<QString, QString>, int> directed;
    // Rounding to five decimals lets corners that differ only by float noise count as the same
    // point.
    auto key = [](const QVector3D& p) { return QString::asprintf("%.5f,%.5f,%.5f", p.x(), p.y(), p.z()); };
    // The remainder by 3 closes each triangle, giving the edges 0-1, 1-2 and 2-0.
    for (int t = 0; t < v.size(); t += 3)
        for (int e = 0; e < 3; ++e)
            ++directed[qMakePair(key(v[t + e]), key(v[t + (e + 1) % 3]))];
    for (auto it = directed.constBegin(); it != directed.constEnd(); ++it) {
        // Two neighbours wound in opposite senses would run along their shared edge in the same
        // direction and raise this count to 2.
        EXPECT_EQ(it.value(), 1);
        // A missing reverse edge is looked up as 0, so a hole in the surface fails here.
        EXPECT_EQ(directed.value(qMakePair(it.key().second, it.key().first)), 1) << "open edge";
    }
}

TEST(KivoHemispheroidIndicator, UnreadableOrShortFileGivesTheArrow)
{
    const QVector<QVector3D> arrow = KivoNormalIndicator::arrowVertices();
    EXPECT_EQ(KivoHemispheroidIndicator::readMarker(":/Resources/no-such-part.stl"), arrow) << "missing";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString shortFile = dir.filePath("short.stl");
    // Three triangles need 84 + 150 = 234 bytes, but only 184 are written.
    writeStl(shortFile, 3, 2);
    EXPECT_EQ(KivoHemispheroidIndicator::readMarker(shortFile), arrow) << "count larger than the records";

    const QString header = dir.filePath("header.stl");
    QFile truncated(header);
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    // 82 bytes are the header and just two of the four count bytes.
    truncated.write(QByteArray(82, '\0'));
    // Closing flushes the bytes to disk before readMarker opens the file by its path.
    truncated.close();
    EXPECT_EQ(KivoHemispheroidIndicator::readMarker(header), arrow) << "no whole count";

    const QString valid = dir.filePath("valid.stl");
    writeStl(valid, 2, 2);
    const QVector<QVector3D> two = KivoHemispheroidIndicator::readMarker(valid);
    ASSERT_EQ(two.size(), 6);
    // Vertex 3 opens the second record, so this also shows that the reader steps over the normal
    // and the attribute bytes correctly.
    EXPECT_EQ(two[3], QVector3D(1, 0, 0));
    EXPECT_EQ(two[5], QVector3D(1, 1, 0));
}

TEST(KivoNormalIndicator, HiddenIndicatorsMakeNoOpenGLCall)
{
    // No context is current here: any OpenGL call, even the first upload, would crash.
    ASSERT_EQ(QOpenGLContext::currentContext(), nullptr);
    KivoRenderInfo info;
    // Neither the arrow nor the marker is made visible, so both draws must return before creating
    // any buffer.
    KivoNormalIndicator arrow;
    arrow.draw(info);
    KivoHemispheroidIndicator marker;
    marker.draw(info);
    KivoBox box;
    box.setMinPoint(QVector3D(0, 0, 0)).setMaxPoint(QVector3D(1, 1, 1));
    box.build();
    box.draw(info);
    // Now the box is visible but has no lines left after the reset, so the empty list alone must
    // stop the draw.
    box.setVisible(true);
    box.reset();
    box.draw(info);
    SUCCEED();
}

class IndicatorRenderTest : public GLFixture
{
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        auto basic = resourceProgram("vshader.glsl", "fshader.glsl");
        ASSERT_TRUE(basic->isLinked());
        root = QSharedPointer<KivoGroup>::create();
        // Program and colour sit on the root, so whatever a test adds below inherits them; the
        // colour (1, 0.5, 0) reads back as 255, 128, 0.
        root->getOrCreateStateSet()->setAttribute(programAttribute(basic), 0);
        root->getOrCreateStateSet()->addUniform(
            QSharedPointer<Uniform>::create(QStringLiteral("color"), QVector4D(1.0f, 0.5f, 0.0f, 1.0f)));
    }
    QSharedPointer<KivoGroup> root;
};

TEST_F(IndicatorRenderTest, BoxDrawsItsEdgesOnlyWhenVisible)
{
    auto box = QSharedPointer<KivoBox>::create();
    box->setMinPoint(QVector3D(-0.5f, -0.5f, -0.5f)).setMaxPoint(QVector3D(0.5f, 0.5f, 0.5f));
    box->build();
    root->addChild(box);
    renderFrame(*root);
    EXPECT_TRUE(near(pixel(kSize / 4, kSize / 2), 255, 255, 255)) << "hidden box";

    box->setVisible(true);
    renderFrame(*root);
    // The left edge x = -0.5 falls on column 16 of 64.
    bool edgeFound = false;
    // An edge exactly between two pixels may be rasterised to either side, so columns 15 to 17 are
    // all accepted.
    for (int x = kSize / 4 - 1; x <= kSize / 4 + 1; ++x)
        edgeFound = edgeFound || near(pixel(x, kSize / 2), 255, 128, 0);
    EXPECT_TRUE(edgeFound) << "left edge drawn";
    EXPECT_TRUE(near(pixel(kSize / 2, kSize / 2), 255, 255, 255)) << "lines only, the inside stays clear";
}

TEST_F(IndicatorRenderTest, IndicatorsDrawTheirTrianglesWhenVisible)
{
    // Seen from above at half scale: the arrow's head covers the centre, the marker a disc of
    // radius 0.5 around it.
    auto place = QSharedPointer<KivoPositionAttitudeTransfrom>::create();
    // At half scale the head's half-width 0.2 becomes 0.1, about 3 pixels, and the marker's radius
    // becomes 16 pixels. This is why 10 pixels to the side is clear of the arrow, while 12 is
    // still inside the marker.
    place->setScale(QVector3D(0.5f, 0.5f, 0.5f));
    auto arrow = QSharedPointer<KivoNormalIndicator>::create();
    place->addChild(arrow);
    root->addChild(place);
    renderFrame(*root);
    EXPECT_TRUE(near(pixel(kSize / 2, kSize / 2), 255, 255, 255)) << "hidden arrow";
    arrow->setVisible(true);
    renderFrame(*root);
    EXPECT_TRUE(near(pixel(kSize / 2, kSize / 2), 255, 128, 0)) << "arrow drawn";
    EXPECT_TRUE(near(pixel(kSize / 2 + 10, kSize / 2), 255, 255, 255)) << "beyond the head (0.1 of 1)";

    place->removeChild(arrow);
    auto marker = QSharedPointer<KivoHemispheroidIndicator>::create();
    marker->setVisible(true);
    place->addChild(marker);
    clear();
    renderFrame(*root);
    EXPECT_TRUE(near(pixel(kSize / 2 + 12, kSize / 2), 255, 128, 0)) << "inside the marker's disc";
    // 20 pixels along both axes is about 28 from the centre, well beyond the radius of 16.
    EXPECT_TRUE(near(pixel(kSize / 2 + 20, kSize / 2 + 20), 255, 255, 255)) << "outside it";
}
