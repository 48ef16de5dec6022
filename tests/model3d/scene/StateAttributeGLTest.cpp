// The attributes' OpenGL calls, checked by reading the state back from a real context.
#include "KivoGLTest.h"

#include "BlendFunc.h"
#include "ClipPlane.h"
#include "CullFace.h"
#include "Depth.h"
#include "Hint.h"
#include "KivoProgram.h"
#include "KivoRenderSceneVistor.h"
#include "KivoStencil.h"
#include "LineStipple.h"
#include "LineWidth.h"
#include "PolygonMode.h"
#include "PolygonOffset.h"
#include "Texture2D.h"
#include "Uniform.h"

#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>

#include <functional>

namespace {

// The state tests read state, not pixels: a tiny framebuffer does.
class SmallGLTest : public KivoTest::GLTest
{
protected:
    SmallGLTest()
        : KivoTest::GLTest(8)
    {
    }
};

// Returns the first value of an integer state. Some names write several values, hence four slots;
// a name that writes more than four, such as a matrix with 16, must not be passed. If the query
// fails, the array stays untouched and the result is 0.
GLint integer(GLenum name)
{
    GLint value[4] = {0, 0, 0, 0};
    glGetIntegerv(name, value);
    return value[0];
}

// The float counterpart of integer(), with the same limit of four values. It is the one to use for
// state held as a float, because an integer query would round it.
GLfloat real(GLenum name)
{
    GLfloat value[4] = {0, 0, 0, 0};
    glGetFloatv(name, value);
    return value[0];
}

// make and check are stored as functions, not results, because the parameter table is built before
// a fixture exists. Their OpenGL calls then run inside the test body.
struct ApplyCase
{
    const char* name;
    std::function<QSharedPointer<KivoStateAttribute>()> make;
    std::function<void()> check;
};

std::ostream& operator<<(std::ostream& os, const ApplyCase& c)
{
    return os << c.name;
}

// Takes the parameter through WithParamInterface, since SmallGLTest already brings in the gtest
// base class; TestWithParam would bring in a second one.
class StateAttributeApplyTest : public SmallGLTest, public ::testing::WithParamInterface<ApplyCase>
{
};

} // namespace

TEST_P(StateAttributeApplyTest, ApplySetsTheOpenGLState)
{
    const ApplyCase c = GetParam();
    KivoRenderSceneVistor visitor;
    visitor.initFunctionsProc();
    KivoState state(&visitor);
    // The attribute is a temporary and is gone after this statement, so check() can see only what
    // apply() left in the context.
    c.make()->apply(state);
    // Read before check(), so that an error raised by make() or apply() is not confused with one
    // from the queries.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    c.check();
}

