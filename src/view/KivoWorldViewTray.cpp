/*
 * Turns the tray's measurements into one vertex list and draws it in slices, each with its own
 * state set. build() appends the parts in a fixed order and notes the vertex count after each one;
 * draw() uses those counts as slice borders, so the two must agree on the order. Collision tests
 * only set flags that choose which slices are drawn and in which colour. The GL buffer is touched
 * in draw() alone, where a dirty flag left by build() triggers the upload.
 */
#include "KivoWorldViewTray.h"

#include "BlendFunc.h"
#include "CullFace.h"
#include "KivoRenderInfo.h"
#include "KivoRenderSceneVistor.h"
#include "KivoStateSet.h"
#include "LineWidth.h"
#include "PolygonOffset.h"
#include "Uniform.h"

#include <QMatrix4x4>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QVector4D>

namespace {

// Each call makes a new set, so an attribute or mode added to one part's set does not reach the
// others.
QSharedPointer<KivoStateSet> colourSet(const QVector4D& colour)
{
    auto set = QSharedPointer<KivoStateSet>::create();
    set->addUniform(QSharedPointer<Uniform>::create(QStringLiteral("color"), colour), KivoStateSet::ValueOn);
    return set;
}

} // namespace

KivoWorldViewTray::KivoWorldViewTray()
    : m_buffer(QOpenGLBuffer::VertexBuffer)
{
    m_lineStateSet = colourSet(QVector4D(0.7f, 0.7f, 0.7f, 1.0f));
    m_lineStateSet->setAttribute(QSharedPointer<LineWidth>::create(0.5f), 0);

    m_thickLineStateSet = colourSet(QVector4D(0.5f, 0.5f, 0.5f, 1.0f));
    m_thickLineStateSet->setAttribute(QSharedPointer<LineWidth>::create(1.0f), 0);

    // Culled from below, so the lines stay visible when the camera looks up at the plate.
    m_bottomPlaneStateSet = colourSet(QVector4D(1.0f, 1.0f, 1.0f, 1.0f));
    m_bottomPlaneStateSet->setMode(GL_CULL_FACE, KivoStateSet::ValueOn);
    m_bottomPlaneStateSet->setMode(GL_POLYGON_OFFSET_FILL, KivoStateSet::ValueOn);
    m_bottomPlaneStateSet->setAttribute(QSharedPointer<CullFace>::create(CullFace::BACK), 0);
    // Pushes the filled plate slightly back in depth, so that the grid lines lying in the same
    // plane are not swallowed by it.
    m_bottomPlaneStateSet->setAttribute(QSharedPointer<PolygonOffset>::create(1.0f, 1.0f), 0);

    // At an alpha of 0.4 a wall in front of white comes out as (1, 0.6, 0.6). This set does not
    // turn culling on, unlike the plate's own.
    m_normalPlaneStateSet = colourSet(QVector4D(1.0f, 0.0f, 0.0f, 0.4f));
    m_normalPlaneStateSet->setMode(GL_BLEND, KivoStateSet::ValueOn);
    m_normalPlaneStateSet->setMode(GL_POLYGON_OFFSET_FILL, KivoStateSet::ValueOn);
    m_normalPlaneStateSet->setAttribute(QSharedPointer<BlendFunc>::create(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), 0);
    m_normalPlaneStateSet->setAttribute(QSharedPointer<PolygonOffset>::create(1.0f, 1.0f), 0);
}

KivoWorldViewTray::~KivoWorldViewTray() = default;

KivoWorldViewTray& KivoWorldViewTray::setTrayInterval(float interval)
{
    m_trayInterval = interval;
    return *this;
}

KivoWorldViewTray& KivoWorldViewTray::setMarginX(float margin)
{
    m_marginX = margin;
    return *this;
}

KivoWorldViewTray& KivoWorldViewTray::setMarginY(float margin)
{
    m_marginY = margin;
    return *this;
}

KivoWorldViewTray& KivoWorldViewTray::setBuildArea(const QVector3D& buildArea)
{
    m_buildArea = buildArea;
    return *this;
}

