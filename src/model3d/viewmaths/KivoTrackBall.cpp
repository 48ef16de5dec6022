/*
 * Generates the gizmo as one vertex array cut into consecutive ranges (sphere, Z, Y and X rings,
 * then the Z, Y and X axis lines) and draws those ranges through prepared state sets. build() must
 * run before anything can be drawn and again after a radius change; it only marks the GL buffer
 * stale, and bindVertices() uploads it at the next draw. In draw() the fills leave stencil marks,
 * 1 for the sphere and 2 for the rings, which the outline passes avoid, so fills come first.
 * drawForPicked() reuses the ranges with flat colours set directly on the program.
 */
#include "KivoTrackBall.h"

#include "BlendFunc.h"
#include "CullFace.h"
#include "KivoNodeVistor.h"
#include "KivoRenderInfo.h"
#include "KivoRenderSceneVistor.h"
#include "KivoStateSet.h"
#include "KivoStencil.h"
#include "LineStipple.h"
#include "LineWidth.h"
#include "PolygonMode.h"
#include "Uniform.h"

#include <QMatrix4x4>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QVector4D>

#include <cmath>

namespace {

constexpr int kSegments = 100;
const float kPi = 3.14159265358979f;

void setColor(KivoStateSet& set, const QVector4D& color)
{
    set.addUniform(QSharedPointer<Uniform>::create(QStringLiteral("color"), color), KivoStateSet::ValueOn);
}

// The reference is written only where both the stencil and the depth test pass, so a hidden
// fragment leaves no mark. An outline using GL_NOTEQUAL also writes its reference, so a pixel it
// has covered rejects its later fragments.
QSharedPointer<KivoStencil> stencil(unsigned int function, int reference)
{
    auto attribute = QSharedPointer<KivoStencil>::create();
    attribute->setFunction(function, reference, ~0u);
    attribute->setOperation(GL_KEEP, GL_KEEP, GL_REPLACE);
    return attribute;
}

// Each call makes a separate set, because setAxisHovered() recolours one ring without touching the
// other two. All rings share the mark 2, so no ring's outline is drawn across another ring's
// visible fill.
QSharedPointer<KivoStateSet> ringSet()
{
    auto set = QSharedPointer<KivoStateSet>::create();
    set->setMode(GL_STENCIL_TEST, KivoStateSet::ValueOn);
    set->setMode(GL_DEPTH_TEST, KivoStateSet::ValueOn);
    set->setMode(GL_CULL_FACE, KivoStateSet::ValueOn);
    set->setAttribute(QSharedPointer<CullFace>::create(CullFace::BACK), KivoStateSet::ValueOn);
    set->setAttribute(stencil(GL_ALWAYS, 2), KivoStateSet::ValueOn);
    setColor(*set, QVector4D(1, 1, 1, 1));
    return set;
}

} // namespace

KivoTrackBall::KivoTrackBall()
    : m_vertexBuffer(QOpenGLBuffer::VertexBuffer)
{
    // Only the state sets are made here. The GL buffer needs a current context and waits for
    // bindVertices().
    initXAxisStateSet();
    initYAxisStateSet();
    initZAxisStateSet();
    initDotLineStateSet();
    initSphereStateSet();
    initSphereOutlineStateSet();
    initTorusOutlineStateSet();
}

KivoTrackBall::~KivoTrackBall() = default;

void KivoTrackBall::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}

KivoTrackBall& KivoTrackBall::setNumSegments(unsigned int segments)
{
    m_numSegments = segments;
    return *this;
}

KivoTrackBall& KivoTrackBall::setRadius(float radius)
{
    m_radius = radius;
    return *this;
}

void KivoTrackBall::initXAxisStateSet()
{
    m_xAxisStateSet = ringSet();
}

void KivoTrackBall::initYAxisStateSet()
{
    m_yAxisStateSet = ringSet();
}

void KivoTrackBall::initZAxisStateSet()
{
    m_zAxisStateSet = ringSet();
}