INSTANTIATE_TEST_SUITE_P(
    EveryAttribute, StateAttributeApplyTest,
    ::testing::Values(
        ApplyCase{"PolygonMode",
                  [] {
                      // The front mode comes from the constructor and the back mode from
                      // setMode(). Two different values show that each face is sent separately.
                      auto mode = QSharedPointer<PolygonMode>::create(PolygonMode::FRONT, PolygonMode::LINE);
                      mode->setMode(PolygonMode::BACK, PolygonMode::POINT);
                      return mode;
                  },
                  [] {
                      // This query writes two values, front then back, and integer() would return
                      // only the first.
                      GLint modes[2] = {0, 0};
                      glGetIntegerv(GL_POLYGON_MODE, modes);
                      EXPECT_EQ(modes[0], GL_LINE);
                      EXPECT_EQ(modes[1], GL_POINT);
                  }},
        ApplyCase{"PolygonOffset", [] { return QSharedPointer<PolygonOffset>::create(-1.0f, -2.0f); },
                  [] {
                      // Factor and units differ, so swapped arguments would be noticed.
                      EXPECT_EQ(real(GL_POLYGON_OFFSET_FACTOR), -1.0f);
                      EXPECT_EQ(real(GL_POLYGON_OFFSET_UNITS), -2.0f);
                  }},
        ApplyCase{"CullFace", [] { return QSharedPointer<CullFace>::create(CullFace::FRONT); },
                  [] { EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_FRONT); }},
        ApplyCase{"LineWidth", [] { return QSharedPointer<LineWidth>::create(3.0f); },
                  [] { EXPECT_EQ(real(GL_LINE_WIDTH), 3.0f); }},
        ApplyCase{"LineStipple", [] { return QSharedPointer<LineStipple>::create(2, 0x0F0F); },
                  [] {
                      EXPECT_EQ(integer(GL_LINE_STIPPLE_REPEAT), 2);
                      EXPECT_EQ(integer(GL_LINE_STIPPLE_PATTERN), 0x0F0F);
                  }},
        ApplyCase{"BlendFuncSendsOnlyTheRGBPair",
                  [] {
                      auto blend = QSharedPointer<BlendFunc>::create();
                      // The alpha pair differs from the colour pair on purpose. The context
                      // reports the colour factors for alpha too, as glBlendFunc sets both pairs
                      // at once; GL_ONE and GL_ZERO stay in the attribute and never reach OpenGL.
                      blend->setFunction(GL_SRC_COLOR, GL_DST_COLOR, GL_ONE, GL_ZERO);
                      return blend;
                  },
                  [] {
                      EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_COLOR);
                      EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_DST_COLOR);
                      EXPECT_EQ(integer(GL_BLEND_SRC_ALPHA), GL_SRC_COLOR) << "the alpha pair is not sent";
                      EXPECT_EQ(integer(GL_BLEND_DST_ALPHA), GL_DST_COLOR);
                  }},
        ApplyCase{"KivoStencil",
                  [] {
                      auto stencil = QSharedPointer<KivoStencil>::create();
                      // The compare mask 0xFF and the write mask 0x0F differ, as do the three
                      // operations below, so each value read back belongs to just one argument.
                      stencil->setFunction(GL_NOTEQUAL, 1, 0xFF);
                      stencil->setOperation(GL_KEEP, GL_INCR, GL_REPLACE);
                      stencil->setWriteMask(0x0F);
                      return stencil;
                  },
                  [] {
                      EXPECT_EQ(integer(GL_STENCIL_FUNC), GL_NOTEQUAL);
                      EXPECT_EQ(integer(GL_STENCIL_REF), 1);
                      EXPECT_EQ(integer(GL_STENCIL_VALUE_MASK), 0xFF);
                      EXPECT_EQ(integer(GL_STENCIL_FAIL), GL_KEEP);
                      EXPECT_EQ(integer(GL_STENCIL_PASS_DEPTH_FAIL), GL_INCR);
                      EXPECT_EQ(integer(GL_STENCIL_PASS_DEPTH_PASS), GL_REPLACE);
                      EXPECT_EQ(integer(GL_STENCIL_WRITEMASK), 0x0F);
                  }},
        ApplyCase{"Depth", [] { return QSharedPointer<Depth>::create(Depth::GEQUAL, 0.25, 0.75, false); },
                  [] {
                      EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_GEQUAL);
                      EXPECT_EQ(integer(GL_DEPTH_WRITEMASK), GL_FALSE);
                      // The depth range has two values and is read as doubles. 0.25 and 0.75 are
                      // exact in binary, so the comparison holds even if the driver stores them as
                      // floats.
                      GLdouble range[2] = {0, 0};
                      glGetDoublev(GL_DEPTH_RANGE, range);
                      EXPECT_DOUBLE_EQ(range[0], 0.25);
                      EXPECT_DOUBLE_EQ(range[1], 0.75);
                  }},
        ApplyCase{"ClipPlaneOne", [] { return QSharedPointer<ClipPlane>::create(1u, QVector4D(1, 2, 3, 4)); },
                  [] {
                      // OpenGL transforms a clip plane by the inverse of the modelview matrix when
                      // it is set, so the equation comes back unchanged only while that matrix is
                      // the identity.
                      GLdouble plane[4] = {0, 0, 0, 0};
                      glGetClipPlane(GL_CLIP_PLANE1, plane);
                      EXPECT_EQ(QVector4D(plane[0], plane[1], plane[2], plane[3]), QVector4D(1, 2, 3, 4));
                      // Plane 0 still has its initial equation of four zeros, so plane number 1
                      // went to GL_CLIP_PLANE1 alone.
                      glGetClipPlane(GL_CLIP_PLANE0, plane);
                      EXPECT_EQ(QVector4D(plane[0], plane[1], plane[2], plane[3]), QVector4D(0, 0, 0, 0))
                          << "the plane number picks the plane";
                  }},
        ApplyCase{"Hint", [] { return QSharedPointer<Hint>::create(GL_LINE_SMOOTH_HINT, GL_NICEST); },
                  [] { EXPECT_EQ(integer(GL_LINE_SMOOTH_HINT), GL_NICEST); }},
        ApplyCase{"HintWithoutModeSendsNothing",
                  [] {
                      // Sets a known value that differs from the initial GL_DONT_CARE. make() runs
                      // right before apply(), so finding GL_FASTEST afterwards means that mode 0
                      // sent no hint.
                      glHint(GL_LINE_SMOOTH_HINT, GL_FASTEST);
                      return QSharedPointer<Hint>::create(GL_LINE_SMOOTH_HINT, 0u);
                  },
                  [] { EXPECT_EQ(integer(GL_LINE_SMOOTH_HINT), GL_FASTEST); }}));

using Texture2DTest = SmallGLTest;

