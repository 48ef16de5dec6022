// The layer viewer's drawable drawn for real: nothing without vertices, one upload per change of
// its arrays, the layer image or the plain colour, meshes larger than an image quad, and indices
// checked against the vertices.
#include "RenderTestSupport.h"

#include "KivoGroup.h"
#include "KivoSliceLayer.h"
#include "Uniform.h"

using namespace RenderTest;

namespace {

// The test sets just the texture and color uniforms; the matrices and isImage have to arrive from
// the drawing code, so these names must match what it uses.
const char* kVertex = R"(#version 120
attribute vec3 a_position;
attribute vec2 a_texcoord;
uniform mat4 modelView;
uniform mat4 projection;
varying vec2 v_texcoord;
void main()
{
    v_texcoord = a_texcoord;
    gl_Position = projection * modelView * vec4(a_position, 1.0);
})";

// Image and plain colour are kept apart by isImage alone, so the centre pixel tells which branch
// the layer chose.
const char* kFragment = R"(#version 120
uniform sampler2D texture;
uniform int isImage;
uniform vec3 color;
varying vec2 v_texcoord;
void main()
{
    gl_FragColor = isImage == 1 ? texture2D(texture, v_texcoord) : vec4(color, 1.0);
})";

// One colour throughout, so the pixel read back does not depend on the texture coordinate or on
// filtering.
QImage solidLayer(const QColor& colour)
{
    QImage image(4, 4, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

QSharedPointer<QVector<QVector3D>> vertices(const QVector<QVector3D>& list)
{
    return QSharedPointer<QVector<QVector3D>>::create(list);
}

QSharedPointer<QVector<unsigned int>> indices(const QVector<unsigned int>& list)
{
    return QSharedPointer<QVector<unsigned int>>::create(list);
}

// The indices 0 to count - 1 in order, for vertices that are already listed triangle by triangle:
// sequence(6) fits the six vertices of one square.
QSharedPointer<QVector<unsigned int>> sequence(int count)
{
    QVector<unsigned int> list;
    for (int i = 0; i < count; ++i)
        list.append(unsigned(i));
    return indices(list);
}

class SliceLayerTest : public GLFixture
{
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        auto program = sourceProgram(kVertex, kFragment);
        ASSERT_TRUE(program->isLinked()) << program->log().toStdString();
        layer = QSharedPointer<KivoSliceLayer>::create();
        layer->getOrCreateStateSet()->setAttribute(programAttribute(program), 0);
        // The sampler reads texture unit 0.
        layer->getOrCreateStateSet()->addUniform(QSharedPointer<Uniform>::create(QStringLiteral("texture"), 0));
        // Blue as the plain colour differs from the white background and from the red and green
        // images, so each outcome has its own colour.
        layer->getOrCreateStateSet()->addUniform(
            QSharedPointer<Uniform>::create(QStringLiteral("color"), QVector3D(0, 0, 1)));
        root = QSharedPointer<KivoGroup>::create();
        root->addChild(layer);
    }

    void TearDown() override
    {
        // The layer's GL objects go while their context is current.
        root.reset();
        // Root holds a reference to the layer as its child, so the layer is destroyed only once
        // both pointers are released, and that has to happen before the base class takes the
        // context down.
        layer.reset();
        GLFixture::TearDown();
    }

    // Clears first, so a frame in which nothing is drawn reads white instead of showing the frame
    // before. Other pixels of the same frame can still be read afterwards.
    QColor frame()
    {
        clear();
        renderFrame(*root);
        return pixel(kSize / 2, kSize / 2);
    }

    QSharedPointer<KivoSliceLayer> layer;
    QSharedPointer<KivoGroup> root;
};

} // namespace