void KivoTrackBall::initDotLineStateSet()
{
    m_dotLineStateSet = QSharedPointer<KivoStateSet>::create();
    m_dotLineStateSet->setMode(GL_DEPTH_TEST, 0);
    m_dotLineStateSet->setMode(GL_LINE_STIPPLE, KivoStateSet::ValueOn);
    m_dotLineStateSet->setAttribute(QSharedPointer<LineWidth>::create(1.0f), KivoStateSet::ValueOn);
    // With factor 1 the pattern 0x0F0F repeats four pixels on, four pixels off.
    m_dotLineStateSet->setAttribute(QSharedPointer<LineStipple>::create(1, 0x0F0F), KivoStateSet::ValueOn);
    setColor(*m_dotLineStateSet, QVector4D(1, 1, 1, 1));
}

void KivoTrackBall::initSphereStateSet()
{
    m_sphereStateSet = QSharedPointer<KivoStateSet>::create();
    for (unsigned int mode : {GL_BLEND, GL_STENCIL_TEST, GL_DEPTH_TEST, GL_CULL_FACE})
        m_sphereStateSet->setMode(mode, KivoStateSet::ValueOn);
    m_sphereStateSet->setAttribute(QSharedPointer<CullFace>::create(CullFace::BACK), KivoStateSet::ValueOn);
    m_sphereStateSet->setAttribute(QSharedPointer<BlendFunc>::create(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA),
                                   KivoStateSet::ValueOn);
    // Marks the sphere's pixels with 1, the value the sphere outline's GL_NOTEQUAL test rejects.
    m_sphereStateSet->setAttribute(stencil(GL_ALWAYS, 1), KivoStateSet::ValueOn);
    // Alpha 0.4 lets 60% of the background through: over white, a channel becomes 0.4 · 0.9 + 0.6
    // = 0.96.
    setColor(*m_sphereStateSet, QVector4D(0.9f, 0.9f, 0.9f, 0.4f));
}

void KivoTrackBall::initSphereOutlineStateSet()
{
    m_sphereOutlineStateSet = QSharedPointer<KivoStateSet>::create();
    m_sphereOutlineStateSet->setMode(GL_STENCIL_TEST, KivoStateSet::ValueOn);
    m_sphereOutlineStateSet->setMode(GL_DEPTH_TEST, 0);
    m_sphereOutlineStateSet->setMode(GL_CULL_FACE, KivoStateSet::ValueOn);
    // Culling the front leaves the far faces, drawn as thick lines. The stencil blocks them inside
    // the filled disc, so only the part of the 5-pixel line reaching past the silhouette, roughly
    // half its width, stays as a rim.
    m_sphereOutlineStateSet->setAttribute(QSharedPointer<CullFace>::create(CullFace::FRONT), KivoStateSet::ValueOn);
    m_sphereOutlineStateSet->setAttribute(stencil(GL_NOTEQUAL, 1), KivoStateSet::ValueOn);
    m_sphereOutlineStateSet->setAttribute(QSharedPointer<PolygonMode>::create(PolygonMode::BACK, PolygonMode::LINE),
                                          KivoStateSet::ValueOn);
    m_sphereOutlineStateSet->setAttribute(QSharedPointer<LineWidth>::create(5.0f), KivoStateSet::ValueOn);
    setColor(*m_sphereOutlineStateSet, QVector4D(0.4f, 0.4f, 0.4f, 1.0f));
}