// Applies the same Texture2D three times: without an image, with the first image and with a later
// one. The order matters, since the texture object is created on the first apply that has an image
// and is then kept.
TEST_F(Texture2DTest, NullImageBindsNothingThenFirstApplyUploadsMirroredImage)
{
    KivoState state;
    GLuint other = 0;
    glGenTextures(1, &other);
    // Texture 0 is the initial binding, so another texture is bound first; otherwise the check for
    // 0 would pass even if apply() did nothing.
    glBindTexture(GL_TEXTURE_2D, other);

    Texture2D texture;
    texture.apply(state);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0) << "a null image binds texture 0";
    EXPECT_TRUE(texture.getTexture().isNull()) << "and creates nothing";

    // Top row red, bottom row blue.
    QImage image(2, 2, QImage::Format_RGBA8888);
    image.setPixelColor(0, 0, Qt::red);
    image.setPixelColor(1, 0, Qt::red);
    image.setPixelColor(0, 1, Qt::blue);
    image.setPixelColor(1, 1, Qt::blue);
    texture.setImage(image);
    texture.setMagnificationFilter(QOpenGLTexture::Nearest);
    texture.setMinificationFilter(QOpenGLTexture::Nearest);
    texture.setWrapMode(QOpenGLTexture::DirectionS, QOpenGLTexture::ClampToEdge);
    texture.setWrapMode(QOpenGLTexture::DirectionT, QOpenGLTexture::MirroredRepeat);
    texture.apply(state);
    ASSERT_FALSE(texture.getTexture().isNull());
    // textureId() is unsigned and the queried binding is signed; the cast lets the two be compared
    // directly.
    const GLint id = static_cast<GLint>(texture.getTexture()->textureId());
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), id);

    // Two RGBA pixels take 8 bytes, a multiple of the default pack alignment of 4, so the rows
    // follow each other without padding and 16 bytes are enough.
    unsigned char pixels[2 * 2 * 4] = {};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Bytes 0 and 2 are red and blue of the first pixel: 0 and 255 mean blue, the bottom row of
    // the image. Byte 8 is two pixels of 4 bytes further on, the red of the first pixel in the
    // second row.
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[2], 255) << "the first texture row (the bottom) is the image's bottom row";
    EXPECT_EQ(pixels[8], 255) << "the second texture row is the image's top row";

    GLint parameter = 0;
    // The parameter queries read whichever texture is bound, so they depend on apply() having left
    // its own texture bound.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &parameter);
    EXPECT_EQ(parameter, GL_NEAREST);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &parameter);
    EXPECT_EQ(parameter, GL_NEAREST);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &parameter);
    EXPECT_EQ(parameter, GL_CLAMP_TO_EDGE);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &parameter);
    EXPECT_EQ(parameter, GL_MIRRORED_REPEAT);

    // A later image marks the parameters for re-sending but keeps the texture and its pixels.
    QImage green(2, 2, QImage::Format_RGBA8888);
    green.fill(Qt::green);
    texture.setImage(green);
    texture.setMagnificationFilter(QOpenGLTexture::Linear);
    // Takes the binding away again, so that finding id afterwards proves the second apply() bound
    // it itself.
    glBindTexture(GL_TEXTURE_2D, other);
    texture.apply(state);
    EXPECT_EQ(static_cast<GLint>(texture.getTexture()->textureId()), id);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), id);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Byte 1 is the green of the first pixel. It would be 255 if the green image had been
    // uploaded, and stays 0 because the blue row is still there.
    EXPECT_EQ(pixels[1], 0) << "the pixels are not replaced";
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &parameter);
    EXPECT_EQ(parameter, GL_LINEAR);
    // A bare OpenGL name with no owning object, so it has to be deleted by hand.
    glDeleteTextures(1, &other);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace {

// Every uniform feeds the position so the compiler keeps it.
const char* const kVertexShader = R"(#version 120
uniform float f;
uniform int i;
uniform bool b;
uniform vec3 v;
uniform mat4 m;
attribute vec4 a_position;
void main()
{
    gl_Position = m * a_position + vec4(v, f + float(i) + (b ? 1.0 : 0.0));
}
)";
// Uses no uniform, so the locations looked up in the tests all come from the vertex shader.
const char* const kFragmentShader = R"(#version 120
void main() { gl_FragColor = vec4(1.0); }
)";