// Covers arrays that were never set and arrays that are set but empty. In both cases the layer
// must stay dirty, so that real vertices arriving later are still uploaded.
TEST_F(SliceLayerTest, NoVerticesDrawsAndUploadsNothing)
{
    EXPECT_TRUE(near(frame(), 255, 255, 255)) << "no arrays";
    EXPECT_TRUE(layer->isDirty()) << "nothing uploaded, so it stays dirty";
    layer->setVertexArray(vertices({}));
    layer->setIndexArray(indices({}));
    EXPECT_TRUE(near(frame(), 255, 255, 255)) << "empty arrays";
    EXPECT_TRUE(layer->isDirty());
    EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The dirty flag shows the uploads: a new array sets it, and the next draw that has something to
// upload clears it.
TEST_F(SliceLayerTest, UploadsOncePerChangeOfItsArrays)
{
    layer->setVertexArray(vertices(square(-1, -1, 1, 1)));
    layer->setIndexArray(sequence(6));
    EXPECT_TRUE(near(frame(), 0, 0, 255)) << "no image: the plain colour";
    EXPECT_FALSE(layer->isDirty()) << "uploaded at the first draw";
    EXPECT_TRUE(near(frame(), 0, 0, 255)) << "drawn again from the same buffers";
    EXPECT_FALSE(layer->isDirty());

    // A new array is uploaded at the next draw: the square moves off the centre.
    layer->setVertexArray(vertices(square(0.5f, 0.5f, 1, 1)));
    EXPECT_TRUE(layer->isDirty());
    // The index array from before is still in use; it fits because the new square also has six
    // vertices. White at the centre proves that the old buffer is no longer drawn.
    EXPECT_TRUE(near(frame(), 255, 255, 255)) << "the new vertices are drawn";
    EXPECT_FALSE(layer->isDirty());
    EXPECT_TRUE(near(pixel(kSize - 4, kSize - 4), 0, 0, 255));
}

TEST_F(SliceLayerTest, ImageOrPlainColour)
{
    layer->setVertexArray(vertices(square(-1, -1, 1, 1)));
    layer->setIndexArray(sequence(6));
    layer->setImage(solidLayer(QColor(255, 0, 0)));
    EXPECT_TRUE(near(frame(), 255, 0, 0)) << "the layer image";
    layer->setImage(solidLayer(QColor(0, 255, 0)));
    EXPECT_TRUE(near(frame(), 0, 255, 0)) << "a new image replaces the pixels";
    // After two real images this also checks that the texture of the previous one is not used any
    // longer.
    layer->setImage(QImage());
    EXPECT_TRUE(near(frame(), 0, 0, 255)) << "a null image: isImage 0, the plain colour";
}

TEST_F(SliceLayerTest, MoreThanSixVerticesTakeOneCoordinate)
{
    // Two squares: eight distinct corners, more than the six image coordinates.
    QVector<QVector3D> corners = {{-1, -1, 0}, {0, -1, 0}, {0, 1, 0}, {-1, 1, 0},
                                  {0, -1, 0},  {1, -1, 0}, {1, 1, 0}, {0, 1, 0}};
    layer->setVertexArray(vertices(corners));
    // Each square is two triangles on its own four corners, the second shifted by 4. Indices 6 and
    // 7 go beyond six coordinates, so coordinates per vertex would not reach that far.
    layer->setIndexArray(indices({0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
    layer->setImage(solidLayer(QColor(255, 0, 0)));
    EXPECT_TRUE(near(frame(), 255, 0, 0)) << "drawn with a constant coordinate";
    // One pixel near the lower left and one near the upper right, so both squares are checked.
    EXPECT_TRUE(near(pixel(4, 4), 255, 0, 0));
    EXPECT_TRUE(near(pixel(kSize - 4, kSize - 4), 255, 0, 0));
    EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Six vertices allow indices 0 to 5. A single index outside that range stops the whole draw,
// including the first triangle, whose indices are valid.
TEST_F(SliceLayerTest, IndicesPastTheVerticesAreNotDrawn)
{
    layer->setVertexArray(vertices(square(-1, -1, 1, 1)));
    layer->setIndexArray(indices({0, 1, 2, 3, 4, 6}));
    EXPECT_TRUE(near(frame(), 255, 255, 255)) << "index 6 of six vertices: nothing drawn";
    EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Seven indices make two whole triangles and one index left over, which is ignored without
    // holding back the rest.
    layer->setIndexArray(indices({0, 1, 2, 3, 4, 5, 0}));
    EXPECT_TRUE(near(frame(), 0, 0, 255)) << "valid indices; a trailing partial triangle is left out";
    // The largest 32-bit value turns into -1 when taken as a signed number, and would then slip
    // through a check that only looks for indices that are too large.
    layer->setIndexArray(indices({0, 1, 2, 3, 4, 0xFFFFFFFFu}));
    EXPECT_TRUE(near(frame(), 255, 255, 255)) << "a huge index";
}
