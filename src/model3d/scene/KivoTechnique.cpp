/*
 * Draws an effect's children once under each pass's state set for the render visitor, and walks
 * them a single time for other visitors.
 */
#include "KivoTechnique.h"

#include "KivoEffect.h"
#include "KivoNodeVistor.h"
#include "KivoRenderSceneVistor.h"

KivoTechnique::KivoTechnique() = default;

KivoTechnique::~KivoTechnique() = default;

void KivoTechnique::traverse(KivoNodeVistor& visitor, KivoEffect* effect)
{
    // An empty list triggers definePasses(), so passes added earlier through addPass() keep it
    // from running.
    if (m_passes.isEmpty())
        definePasses();
    KivoRenderSceneVistor* renderVisitor = visitor.asRenderSceneVistor();
    if (!renderVisitor) {
        effect->inheritedTraverse(visitor);
        return;
    }
    for (const QSharedPointer<KivoStateSet>& pass : m_passes) {
        renderVisitor->pushStateSet(pass.data());
        effect->inheritedTraverse(visitor);
        renderVisitor->popStateSet();
    }
}