// The parameters start at -1, so nothing is built until all of them have been set. The check also
// keeps the grid loops finite, since an interval of zero would never advance them.
void KivoWorldViewTray::build()
{
    if (m_trayInterval <= 0.0f || m_marginX <= 0.0f || m_marginY <= 0.0f || m_buildArea.x() <= 0.0f
        || m_buildArea.y() <= 0.0f || m_buildArea.z() <= 0.0f)
        return;

    const float X = m_buildArea.x();
    const float Y = m_buildArea.y();
    const float Z = m_buildArea.z();
    const float I = m_trayInterval;
    const float mx = m_marginX;
    const float my = m_marginY;

    m_vertices.clear();
    auto line = [this](const QVector3D& a, const QVector3D& b) {
        m_vertices.append(a);
        m_vertices.append(b);
    };
    auto quad = [this](const QVector3D& a, const QVector3D& b, const QVector3D& c, const QVector3D& d) {
        m_vertices.append(a);
        m_vertices.append(b);
        m_vertices.append(c);
        m_vertices.append(d);
    };

    // Built with the plate's corner at the origin, moved to the centre below.
    line({0, 0, 0}, {0, 0, Z});
    line({X, 0, 0}, {X, 0, Z});
    line({X, Y, 0}, {X, Y, Z});
    line({0, Y, 0}, {0, Y, Z});
    line({0, 0, Z}, {X, 0, Z});
    line({X, 0, Z}, {X, Y, Z});
    line({X, Y, Z}, {0, Y, Z});
    line({0, Y, Z}, {0, 0, Z});
    line({0, 0, 0}, {X, 0, 0});
    line({X, 0, 0}, {X, Y, 0});
    line({X, Y, 0}, {0, Y, 0});
    line({0, Y, 0}, {0, 0, 0});

    // The grid grows outwards from the centre lines, so the centre lines always sit on it.
    for (float x = X / 2 + I; x < X - mx; x += I)
        line({x, my, 0}, {x, Y - my, 0});
    // For X = 120, an interval of 10 and a margin of 5, the lines fall at 70 to 110 on one side
    // and 50 to 10 on the other. The centre at 60 and the border at 5 and 115 are left to the
    // thick lines.
    for (float x = X / 2 - I; x > mx; x -= I)
        line({x, my, 0}, {x, Y - my, 0});
    for (float y = Y / 2 + I; y < Y - my; y += I)
        line({mx, y, 0}, {X - mx, y, 0});
    for (float y = Y / 2 - I; y > my; y -= I)
        line({mx, y, 0}, {X - mx, y, 0});
    // Counts vertices, not lines. With Y = 80 added to the example above there are 12 edges, 10
    // lines across X and 6 across Y, so this is 56; the six thick lines then end at 68 and the
    // plate at 72.
    m_lineEnd = m_vertices.size();

    line({mx, my, 0}, {X - mx, my, 0});
    line({X - mx, my, 0}, {X - mx, Y - my, 0});
    line({X - mx, Y - my, 0}, {mx, Y - my, 0});
    line({mx, Y - my, 0}, {mx, my, 0});
    line({X / 2, my, 0}, {X / 2, Y - my, 0});
    line({mx, Y / 2, 0}, {X - mx, Y / 2, 0});
    m_thickLineEnd = m_vertices.size();

    // Wound counter-clockwise as seen from above, which makes the upper side the front face that
    // back-face culling keeps.
    quad({0, 0, 0}, {X, 0, 0}, {X, Y, 0}, {0, Y, 0});
    m_bottomPlaneEnd = m_vertices.size();

    // The walls follow as +X, -X, +Y, -Y and top, four vertices each. draw() picks a wall by the
    // end of the part before it, so a new part in between needs its own end mark.
    quad({X, 0, 0}, {X, Y, 0}, {X, Y, Z}, {X, 0, Z});
    m_positiveXEnd = m_vertices.size();
    quad({0, 0, 0}, {0, Y, 0}, {0, Y, Z}, {0, 0, Z});
    m_negativeXEnd = m_vertices.size();
    quad({0, Y, 0}, {X, Y, 0}, {X, Y, Z}, {0, Y, Z});
    m_positiveYEnd = m_vertices.size();
    quad({0, 0, 0}, {X, 0, 0}, {X, 0, Z}, {0, 0, Z});
    m_negativeYEnd = m_vertices.size();
    quad({0, 0, Z}, {X, 0, Z}, {X, Y, Z}, {0, Y, Z});

    // Only x and y move: with X = 120 they run from -60 to 60, the half extents updateCollisions()
    // compares with, while the plate surface stays at z = 0.
    QMatrix4x4 centre;
    centre.translate(-X / 2, -Y / 2, 0);
    for (QVector3D& vertex : m_vertices)
        vertex = centre.map(vertex);

    // The upload waits for draw(), so build() itself makes no GL calls. The flags are renewed
    // because the last model box may cross the new volume differently.
    m_dirty = true;
    updateCollisions();
}

