/*
 * Clips a group's children while they are rendered. Because the planes depend on the current
 * model-view matrix, each render traversal rewrites them into one reused state set, pushes it,
 * walks the children and pops it.
 */
#include "KivoClipGroup.h"

#include "ClipPlane.h"
#include "KivoRenderSceneVistor.h"
#include "KivoStateSet.h"

KivoClipGroup::KivoClipGroup()
    : m_clipStateSet(QSharedPointer<KivoStateSet>::create())
{
}

void KivoClipGroup::traverse(KivoNodeVistor& visitor)
{
    KivoRenderSceneVistor* renderVistor = visitor.asRenderSceneVistor();
    if (!renderVistor) {
        KivoGroup::traverse(visitor);
        return;
    }
    // Planes transform by the inverse transpose of the matrix that transforms points.
    const QMatrix4x4 modelView = renderVistor->getModelViewMatrix();
    // Example: a model-view that shifts z by -5 turns the plane (0, 0, 1, 0) into (0, 0, 1, 5), so
    // z >= 0 becomes z >= -5 in eye space.
    const QMatrix4x4 toEye = modelView.inverted().transposed();
    m_clipStateSet->setMode(GL_CLIP_PLANE0, KivoStateSet::ValueOn);
    m_clipStateSet->setAttribute(QSharedPointer<ClipPlane>::create(0u, toEye * m_clipPlane), 0);
    if (m_secondClipPlane.isNull()) {
        // The state set outlives the traversal, so a second plane left from an earlier one has to
        // be taken out.
        m_clipStateSet->removeMode(GL_CLIP_PLANE1);
        m_clipStateSet->removeAttribute(KivoStateAttribute::TypeClipPlane, 1u);
    } else {
        m_clipStateSet->setMode(GL_CLIP_PLANE1, KivoStateSet::ValueOn);
        m_clipStateSet->setAttribute(QSharedPointer<ClipPlane>::create(1u, toEye * m_secondClipPlane), 0);
    }

    renderVistor->pushStateSet(m_clipStateSet.data());
    KivoGroup::traverse(visitor);
    renderVistor->popStateSet();
}
