// Glyph outlines read from DejaVu Sans, their extrusion into closed solids and the text layout.
#include "KivoFreeTypeFont.h"
#include "KivoGlyph3D.h"
#include "KivoScopedDiagnostics.h"
#include "KivoTessellator.h"
#include "KivoText3D.h"

#include <QFile>
#include <QMap>
#include <QSharedPointer>
#include <QStringList>
#include <QTemporaryDir>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

// Glyphs read through KivoFreeTypeFont are compared with what FreeType reports directly, and the
// solids and text layouts built from them are checked for closed surfaces and positions.
// segmentsOf() opens the font with a FreeType library of its own, so the expected points do not
// come from the code under test. flatten() turns a geometry into the index list that isClosed()
// reads. Tests on the fixture are skipped when this font is absent; the square extrusion and the
// line feed search need no font and run regardless.
const QString kDejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

QStringList g_messages;
// Keeps messages of every type in a global list, as a message handler is a plain function without
// an object to write to.
void collect(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_messages << message;
}

// Starts with an empty list, so only messages sent during its lifetime are compared, and puts the
// earlier handler back at the end.
struct MessageCapture
{
    MessageCapture()
    {
        g_messages.clear();
        previous = qInstallMessageHandler(collect);
    }
    ~MessageCapture() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

// Every undirected edge of a closed triangle mesh lies in exactly two triangles.
::testing::AssertionResult isClosed(const QVector<unsigned int>& indices)
{
    // An empty list is refused here because the edge loop below would find nothing wrong with it.
    if (indices.isEmpty() || indices.size() % 3 != 0)
        return ::testing::AssertionFailure() << "index count " << indices.size();
    QMap<std::pair<unsigned, unsigned>, int> edges;
    for (int i = 0; i < indices.size(); i += 3) {
        for (int e = 0; e < 3; ++e) {
            // The remainder closes the triangle: e = 2 pairs corner 2 with corner 0.
            unsigned a = indices[i + e], b = indices[i + (e + 1) % 3];
            // The smaller index goes first, so 2-5 and 5-2 count on the same key. The direction is
            // lost, so this check says nothing about winding.
            edges[{std::min(a, b), std::max(a, b)}]++;
        }
    }
    for (auto it = edges.cbegin(); it != edges.cend(); ++it) {
        // A count of 1 is the rim of a hole; 3 or more means that several sheets meet at the edge.
        if (it.value() != 2)
            return ::testing::AssertionFailure()
                << "edge " << it.key().first << "-" << it.key().second << " in " << it.value() << " triangles";
    }
    return ::testing::AssertionSuccess();
}

QVector<unsigned int> flatten(const KivoText3D::Geometry& geometry)
{
    QVector<unsigned int> indices;
    for (const auto& t : geometry.triangles)
        indices << t[0] << t[1] << t[2];
    return indices;
}

// The segments FreeType itself reports for one glyph: per contour, (kind, end point) with kind
// 1 line, 2 conic, 3 cubic.
using Segments = QVector<QVector<std::pair<int, FT_Vector>>>;
// FreeType calls this at the start of each contour, so the other callbacks always find a last
// contour to append to. Returning 0 lets the decomposition go on; any other value would stop it.
int recMove(const FT_Vector*, void* user)
{
    static_cast<Segments*>(user)->append(QVector<std::pair<int, FT_Vector>>());
    return 0;
}
int recLine(const FT_Vector* to, void* user)
{
    static_cast<Segments*>(user)->last().append({1, *to});
    return 0;
}
// The control point is ignored, as the test compares only where each segment ends.
int recConic(const FT_Vector*, const FT_Vector* to, void* user)
{
    static_cast<Segments*>(user)->last().append({2, *to});
    return 0;
}
int recCubic(const FT_Vector*, const FT_Vector*, const FT_Vector* to, void* user)
{
    static_cast<Segments*>(user)->last().append({3, *to});
    return 0;
}

// Gives an empty result if the library, the face or the glyph cannot be loaded; the caller's
// checks on contours and conics then fail.
Segments segmentsOf(unsigned int charcode)
{
    Segments segments;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return segments;
    if (FT_New_Face(library, kDejaVu.toUtf8().constData(), 0, &face) == 0) {
        // The size and the unhinted loading must match what KivoFreeTypeFont uses, as the end
        // points are compared for exact equality.
        FT_Set_Pixel_Sizes(face, 16, 16);
        if (FT_Load_Char(face, charcode, FT_LOAD_NO_HINTING) == 0) {
            FT_Outline_Funcs funcs{recMove, recLine, recConic, recCubic, 0, 0};
            FT_Outline_Decompose(&face->glyph->outline, &funcs, &segments);
        }
    }
    // Also releases the face opened from this library, so the face needs no call of its own.
    FT_Done_FreeType(library);
    return segments;
}

class KivoText3DTest : public ::testing::Test
{
protected:
    // A skip in SetUp keeps the test body from running, so each test on this fixture can count on
    // a loaded font.
    void SetUp() override
    {
        if (!QFile::exists(kDejaVu))
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        font.getFont(kDejaVu, 0);
    }
    KivoFreeTypeFont font;
};

} // namespace