void KivoTrackBall::initTorusOutlineStateSet()
{
    m_torusOutlineStateSet = QSharedPointer<KivoStateSet>::create();
    m_torusOutlineStateSet->setMode(GL_STENCIL_TEST, KivoStateSet::ValueOn);
    m_torusOutlineStateSet->setMode(GL_DEPTH_TEST, KivoStateSet::ValueOn);
    m_torusOutlineStateSet->setAttribute(QSharedPointer<CullFace>::create(CullFace::FRONT), KivoStateSet::ValueOn);
    // Testing against 2 protects the ring fills but lets pixels marked 1 pass, so a ring's rim
    // also shows where it runs in front of the sphere.
    m_torusOutlineStateSet->setAttribute(stencil(GL_NOTEQUAL, 2), KivoStateSet::ValueOn);
    m_torusOutlineStateSet->setAttribute(QSharedPointer<PolygonMode>::create(PolygonMode::BACK, PolygonMode::LINE),
                                         KivoStateSet::ValueOn);
    m_torusOutlineStateSet->setAttribute(QSharedPointer<LineWidth>::create(3.0f), KivoStateSet::ValueOn);
    setColor(*m_torusOutlineStateSet, QVector4D(0.5f, 0.5f, 0.5f, 1.0f));
}

// Replaces all the vertices and range marks; the order of the ranges matters, because draw() takes
// the start of the next range as the end of the current one. With 100 segments the rings start at
// 20200, 40400 and 60600, the lines at 80800, 80802 and 80804.
void KivoTrackBall::build()
{
    const float R = m_radius;
    const float step = 2.0f * kPi / kSegments;
    m_vertices.clear();
    // The sphere has 100 bands of 202 vertices and each ring 100 strips of 202, so 20200 apiece,
    // plus two ends for each of three lines.
    m_vertices.reserve(4 * 20200 + 6);

    for (int k = 0; k < kSegments; ++k) {
        // Band k spans latitudes phi0 to phi1, for k = 0 from −90° to −88.2°.
        const float phi1 = -kPi / 2 + (k + 1) * kPi / kSegments;
        const float phi0 = phi1 - kPi / kSegments;
        for (int j = 0; j < kSegments; ++j) {
            const float theta = j * step;
            // The upper vertex goes before the lower one, which makes the quads counter-clockwise
            // seen from outside. Swapping the two would turn the faces round and break the
            // back-face and front-face culling.
            m_vertices.append(QVector3D(R * std::cos(phi1) * std::cos(theta), R * std::cos(phi1) * std::sin(theta),
                                        R * std::sin(phi1)));
            m_vertices.append(QVector3D(R * std::cos(phi0) * std::cos(theta), R * std::cos(phi0) * std::sin(theta),
                                        R * std::sin(phi0)));
        }
        // Repeats theta = 0 to close the band without a rounding gap. All bands form a single
        // strip, and the quad joining one band to the next folds back along this meridian with
        // practically no area, so it does not show.
        m_vertices.append(QVector3D(R * std::cos(phi1), 0, R * std::sin(phi1)));
        m_vertices.append(QVector3D(R * std::cos(phi0), 0, R * std::sin(phi0)));
    }
    m_sphereEnd = m_vertices.size();
    m_zRingBegin = m_sphereEnd;

    QVector<QVector3D> torus;
    torus.reserve(20200);
    for (int i = 0; i < kSegments; ++i) {
        const float u1 = (i + 1) * step;
        const float u0 = i * step;
        for (int j = 0; j <= kSegments; ++j) {
            const float w = j * step;
            // The tube has radius 1 around a circle of radius R + 1.5, so it clears the sphere by
            // 0.5 whatever R is: for R = 30 it reaches from 30.5 to 32.5.
            const float rho = R + 1.5f + std::cos(w);
            // The negated sine makes w run downwards on the outer side, which keeps the quads
            // counter-clockwise from outside with u1 placed before u0.
            torus.append(QVector3D(rho * std::cos(u1), rho * std::sin(u1), -std::sin(w)));
            torus.append(QVector3D(rho * std::cos(u0), rho * std::sin(u0), -std::sin(w)));
        }
    }
    m_vertices += torus;
    m_yRingBegin = m_vertices.size();
    QMatrix4x4 aboutX;
    // Turns the ring's axis from Z to Y; the later turn about Y takes it from Z to X. Rotations
    // keep the winding, so the same culling works for all three rings.
    aboutX.rotate(90.0f, 1, 0, 0);
    for (const QVector3D& v : torus)
        m_vertices.append(aboutX.map(v));
    m_xRingBegin = m_vertices.size();
    QMatrix4x4 aboutY;
    aboutY.rotate(90.0f, 0, 1, 0);
    for (const QVector3D& v : torus)
        m_vertices.append(aboutY.map(v));

    m_zLineBegin = m_vertices.size();
    m_vertices << QVector3D(0, 0, -R) << QVector3D(0, 0, R);
    m_yLineBegin = m_vertices.size();
    m_vertices << QVector3D(0, -R, 0) << QVector3D(0, R, 0);
    m_xLineBegin = m_vertices.size();
    m_vertices << QVector3D(-R, 0, 0) << QVector3D(R, 0, 0);
    // No GL call is made here, so build() needs no current context.
    m_buffersDirty = true;
}

