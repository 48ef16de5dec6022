/*
 * Repeats the walk over the group's children under different state sets, so one model can be shown
 * clipped, tinted or both. Setters store the segments and the white slab in node coordinates;
 * traverse() converts their planes to eye space and pushes a state set around each pass. The
 * passes run in the order white slab, segments, support tint.
 */
#include "KivoSegmentsShowNode.h"

#include "ClipPlane.h"
#include "KivoColorSetting.h"
#include "KivoRenderSceneVistor.h"
#include "PolygonOffset.h"
#include "Uniform.h"

namespace {

void addMaterialColour(KivoStateSet& stateSet, const QVector3D& colour)
{
    // The override makes these colours win over the materials of the nodes below, except for
    // protected ones.
    stateSet.addUniform(QSharedPointer<Uniform>::create(QStringLiteral("material.ambient"), colour),
                        KivoStateSet::ValueOverride);
    stateSet.addUniform(QSharedPointer<Uniform>::create(QStringLiteral("material.diffuse"), colour),
                        KivoStateSet::ValueOverride);
}

// The plane is expected in eye space, reached through the inverse transpose of the model-view
// matrix, which keeps the plane's product with a point unchanged. If the model-view moves z by
// -10, the plane (0, 0, -1, 5), z <= 5, becomes (0, 0, -1, -5), z <= -5.
void setClipPlane(KivoStateSet& stateSet, unsigned int number, const QVector4D& eyePlane)
{
    stateSet.setAttribute(QSharedPointer<ClipPlane>::create(number, eyePlane), 0);
    stateSet.setMode(GL_CLIP_PLANE0 + number, KivoStateSet::ValueOn);
}

} // namespace

KivoSegmentsShowNode::KivoSegmentsShowNode()
{
    updateWhiteLineSegment();
}

void KivoSegmentsShowNode::setSliceSegments(const QVector<Segment>& segments)
{
    m_segmentStateSets.clear();
    for (const Segment& segment : segments) {
        auto stateSet = QSharedPointer<KivoStateSet>::create();
        addMaterialColour(*stateSet, segment.color);
        m_segmentStateSets.append(stateSet);
    }
    m_segments = segments;
}

void KivoSegmentsShowNode::setWhiteLineHeight(double height)
{
    m_whiteLineHeight = height;
    updateWhiteLineSegment();
}

void KivoSegmentsShowNode::setWhiteLineSize(double size)
{
    m_whiteLineSize = size;
    updateWhiteLineSegment();
}

void KivoSegmentsShowNode::updateWhiteLineSegment()
{
    const double h = m_whiteLineHeight;
    const double s = m_whiteLineSize;
    m_whiteLineSegment.color = QVector3D(1.0f, 1.0f, 1.0f);
    // With h = 500 and s = 0.1 the first plane has d = 500.1 and keeps z <= 500.1; the second has
    // d = -499.9 and keeps z >= 499.9.
    m_whiteLineSegment.clipPlane0 = QVector4D(0.0f, 0.0f, -1.0f, float(h + s));
    m_whiteLineSegment.clipPlane1 = QVector4D(0.0f, 0.0f, 1.0f, float(s - h));
    // The white pass does not read these flags: it sets both planes in any case.
    m_whiteLineSegment.clipPlane0Enabled = false;
    m_whiteLineSegment.clipPlane1Enabled = false;
}

void KivoSegmentsShowNode::traverse(KivoNodeVistor& visitor)
{
    KivoRenderSceneVistor* renderVisitor = visitor.asRenderSceneVistor();
    // The extra passes replace the plain one. With only the slice display on and no segments set,
    // the children are not drawn at all.
    if (!renderVisitor || !(m_sliceShowEnable || m_whiteLineEnable || m_supportEditShowEnable)) {
        KivoGroup::traverse(visitor);
        return;
    }

    // Planes go to OpenGL in eye coordinates.
    const QMatrix4x4 toEye = renderVisitor->getModelViewMatrix().inverted().transposed();
    renderVisitor->setWhiteLine(m_whiteLineEnable);

    if (m_whiteLineEnable) {
        // The visitor holds raw pointers into this local set, so it must be popped before the
        // block ends.
        KivoStateSet slab;
        setClipPlane(slab, 0, toEye * m_whiteLineSegment.clipPlane0);
        setClipPlane(slab, 1, toEye * m_whiteLineSegment.clipPlane1);
        // A negative offset brings the slab's faces nearer in depth than the same faces in the
        // passes that follow.
        slab.setAttribute(QSharedPointer<PolygonOffset>::create(-1.0f, -1.0f), 0);
        slab.setMode(GL_POLYGON_OFFSET_FILL, KivoStateSet::ValueOn);
        addMaterialColour(slab, m_whiteLineSegment.color);
        renderVisitor->pushStateSet(&slab);
        KivoGroup::traverse(visitor);
        renderVisitor->popStateSet();
    }
    // Supports take part again in the passes below.
    renderVisitor->setWhiteLine(false);

    if (m_sliceShowEnable) {
        for (int i = 0; i < m_segmentStateSets.size() && i < m_segments.size(); ++i) {
            const Segment& segment = m_segments[i];
            KivoStateSet& stateSet = *m_segmentStateSets[i];
            // The planes are set anew on each walk because toEye changes with the view. A disabled
            // plane cannot linger from earlier, since the flags change only through
            // setSliceSegments(), which builds new sets.
            if (segment.clipPlane0Enabled)
                setClipPlane(stateSet, 0, toEye * segment.clipPlane0);
            if (segment.clipPlane1Enabled)
                setClipPlane(stateSet, 1, toEye * segment.clipPlane1);
            renderVisitor->pushStateSet(&stateSet);
            KivoGroup::traverse(visitor);
            renderVisitor->popStateSet();
        }
    }

    if (m_supportEditShowEnable) {
        KivoStateSet tint;
        const QColor& colour = KivoColorSetting::EDIT_SUPPORT_MODE_COLOR;
        // QColor's float getters give 0 to 1, the same scale as the white slab's colour.
        addMaterialColour(tint, QVector3D(float(colour.redF()), float(colour.greenF()), float(colour.blueF())));
        renderVisitor->pushStateSet(&tint);
        KivoGroup::traverse(visitor);
        renderVisitor->popStateSet();
    }
}