void KivoWorldViewTray::checkCollisionWithModels(const KivoBoundingBoxf& box)
{
    m_modelsBoundingBox = box;
    updateCollisions();
}

// A box that just touches a side does not cross it: with a width of 120, a maximum x of 60 is fine
// and 60.1 lights the +X wall. Height is compared in full rather than halved, as z starts at the
// plate.
void KivoWorldViewTray::updateCollisions()
{
    // The empty box (min at +FLT_MAX, max at -FLT_MAX) fails every strict test below.
    const QVector3D& lo = m_modelsBoundingBox.min;
    const QVector3D& hi = m_modelsBoundingBox.max;
    const float halfX = m_buildArea.x() / 2;
    const float halfY = m_buildArea.y() / 2;
    m_negativeXCollision = lo.x() < -halfX;
    m_positiveXCollision = hi.x() > halfX;
    m_negativeYCollision = lo.y() < -halfY;
    m_positiveYCollision = hi.y() > halfY;
    // A little below zero is tolerated: dropped models rest on the plate with rounding errors.
    m_bottomCollision = lo.z() < -0.2f;
    m_topCollision = hi.z() > m_buildArea.z();
}

// Needs a current GL context, and one with a compatibility profile, because the planes are drawn
// as GL_QUADS.
void KivoWorldViewTray::draw(KivoRenderInfo& renderInfo)
{
    KivoRenderSceneVistor* visitor = renderInfo.getRenderVistor();
    QOpenGLShaderProgram* program = renderInfo.getProgram();
    if (m_vertices.isEmpty() || !visitor || !program)
        return;
    if (m_dirty) {
        // A rebuild may change the number of vertices, so the old buffer is dropped and a new one
        // is filled from the whole list.
        if (m_buffer.isCreated())
            m_buffer.destroy();
        m_buffer.create();
        m_buffer.bind();
        m_buffer.allocate(m_vertices.constData(), m_vertices.size() * int(sizeof(QVector3D)));
        m_dirty = false;
    }
    m_buffer.bind();
    const int location = program->attributeLocation("a_position");
    // A program without this attribute cannot take the vertices, so nothing is drawn and the
    // buffer is unbound again.
    if (location < 0) {
        m_buffer.release();
        return;
    }
    program->enableAttributeArray(location);
    // Reads three tightly packed floats per vertex, 12 bytes apart, from the buffer bound at this
    // moment; the bind above must therefore come first.
    program->setAttributeBuffer(location, GL_FLOAT, 0, 3, int(sizeof(QVector3D)));

    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    auto drawRange = [gl](GLenum primitive, int begin, int end) {
        if (end > begin)
            gl->glDrawArrays(primitive, begin, end - begin);
    };

    // Every part pushes its set, applies it, draws and pops, so no colour or mode carries over
    // into the next part.
    visitor->pushStateSet(m_lineStateSet.data());
    visitor->applyState();
    drawRange(GL_LINES, 0, m_lineEnd);
    visitor->popStateSet();

    visitor->pushStateSet(m_thickLineStateSet.data());
    visitor->applyState();
    drawRange(GL_LINES, m_lineEnd, m_thickLineEnd);
    visitor->popStateSet();

    // A model below the plate turns the plate itself translucent red, in place of the white one.
    visitor->pushStateSet(m_bottomCollision ? m_normalPlaneStateSet.data() : m_bottomPlaneStateSet.data());
    visitor->applyState();
    drawRange(GL_QUADS, m_thickLineEnd, m_bottomPlaneEnd);
    visitor->popStateSet();

    // The translucent walls come after the lines and the plate, so that they blend over what is
    // already there.
    visitor->pushStateSet(m_normalPlaneStateSet.data());
    visitor->applyState();
    if (m_positiveXCollision)
        drawRange(GL_QUADS, m_bottomPlaneEnd, m_positiveXEnd);
    if (m_negativeXCollision)
        drawRange(GL_QUADS, m_positiveXEnd, m_negativeXEnd);
    if (m_positiveYCollision)
        drawRange(GL_QUADS, m_negativeXEnd, m_positiveYEnd);
    if (m_negativeYCollision)
        drawRange(GL_QUADS, m_positiveYEnd, m_negativeYEnd);
    // The top is the last part built, so the end of the list closes its slice.
    if (m_topCollision)
        drawRange(GL_QUADS, m_negativeYEnd, m_vertices.size());
    visitor->popStateSet();

    // Left enabled, the array would be read by the next drawable, past the end of its buffer.
    program->disableAttributeArray(location);
    m_buffer.release();
}