TEST_F(KivoText3DTest, glyphContoursAndMetrics)
{
    // A space has no outline but still moves the pen, so only its advance is above zero.
    const KivoGlyph3D space = font.getGlyph3D(' ');
    EXPECT_TRUE(space.getRawVertexArray().isEmpty());
    EXPECT_TRUE(space.getRawPrimitiveSet().isEmpty());
    EXPECT_GT(space.getHorizontalAdvance(), 0.0f);

    const struct
    {
        char c;
        // 'O' has an outer and an inner contour, 'I' just one.
        int contours;
    } cases[] = {{'O', 2}, {'I', 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.c);
        const KivoGlyph3D glyph = font.getGlyph3D(unsigned(c.c));
        const auto primitives = glyph.getRawPrimitiveSet();
        ASSERT_EQ(primitives.size(), c.contours);
        for (const auto& loop : primitives) {
            // The smallest closed loop is a triangle: three corners and the first one repeated.
            ASSERT_GE(loop.size(), 4);
            EXPECT_EQ(loop.first(), loop.last());
        }
        for (const QVector3D& v : glyph.getRawVertexArray())
            EXPECT_EQ(v.z(), 0.0f);
        EXPECT_GT(glyph.getWidth(), 0.0f);
        EXPECT_GT(glyph.getHeight(), 0.0f);
        EXPECT_GT(glyph.getHorizontalAdvance(), glyph.getWidth());
        // The bearing's Y is the bottom edge of the box: the baseline for these capitals.
        EXPECT_NEAR(glyph.getHorizontalBearing().y(), 0.0f, 0.3f);
    }
    // 'I' is a rectangle: four corners, closed on the first.
    EXPECT_EQ(font.getGlyph3D('I').getRawPrimitiveSet().first(), (QVector<unsigned int>{0, 1, 2, 3, 0}));
}

TEST_F(KivoText3DTest, curveSegmentsAddTenPointsEndingOnTheirEndPoint)
{
    const Segments segments = segmentsOf('O');
    const KivoGlyph3D glyph = font.getGlyph3D('O');
    const auto vertices = glyph.getRawVertexArray();
    const auto primitives = glyph.getRawPrimitiveSet();
    ASSERT_EQ(segments.size(), primitives.size());
    int conics = 0;
    for (int c = 0; c < segments.size(); ++c) {
        // Index 0 is the contour's starting point, so a segment's end lies at the sum of all steps
        // so far. A line followed by a conic ends at 1 and then at 11.
        int position = 0;
        for (const auto& segment : segments[c]) {
            position += segment.first == 1 ? 1 : 10;
            conics += segment.first == 2;
            ASSERT_LT(position, primitives[c].size());
            const QVector3D end = vertices[int(primitives[c][position])];
            // FreeType gives coordinates in 64ths of a pixel: 96 becomes 1.5. Division by a power
            // of two is exact in float at this size, so no tolerance is needed.
            EXPECT_EQ(end, QVector3D(segment.second.x / 64.0f, segment.second.y / 64.0f, 0.0f));
        }
        // FreeType reports the segment back to the start as well, so the last step lands on the
        // closing index and leaves nothing over.
        EXPECT_EQ(position + 1, primitives[c].size());
    }
    // Without a single conic the ten-point rule would pass untested.
    EXPECT_GT(conics, 0);
}

TEST_F(KivoText3DTest, failuresGiveEmptyGlyphsAndMessages)
{
    // The messages read here are debug and info ones, off unless switched on.
    KivoTest::ScopedDiagnostics diagnostics;
    MessageCapture capture;
    KivoFreeTypeFont noFace;
    const KivoGlyph3D glyph = noFace.getGlyph3D('A');
    // Only this one message is looked for here, while the later checks compare the whole list and
    // therefore clear it first.
    EXPECT_TRUE(g_messages.contains("loadchar error: 35")) << g_messages.join('|').toStdString();
    EXPECT_EQ(glyph.getHorizontalAdvance(), 0.0f);
    EXPECT_TRUE(glyph.getRawVertexArray().isEmpty());

    QTemporaryDir dir;
    const QString notAFont = dir.filePath("notes.ttf");
    QFile file(notAFont);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    // Closing flushes the bytes, so the font loader finds the full content on disk.
    file.close();
    g_messages.clear();
    noFace.getFont(notAFont, 0);
    // A file that exists but is no font and a file that is missing differ in the first message;
    // the second is the same for both.
    EXPECT_EQ(g_messages, (QStringList{"font format is unsupported", "getFace failed..."}));

    g_messages.clear();
    noFace.getFont(dir.filePath("missing.ttf"), 0);
    EXPECT_EQ(g_messages, (QStringList{"other error...", "getFace failed..."}));
}