// Links one small program and leaves it bound. The tests send values with Uniform::accept() and
// read them back from the program object itself.
class UniformProgramTest : public SmallGLTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, as building shaders needs a current context.
        SmallGLTest::SetUp();
        ASSERT_TRUE(m_program.addShaderFromSourceCode(QOpenGLShader::Vertex, kVertexShader));
        ASSERT_TRUE(m_program.addShaderFromSourceCode(QOpenGLShader::Fragment, kFragmentShader));
        ASSERT_TRUE(m_program.link()) << m_program.log().toStdString();
        // Uniform writes go to the bound program, so it has to stay bound for the accept() calls
        // in the tests.
        ASSERT_TRUE(m_program.bind());
    }
    // Reads by program id and location, independent of the binding. Sixteen slots hold even a
    // mat4, but only the first value is returned. For an unknown name the location is -1, the
    // query fails and the result is 0.
    GLfloat floatValue(const char* name)
    {
        GLfloat value[16] = {};
        context.extraFunctions()->glGetUniformfv(m_program.programId(), m_program.uniformLocation(name), value);
        return value[0];
    }
    GLint intValue(const char* name)
    {
        GLint value[16] = {};
        context.extraFunctions()->glGetUniformiv(m_program.programId(), m_program.uniformLocation(name), value);
        return value[0];
    }
    QVector3D vectorValue(const char* name)
    {
        GLfloat value[16] = {};
        context.extraFunctions()->glGetUniformfv(m_program.programId(), m_program.uniformLocation(name), value);
        return QVector3D(value[0], value[1], value[2]);
    }

    // A member of the derived class, so it is destroyed before the context member of the base.
    QOpenGLShaderProgram m_program;
};

} // namespace

TEST_F(UniformProgramTest, EachKindGoesThroughItsOverload)
{
    Uniform("f", 2.5).accept(m_program);
    EXPECT_EQ(floatValue("f"), 2.5f) << "a double is sent as a float";
    Uniform("i", 7).accept(m_program);
    EXPECT_EQ(intValue("i"), 7);
    // true is sent before false because a uniform starts at 0; sending only false could not be
    // told from sending nothing.
    Uniform("b", true).accept(m_program);
    EXPECT_EQ(intValue("b"), 1) << "a bool is sent as the int 1";
    Uniform("b", false).accept(m_program);
    EXPECT_EQ(intValue("b"), 0);

    // Starts out as a float, so the vector arrives whole only if set() replaces the kind along
    // with the value.
    Uniform v("v", 1.0f);
    v.set(QVector3D(1, 2, 3));
    v.accept(m_program);
    EXPECT_EQ(vectorValue("v"), QVector3D(1, 2, 3)) << "set() changed the kind to a 3-vector";

    QMatrix4x4 matrix;
    matrix.translate(4, 5, 6);
    Uniform("m", matrix).accept(m_program);
    // Read directly, since floatValue() returns only the first element. The matrix is stored by
    // columns, so the translation 4, 5, 6 sits at indices 12, 13 and 14.
    GLfloat sent[16] = {};
    context.extraFunctions()->glGetUniformfv(m_program.programId(), m_program.uniformLocation("m"), sent);
    EXPECT_EQ(sent[12], 4.0f);
    EXPECT_EQ(sent[14], 6.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(UniformProgramTest, UnsupportedKindAndUnknownNameSendNothing)
{
    // Leaves a known 1.5 in the program. A 0 or a 9 found later would mean that the other uniform
    // had been sent.
    Uniform("f", 1.5f).accept(m_program);
    Uniform text("f", 0.0f);
    // A kind outside the table, as a stored QVariant could hold after a conversion elsewhere.
    const_cast<QVariant&>(text.getValue()) = QVariant(QString("9"));
    text.accept(m_program);
    EXPECT_EQ(floatValue("f"), 1.5f);
    // An unknown name gives location -1, which OpenGL ignores without raising an error; the check
    // below depends on that.
    Uniform("notInTheProgram", 3.0f).accept(m_program);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(UniformProgramTest, ProgramAttributeBindsAndBecomesCurrent)
{
    KivoRenderSceneVistor visitor;
    visitor.initFunctionsProc();
    KivoState state(&visitor);
    // The deleter does nothing because the fixture owns m_program. The default one would delete a
    // member object.
    auto shared = QSharedPointer<QOpenGLShaderProgram>(&m_program, [](QOpenGLShaderProgram*) {});

    KivoProgram program;
    program.setShaderProgram(shared);
    // SetUp left the program bound, so it is unbound first to show that apply() binds it.
    context.functions()->glUseProgram(0);
    program.apply(state);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), static_cast<GLint>(m_program.programId()));
    // The state was made with this visitor, and applying the program through the state also
    // records it there as the current one.
    EXPECT_EQ(visitor.getShaderProgram(), &m_program);

    // Has no shader program set. Applying it must leave both the binding and the visitor's record
    // from the previous apply() unchanged.
    KivoProgram empty;
    empty.apply(state);
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), static_cast<GLint>(m_program.programId()))
        << "an empty program leaves the bound one bound";
    EXPECT_EQ(visitor.getShaderProgram(), &m_program) << "and current";
}
