/*
 * Outlines a subtree in two stencil passes, the first marking the pixels it covers and the second
 * drawing lines where the mark is absent. Without a separate rim node the base effect handles the
 * traversal; with one, traverse() pushes the two pass states itself, around the children and then
 * around the rim. Pixels outside the children must hold a stencil value other than 1 beforehand.
 */
#include "KivoOutline.h"

#include "KivoRenderSceneVistor.h"
#include "KivoStencil.h"
#include "LineWidth.h"
#include "PolygonMode.h"
#include "Uniform.h"

namespace {

constexpr unsigned int kOnOverride = KivoStateSet::ValueOn | KivoStateSet::ValueOverride;

QSharedPointer<KivoStencil> stencil(unsigned int function)
{
    auto attribute = QSharedPointer<KivoStencil>::create();
    attribute->setFunction(function, 1, 0xFFFFFFFFu);
    // The reference 1 is written only where the stencil and depth tests both pass. In the rim pass
    // this marks drawn pixels too, so overlapping lines fail GL_NOTEQUAL there.
    attribute->setOperation(GL_KEEP, GL_KEEP, GL_REPLACE);
    return attribute;
}

} // namespace

void KivoOutline::OutlineTechnique::definePasses()
{
    auto mark = QSharedPointer<KivoStateSet>::create();
    mark->setAttribute(stencil(GL_ALWAYS), kOnOverride);
    mark->setMode(GL_STENCIL_TEST, kOnOverride);
    addPass(mark);

    auto rim = QSharedPointer<KivoStateSet>::create();
    rim->setAttribute(stencil(GL_NOTEQUAL), kOnOverride);
    rim->setMode(GL_STENCIL_TEST, kOnOverride);
    rim->setAttribute(QSharedPointer<PolygonMode>::create(PolygonMode::FRONT_AND_BACK, PolygonMode::LINE), kOnOverride);
    rim->setAttribute(QSharedPointer<LineWidth>::create(m_width), kOnOverride);
    rim->addUniform(QSharedPointer<Uniform>::create(QStringLiteral("color"), m_color), kOnOverride);
    addPass(rim);
}

KivoOutline::KivoOutline() = default;

void KivoOutline::setWidth(float width)
{
    m_width = width;
    if (m_technique)
        m_technique->setWidth(width);
}

void KivoOutline::setColor(const QVector4D& color)
{
    m_color = color;
    if (m_technique)
        m_technique->setColor(color);
}

const QSharedPointer<KivoOutline::OutlineTechnique>& KivoOutline::technique()
{
    // Copying the stored values picks up earlier setter calls; otherwise the technique would keep
    // its own default width of 2 instead of 1.
    if (!m_technique) {
        m_technique = QSharedPointer<OutlineTechnique>::create();
        m_technique->setWidth(m_width);
        m_technique->setColor(m_color);
    }
    return m_technique;
}

bool KivoOutline::defineTechniques()
{
    addTechnique(technique());
    return true;
}

void KivoOutline::traverse(KivoNodeVistor& visitor)
{
    KivoRenderSceneVistor* render = visitor.asRenderSceneVistor();
    // Other visitors take the base path as well, so picking and update walks do not reach the rim
    // node through here.
    if (!m_rim || !render) {
        KivoEffect::traverse(visitor);
        return;
    }
    OutlineTechnique& passes = *technique();
    // This branch bypasses KivoEffect::traverse(), so it builds the passes itself; the count check
    // prevents adding them again on later draws.
    if (passes.getNumPasses() == 0)
        passes.definePasses();
    render->pushStateSet(passes.getPass(0).data());
    inheritedTraverse(visitor);
    render->popStateSet();
    render->pushStateSet(passes.getPass(1).data());
    m_rim->accept(visitor);
    render->popStateSet();
}
