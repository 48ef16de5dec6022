// Draws meshes for real (Mesa under Xvfb) into a framebuffer object and reads the face-id
// colours back.
#include "KivoGLTest.h"

#include "KivoMeshBuilder.h"
#include "KivoModelData.h"
#include "KivoRenderInfo.h"

#include <QOpenGLShaderProgram>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kCells = 24;            // quads per side, two triangles each: ids beyond 255
constexpr int kPixels = 4 * kCells;   // four pixels per quad

const char* const kPickVertexShader = R"(
attribute vec3 a_position;
attribute vec4 a_color;
varying vec4 v_color;
void main() { v_color = a_color; gl_Position = vec4(a_position, 1.0); }
)";
const char* const kPickFragmentShader = R"(
varying vec4 v_color;
void main() { gl_FragColor = v_color; }
)";

// Clip space tiled by kCells x kCells quads; quad (i, j) is triangles 2(j kCells + i) (below its
// diagonal) and 2(j kCells + i) + 1 (above), as a reader's soup.
QSharedPointer<KivoModelData> tiledMesh()
{
    QVector<QVector3D> soup;
    const float step = 2.0f / kCells;
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i) {
            const float x0 = -1 + i * step, y0 = -1 + j * step, x1 = x0 + step, y1 = y0 + step;
            soup << QVector3D(x0, y0, 0) << QVector3D(x1, y0, 0) << QVector3D(x1, y1, 0);
            soup << QVector3D(x0, y0, 0) << QVector3D(x1, y1, 0) << QVector3D(x0, y1, 0);
        }
    auto model = QSharedPointer<KivoModelData>::create();
    auto indices = QSharedPointer<QVector<unsigned int>>::create();
    for (int i = 0; i < soup.size(); ++i)
        indices->append(static_cast<unsigned int>(i));
    model->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(soup));
    model->setIndiceArray(indices);
    // The full load passes, so the drawn arrays are those a loaded model has (centring keeps the
    // symmetric tiling in place).
    KivoMeshBuilder::build(*model);
    return model;
}

class KivoModelDataDraw : public KivoTest::GLTest
{
protected:
    KivoModelDataDraw()
        : KivoTest::GLTest(kPixels)
    {
    }

    void SetUp() override
    {
        KivoTest::GLTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_program.addShaderFromSourceCode(QOpenGLShader::Vertex, kPickVertexShader));
        ASSERT_TRUE(m_program.addShaderFromSourceCode(QOpenGLShader::Fragment, kPickFragmentShader));
        ASSERT_TRUE(m_program.link());
        ASSERT_EQ(m_program.attributeLocation("a_normal"), -1) << "the pick program has no normals";
        m_info.setProgram(&m_program);
    }

    void draw(KivoModelData& model)
    {
        m_program.bind();
        model.draw(m_info);
        m_program.release();
        EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR));
    }

    // The face id under a pixel (x right, y up from the bottom left), -1 for the white background.
    int pickedId(int x, int y)
    {
        unsigned char rgba[4] = {};
        gl->glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        if (rgba[0] == 255 && rgba[1] == 255 && rgba[2] == 255)
            return -1;
        return rgba[0] + 256 * rgba[1] + 65536 * rgba[2];
    }

    QOpenGLShaderProgram m_program;
    KivoRenderInfo m_info;
};

} // namespace

TEST_F(KivoModelDataDraw, ColourIdReadBackNamesTheTriangleUnderThePixel)
{
    const QSharedPointer<KivoModelData> model = tiledMesh();
    EXPECT_FALSE(model->isUploaded());
    clear();
    draw(*model);
    EXPECT_TRUE(model->isUploaded());

    for (int j = 0; j < kCells; j += 5)
        for (int i = 0; i < kCells; i += 3) {
            const int quad = j * kCells + i;
            // Near the bottom right corner of the quad: below its diagonal.
            EXPECT_EQ(pickedId(4 * i + 3, 4 * j), 2 * quad) << "quad " << i << ',' << j;
            // Near the top left corner: above it.
            EXPECT_EQ(pickedId(4 * i, 4 * j + 3), 2 * quad + 1) << "quad " << i << ',' << j;
        }
    EXPECT_EQ(pickedId(kPixels - 4, kPixels - 1), 2 * (kCells * kCells - 1) + 1) << "the highest id, above 255";
}

TEST_F(KivoModelDataDraw, BuffersAreFilledOnceAndLaterEditsDoNotReachThem)
{
    const QSharedPointer<KivoModelData> model = tiledMesh();
    clear();
    draw(*model);
    const int before = pickedId(4 * 7 + 3, 4 * 11);

    // White colours and moved vertices in the arrays: the uploaded buffers still draw the ids.
    for (QVector4D& c : *model->getColorArray())
        c = QVector4D(1, 1, 1, 1);
    for (QVector3D& v : *model->getVertexArray())
        v += QVector3D(5, 5, 0);
    clear();
    draw(*model);
    EXPECT_EQ(pickedId(4 * 7 + 3, 4 * 11), before);
    EXPECT_EQ(before, 2 * (11 * kCells + 7));
}

TEST_F(KivoModelDataDraw, MeshWithoutTrianglesDrawsNothing)
{
    KivoModelData model;
    model.setVertexArray(QSharedPointer<QVector<QVector3D>>::create(QVector<QVector3D>{QVector3D(0, 0, 0)}));
    model.setIndiceArray(QSharedPointer<QVector<unsigned int>>::create());
    clear();
    draw(model);
    EXPECT_TRUE(model.isUploaded());
    EXPECT_EQ(pickedId(kPixels / 2, kPixels / 2), -1);

    // Arrays shorter than the triangle list are drawn only as far as they reach.
    const QSharedPointer<KivoModelData> tiled = tiledMesh();
    tiled->getColorArray()->resize(6);
    clear();
    draw(*tiled);
    EXPECT_EQ(pickedId(3, 0), 0);
    EXPECT_EQ(pickedId(0, 3), 1);
    EXPECT_EQ(pickedId(4 * 5 + 3, 4 * 5), -1);
}

TEST_F(KivoModelDataDraw, LeavesNoAttributeArrayEnabled)
{
    // An array left enabled is read by the next drawable whose program does not feed it, past
    // the end of a buffer that is not its own.
    const QSharedPointer<KivoModelData> model = tiledMesh();
    clear();
    for (const char* pass : {"the first draw (upload)", "a later draw"}) {
        draw(*model);
        for (const char* name : {"a_position", "a_color"}) {
            const int location = m_program.attributeLocation(name);
            ASSERT_GE(location, 0) << name;
            GLint enabled = -1;
            gl->glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
            EXPECT_EQ(enabled, 0) << name << " after " << pass;
        }
        GLint buffer = -1;
        gl->glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
        EXPECT_EQ(buffer, 0) << "no vertex buffer stays bound after " << pass;
    }
}