// On success the buffer is left bound, and the caller must release it on every way out.
bool KivoTrackBall::bindVertices()
{
    if (m_vertices.isEmpty())
        return false;
    if (m_buffersDirty) {
        // The old buffer is dropped before a new one is filled, so a repeated build() does not
        // leak GL storage.
        if (m_vertexBuffer.isCreated())
            m_vertexBuffer.destroy();
        m_vertexBuffer.create();
        m_vertexBuffer.bind();
        m_vertexBuffer.allocate(m_vertices.constData(), m_vertices.size() * int(sizeof(QVector3D)));
        m_buffersDirty = false;
        return true;
    }
    return m_vertexBuffer.bind();
}

// Hands out the live set, so changes to it show at the next draw; a value that is not one of the
// three axes gives a null pointer.
QSharedPointer<KivoStateSet> KivoTrackBall::getAxisStateSet(KivoCylinderAxes::CylinderAxis axis) const
{
    switch (axis) {
    case KivoCylinderAxes::AXIS_X:
        return m_xAxisStateSet;
    case KivoCylinderAxes::AXIS_Y:
        return m_yAxisStateSet;
    case KivoCylinderAxes::AXIS_Z:
        return m_zAxisStateSet;
    default:
        return QSharedPointer<KivoStateSet>();
    }
}

void KivoTrackBall::setAxisHovered(KivoCylinderAxes::CylinderAxis axis)
{
    // Visits the three real axes only, so the lookup is never null, and resets the previously
    // hovered ring in the same pass.
    for (KivoCylinderAxes::CylinderAxis ring : {KivoCylinderAxes::AXIS_X, KivoCylinderAxes::AXIS_Y, KivoCylinderAxes::AXIS_Z})
        setColor(*getAxisStateSet(ring), ring == axis ? QVector4D(0.8f, 0.8f, 0.8f, 1.0f) : QVector4D(1, 1, 1, 1));
}

