// Drawing a part mesh for real: one upload at the first draw, attributes a program lacks are
// skipped, a mesh without vertices makes no GL call.
#include "KivoGLTest.h"
#include "KivoRenderInfo.h"
#include "KivoSupportData.h"
#include "SupportMeshChecks.h"

#include <QOpenGLShaderProgram>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace SupportTest;

namespace {

class SupportDataGLTest : public KivoTest::GLTest
{
protected:
    // A program with positions only: no "a_normal", no "a_color". Draws red.
    void SetUp() override
    {
        KivoTest::GLTest::SetUp();
        ASSERT_TRUE(program.addShaderFromSourceCode(QOpenGLShader::Vertex,
                                                    "attribute vec3 a_position;\n"
                                                    "void main() { gl_Position = vec4(a_position, 1.0); }\n"));
        ASSERT_TRUE(program.addShaderFromSourceCode(QOpenGLShader::Fragment,
                                                    "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n"));
        ASSERT_TRUE(program.link());
        ASSERT_TRUE(program.bind());
        info.setProgram(&program);
    }

    // A quad over the middle of the view, as two triangles of a finished mesh.
    QSharedPointer<KivoSupportData> quad(float half)
    {
        auto mesh = QSharedPointer<KivoSupportData>::create();
        mesh->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(
            QVector<QVector3D>{{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}}));
        mesh->setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(QVector<unsigned int>{0, 1, 2, 0, 2, 3}));
        mesh->finishMesh();
        return mesh;
    }

    QOpenGLShaderProgram program;
    KivoRenderInfo info;
};

} // namespace

TEST_F(SupportDataGLTest, UploadsOnceAndDrawsWithoutColourAttribute)
{
    QSharedPointer<KivoSupportData> mesh = quad(0.5f);
    clear();
    mesh->draw(info);
    EXPECT_TRUE(mesh->isUploaded());
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR)) << "a program without a_color draws without error";
    EXPECT_EQ(pixel(size / 2, size / 2), QColor(255, 0, 0)) << "the quad is drawn";
    EXPECT_EQ(pixel(2, 2), QColor(255, 255, 255)) << "and nothing outside it";

    // Changing the arrays after the first draw does not reach the buffers.
    (*mesh->getVertexArray())[2] = QVector3D(-0.5f, -0.5f, 0);
    (*mesh->getVertexArray())[3] = QVector3D(-0.5f, -0.5f, 0);
    clear();
    mesh->draw(info);
    EXPECT_EQ(pixel(size / 2 + 10, size / 2 + 10), QColor(255, 0, 0)) << "still the first upload";
}

TEST_F(SupportDataGLTest, MeshWithoutVerticesDrawsNothing)
{
    KivoSupportData empty;
    clear();
    empty.draw(info);
    EXPECT_FALSE(empty.isUploaded()) << "no buffers for a mesh without a vertex array";
    EXPECT_EQ(pixel(size / 2, size / 2), QColor(255, 255, 255));
}
