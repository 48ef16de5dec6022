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
    const QVector4D eyePlane = modelView.inverted().transposed() * m_clipPlane;
    m_clipStateSet->setMode(GL_CLIP_PLANE0, KivoStateSet::ValueOn);
    m_clipStateSet->setAttribute(QSharedPointer<ClipPlane>::create(0u, eyePlane), 0);

    renderVistor->pushStateSet(m_clipStateSet.data());
    KivoGroup::traverse(visitor);
    renderVistor->popStateSet();
}
