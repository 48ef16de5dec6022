// The sliced instance record: a fresh record is all zeros, and render() leaves the matrix stack
// as it found it and the current colour at the record colour.
#include "KivoGLTest.h"
#include "KivoSlicedInst.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

namespace {

// Draws one record in a GL context and checks that the model matrix and stack depth are as before
// and that the current colour has become the record's. Position, rotation and scale are given
// values that would alter the matrix if render left them applied.
class SlicedInst : public KivoTest::GLTest
{
};

TEST_F(SlicedInst, RenderChangesOnlyTheColour)
{
    KivoSlicedInst record(nullptr);
    EXPECT_EQ(record.getPos(), QVector3D(0, 0, 0));
    EXPECT_EQ(record.getRot(), QVector3D(0, 0, 0));
    EXPECT_EQ(record.getScale(), QVector3D(0, 0, 0));
    record.setPos(QVector3D(1, 2, 3));
    record.setRot(QVector3D(10, 20, 30));
    record.setScale(QVector3D(2, 2, 2));
    EXPECT_EQ(record.getPos(), QVector3D(1, 2, 3));

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A translation makes the starting matrix differ from identity, so resetting it would be
    // noticed too.
    glTranslatef(5.0f, 0.0f, 0.0f);
    GLfloat before[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    GLint depthBefore = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
    // A colour unlike the record's, so that the check below proves render set it.
    glColor3ub(1, 2, 3);

    record.render();

    GLfloat after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    GLint depthAfter = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    EXPECT_EQ(depthAfter, depthBefore);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(after[i], before[i]) << "matrix element " << i;
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    // GL returns colours as fractions: 71 comes back as about 0.2784, and times 255 it rounds to
    // 71 again.
    EXPECT_EQ(qRound(colour[0] * 255), 71);
    EXPECT_EQ(qRound(colour[1] * 255), 140);
    EXPECT_EQ(qRound(colour[2] * 255), 187);
    EXPECT_EQ(KivoSlicedInst::sColor, QColor(71, 140, 187, 255));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