void KivoTrackBall::draw(KivoRenderInfo& renderInfo)
{
    KivoRenderSceneVistor* visitor = renderInfo.getRenderVistor();
    QOpenGLShaderProgram* program = renderInfo.getProgram();
    // bindVertices() stands last so that nothing is left bound when an earlier condition fails.
    if (!isShown() || !visitor || !program || !bindVertices())
        return;
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    // Marks left from earlier drawing would punch holes in the outlines. The clear also discards
    // stencil contents other drawing may have left.
    gl->glClear(GL_STENCIL_BUFFER_BIT);
    const int location = program->attributeLocation("a_position");
    if (location < 0) {
        m_vertexBuffer.release();
        return;
    }
    program->enableAttributeArray(location);
    program->setAttributeBuffer(location, GL_FLOAT, 0, 3, int(sizeof(QVector3D)));

    // Draws vertices begin up to but not including end, with the set active for this one call.
    auto part = [&](KivoStateSet* set, GLenum primitive, int begin, int end) {
        visitor->pushStateSet(set);
        visitor->applyState();
        gl->glDrawArrays(primitive, begin, end - begin);
        visitor->popStateSet();
    };
    const KivoCylinderAxes::CylinderAxis pushed = m_axisPushed;
    const bool none = pushed == KivoCylinderAxes::AXIS_NONE;
    // The sphere is left out while a ring is pushed.
    if (none) {
        part(m_sphereStateSet.data(), GL_QUAD_STRIP, 0, m_sphereEnd);
        part(m_sphereOutlineStateSet.data(), GL_QUAD_STRIP, 0, m_sphereEnd);
    }
    const bool showZ = none || pushed == KivoCylinderAxes::AXIS_Z;
    const bool showY = none || pushed == KivoCylinderAxes::AXIS_Y;
    const bool showX = none || pushed == KivoCylinderAxes::AXIS_X;
    if (showZ)
        part(m_zAxisStateSet.data(), GL_QUAD_STRIP, m_zRingBegin, m_yRingBegin);
    if (showY)
        part(m_yAxisStateSet.data(), GL_QUAD_STRIP, m_yRingBegin, m_xRingBegin);
    if (showX)
        part(m_xAxisStateSet.data(), GL_QUAD_STRIP, m_xRingBegin, m_zLineBegin);

    // Waits until every shown ring has been filled, so that the mask 2 is complete; one push
    // serves all the outlines.
    visitor->pushStateSet(m_torusOutlineStateSet.data());
    visitor->applyState();
    if (showZ)
        gl->glDrawArrays(GL_QUAD_STRIP, m_zRingBegin, m_yRingBegin - m_zRingBegin);
    if (showY)
        gl->glDrawArrays(GL_QUAD_STRIP, m_yRingBegin, m_xRingBegin - m_yRingBegin);
    if (showX)
        gl->glDrawArrays(GL_QUAD_STRIP, m_xRingBegin, m_zLineBegin - m_xRingBegin);
    visitor->popStateSet();

    // Each axis line is a range of two vertices, the X line ending with the array itself.
    if (pushed == KivoCylinderAxes::AXIS_Z)
        part(m_dotLineStateSet.data(), GL_LINES, m_zLineBegin, m_yLineBegin);
    else if (pushed == KivoCylinderAxes::AXIS_Y)
        part(m_dotLineStateSet.data(), GL_LINES, m_yLineBegin, m_xLineBegin);
    else if (pushed == KivoCylinderAxes::AXIS_X)
        part(m_dotLineStateSet.data(), GL_LINES, m_xLineBegin, m_vertices.size());

    program->disableAttributeArray(location);
    m_vertexBuffer.release();
}

// Uses no visitor or state sets, and setUniformValue() acts on the program in use, so the caller
// must have bound it. All three rings are drawn, even while one is pushed.
void KivoTrackBall::drawForPicked(QOpenGLShaderProgram* program)
{
    if (!isShown() || !program || !bindVertices())
        return;
    const int location = program->attributeLocation("a_position");
    if (location < 0) {
        m_vertexBuffer.release();
        return;
    }
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    program->enableAttributeArray(location);
    program->setAttributeBuffer(location, GL_FLOAT, 0, 3, int(sizeof(QVector3D)));
    // Without the depth test the rings drawn later would cover the sphere, and their back halves
    // could be picked through it.
    gl->glEnable(GL_DEPTH_TEST);
    program->setUniformValue("color", QVector4D(0, 0, 0, 1));
    gl->glDrawArrays(GL_QUAD_STRIP, 0, m_sphereEnd);
    program->setUniformValue("color", QVector4D(0, 0, 1, 1));
    gl->glDrawArrays(GL_QUAD_STRIP, m_zRingBegin, m_yRingBegin - m_zRingBegin);
    program->setUniformValue("color", QVector4D(0, 1, 0, 1));
    gl->glDrawArrays(GL_QUAD_STRIP, m_yRingBegin, m_xRingBegin - m_yRingBegin);
    program->setUniformValue("color", QVector4D(1, 0, 0, 1));
    gl->glDrawArrays(GL_QUAD_STRIP, m_xRingBegin, m_zLineBegin - m_xRingBegin);
    // Depth testing ends up off whatever it was before, so later drawing that needs it must enable
    // it again.
    gl->glDisable(GL_DEPTH_TEST);
    program->disableAttributeArray(location);
    m_vertexBuffer.release();
}