TEST(KivoText3DExtrusion, squareBecomesAClosedBlock)
{
    KivoTessellator tessellator;
    auto vertices = QSharedPointer<QVector<QVector3D>>::create();
    QVector<unsigned int> indices;
    const QVector<QVector<QVector3D>> square{{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}};
    KivoFreeTypeFont::extrude(tessellator, square, vertices, indices);
    // Four corners in front and a copy of each behind.
    ASSERT_EQ(vertices->size(), 8);
    // Two triangles each for front and back and two for each of the four sides: 2 + 2 + 8 = 12.
    EXPECT_EQ(indices.size(), 12 * 3);
    for (int i = 4; i < 8; ++i) {
        EXPECT_EQ(vertices->at(i).z(), -2.0f);
        // The tessellator may order the corners differently from the input, so each back corner is
        // looked up among the front ones instead of being compared by index.
        EXPECT_TRUE(vertices->mid(0, 4).contains(QVector3D(vertices->at(i).x(), vertices->at(i).y(), 0.0f)));
    }
    EXPECT_TRUE(isClosed(indices));
}

TEST_F(KivoText3DTest, fontStoreAndGlyphGeometryExtrudeClosed)
{
    // Reading the glyph also fills the font's own contour store, which tessellatePolygon() works
    // from.
    font.getGlyph3D('O');
    ASSERT_EQ(font.contours().size(), 2);
    auto vertices = QSharedPointer<QVector<QVector3D>>::create();
    auto indices = QSharedPointer<QVector<unsigned int>>::create();
    // With no index list to fill, the call must leave the vertices untouched too.
    font.tessellatePolygon(vertices, nullptr);
    EXPECT_TRUE(vertices->isEmpty());
    font.tessellatePolygon(vertices, indices);
    EXPECT_TRUE(isClosed(*indices));
    // Tessellating leaves the contour store as it was, so it can be repeated.
    EXPECT_EQ(font.contours().size(), 2);

    const KivoText3D::Geometry o = font.getGlyph3D('O').getGlyghGeometry();
    EXPECT_TRUE(isClosed(flatten(o)));
    EXPECT_TRUE(font.getGlyph3D(' ').getGlyghGeometry().vertices.isEmpty());
}

TEST_F(KivoText3DTest, layoutPlacesGlyphsAtTheAdvance)
{
    KivoText3D text;
    text.setText("IO");
    text.computeGlyghRepresentation();
    EXPECT_TRUE(text.getGeometry().vertices.isEmpty()) << "no layout without a font";

    text.setFont(&font);
    text.setText("");
    text.computeGlyghRepresentation();
    // Empty text still makes one line, with no glyphs in it, so lines().first() is valid.
    ASSERT_EQ(text.lines().size(), 1);
    EXPECT_TRUE(text.lines().first().isEmpty());
    EXPECT_TRUE(text.getGeometry().vertices.isEmpty());
    EXPECT_TRUE(text.getGeometry().triangles.empty());

    text.setText("IO");
    text.computeGlyghRepresentation();
    const float advance = font.getGlyph3D('I').getHorizontalAdvance();
    ASSERT_EQ(text.lines().first().size(), 2);
    EXPECT_EQ(text.lines().first()[0].second, QVector3D(0, 0, 0));
    EXPECT_EQ(text.lines().first()[1].second, QVector3D(advance, 0, 0));
    const KivoText3D::Geometry once = text.getGeometry();
    // The merged geometry holds the glyphs one after another, so the vertex count of 'I' is the
    // index at which 'O' begins.
    const auto iSize = text.lines().first()[0].first->vertices.size();
    ASSERT_GT(iSize, 0);
    EXPECT_EQ(once.vertices[iSize], text.lines().first()[1].first->vertices[0] + QVector3D(advance, 0, 0));
    EXPECT_TRUE(isClosed(flatten(once)));

    // A second run must replace the earlier result; if it appended, the vertices and triangles
    // would double.
    text.computeGlyghRepresentation();
    EXPECT_EQ(text.getGeometry().vertices, once.vertices);
    EXPECT_EQ(text.getGeometry().triangles, once.triangles);
}

TEST(KivoText3D, lastCharacterOnLineIsTheFirstLineFeed)
{
    KivoText3D text;
    QVector2D cursor(1, 2);
    const QString withFeed = QStringLiteral("ab\ncd");
    // The result points at the line feed itself, index 2 in "ab\ncd", and not at the character
    // before it.
    EXPECT_EQ(text.computeLastCharacterOnLine(cursor, withFeed.cbegin(), withFeed.cend()), withFeed.cbegin() + 2);
    const QString without = QStringLiteral("abcd");
    // Without a line feed the search ends at the end iterator, which must not be dereferenced.
    EXPECT_EQ(text.computeLastCharacterOnLine(cursor, without.cbegin(), without.cend()), without.cend());
    EXPECT_EQ(cursor, QVector2D(1, 2));
}
