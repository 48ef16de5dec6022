/*
 * Walks the scene graph and draws it with the state gathered on the way down. The apply()
 * overloads push a node's state set and, for transforms, a model-view matrix, and pop them once
 * the node is drawn or its subtree visited. At a drawable or billboard, applyState() sends the
 * tops of the stacks to OpenGL, and draw() follows if a shader program has been set. A stack
 * emptied by a pop stays in its map, which is how its mode or attribute finds its way back to the
 * default at the next applyState().
 */
#include "KivoRenderSceneVistor.h"

#include "KivoBillBoard.h"
#include "KivoDrawable.h"
#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoStateAttribute.h"
#include "KivoSupportInstance.h"
#include "KivoTransform.h"
#include "Uniform.h"

#include <QOpenGLShaderProgram>

namespace {

// The entry a stack takes for a pushed value: a repeat of the top while the top overrides and
// the new value is not protected.
template <class Entry>
Entry resolvedEntry(const QVector<Entry>& stack, const Entry& entry, unsigned int value)
{
    // With an overriding top, an unprotected entry is replaced by a copy of that top, flags
    // included, so the override also holds against deeper pushes. The caller still appends one
    // entry per push, so one removal per pop restores the level above.
    if (!stack.isEmpty() && (stack.last().second & KivoStateSet::ValueOverride)
        && !(value & KivoStateSet::ValueProtected))
        return stack.last();
    return entry;
}

template <class Stack>
void popEntry(Stack& stack)
{
    if (!stack.entries.isEmpty())
        stack.entries.removeLast();
}

void pushAttributes(KivoRenderSceneVistor::AttributeMap& map, const KivoStateSet::AttributeList& list)
{
    for (auto it = list.constBegin(); it != list.constEnd(); ++it) {
        KivoRenderSceneVistor::AttributeStack& stack = map[it.key()];
        const KivoRenderSceneVistor::AttributePair entry(it.value().first.data(), it.value().second);
        stack.entries.append(resolvedEntry(stack.entries, entry, it.value().second));
    }
}

void popAttributes(KivoRenderSceneVistor::AttributeMap& map, const KivoStateSet::AttributeList& list)
{
    // Looks up with find() because operator[] would add a stack for an unknown key. An emptied
    // stack is left in the map, since it holds the default attribute that has to be applied next.
    for (auto it = list.constBegin(); it != list.constEnd(); ++it) {
        auto found = map.find(it.key());
        if (found != map.end())
            popEntry(found.value());
    }
}

// An odd number of mirrored axes turns the triangles' winding round.
bool mirrorsWinding(const KivoModelInstance* instance)
{
    if (!instance)
        return false;
    // Only combinations with one or three bits set count: 1, 2, 4 and 7. Two mirrored axes cancel
    // out, so 3 (1 + 2), 5 and 6 return false.
    const int flags = instance->getMirrorFlag();
    return flags == 1 || flags == 2 || flags == 4 || flags == 7;
}

} // namespace

// Hands its own address to m_state, which attributes receive in apply(), and to m_renderInfo,
// which drawables receive in draw(). Those pointers are tied to this one object.
KivoRenderSceneVistor::KivoRenderSceneVistor()
    : KivoNodeVistor(VisitChildren), m_state(this)
{
    m_renderInfo.setRenderVistor(this);
}

KivoRenderSceneVistor::~KivoRenderSceneVistor() = default;

void KivoRenderSceneVistor::initFunctionsProc()
{
    // Resolves the OpenGL entry points for the current context; glEnable(), glDisable() and
    // glActiveTexture() below go through them and can't be used earlier.
    initializeOpenGLFunctions();
}

KivoRenderSceneVistor* KivoRenderSceneVistor::asRenderSceneVistor()
{
    return this;
}

// Makes no OpenGL call: it only drops the records, including what was last applied and the cloned
// defaults. To put the context back to defaults, ClearAllStateSet() has to run before this, while
// those records still exist.
void KivoRenderSceneVistor::reset()
{
    m_stateSetStack.clear();
    m_modeMap.clear();
    m_attributeMap.clear();
    m_uniformMap.clear();
    for (AttributeMap& map : m_textureAttributeMapList)
        map.clear();
    m_modelViewStack.clear();
    m_projectionMatrix.setToIdentity();
    m_currentInstance = nullptr;
    m_shaderProgram = nullptr;
}

void KivoRenderSceneVistor::pushStateSet(KivoStateSet* stateSet)
{
    // Stacked even when null, so that each pushStateSet() has one matching popStateSet().
    m_stateSetStack.append(stateSet);
    if (!stateSet)
        return;

    const KivoStateSet::ModeList& modes = stateSet->getModeList();
    for (auto it = modes.constBegin(); it != modes.constEnd(); ++it) {
        QVector<unsigned int>& values = m_modeMap[it.key()].values;
        // Same rule as resolvedEntry(), for plain flag values: if the top is on with ValueOverride
        // and the new value is off without ValueProtected, the top is repeated and the mode stays
        // on. With ValueProtected the new value is taken.
        const bool keepTop = !values.isEmpty() && (values.last() & KivoStateSet::ValueOverride)
            && !(it.value() & KivoStateSet::ValueProtected);
        values.append(keepTop ? values.last() : it.value());
    }

    pushAttributes(m_attributeMap, stateSet->getAttributeList());

    const KivoStateSet::TextureAttributeList& units = stateSet->getTextureAttributeList();
    // Grows to the highest unit count met and is never shortened, so units that a later set does
    // not mention still get their defaults applied.
    if (m_textureAttributeMapList.size() < units.size())
        m_textureAttributeMapList.resize(units.size());
    for (int unit = 0; unit < units.size(); ++unit)
        pushAttributes(m_textureAttributeMapList[unit], units[unit]);

    const KivoStateSet::UniformList& uniforms = stateSet->getUniformList();
    for (auto it = uniforms.constBegin(); it != uniforms.constEnd(); ++it) {
        UniformStack& stack = m_uniformMap[it.key()];
        const UniformPair entry(it.value().first.data(), it.value().second);
        stack.entries.append(resolvedEntry(stack.entries, entry, it.value().second));
    }
}

// Finds the stacks to shorten by walking the set's own lists again, not from a record of what was
// pushed. The set's keys must therefore stay the same between push and pop, or entries are left
// behind or taken from another set.
void KivoRenderSceneVistor::popStateSet()
{
    if (m_stateSetStack.isEmpty())
        return;
    const KivoStateSet* stateSet = m_stateSetStack.last();
    if (stateSet) {
        const KivoStateSet::ModeList& modes = stateSet->getModeList();
        for (auto it = modes.constBegin(); it != modes.constEnd(); ++it) {
            auto found = m_modeMap.find(it.key());
            if (found != m_modeMap.end() && !found->values.isEmpty())
                found->values.removeLast();
        }
        popAttributes(m_attributeMap, stateSet->getAttributeList());
        const KivoStateSet::TextureAttributeList& units = stateSet->getTextureAttributeList();
        for (int unit = 0; unit < units.size() && unit < m_textureAttributeMapList.size(); ++unit)
            popAttributes(m_textureAttributeMapList[unit], units[unit]);
        const KivoStateSet::UniformList& uniforms = stateSet->getUniformList();
        for (auto it = uniforms.constBegin(); it != uniforms.constEnd(); ++it) {
            auto found = m_uniformMap.find(it.key());
            if (found != m_uniformMap.end())
                popEntry(found.value());
        }
    }
    m_stateSetStack.removeLast();
}

void KivoRenderSceneVistor::applyState()
{
    applyModeMap();
    applyAttributeMap();
    for (int unit = 0; unit < m_textureAttributeMapList.size(); ++unit)
        applyAttributeMapOnTexUnit(static_cast<unsigned int>(unit), m_textureAttributeMapList[unit]);
    // Uniforms go last because applying an attribute can bind a program, as KivoProgram does, and
    // uniform values are written to the program bound at that moment.
    applyUniformMap();
}

void KivoRenderSceneVistor::ClearAllStateSet()
{
    // Popping one by one, unlike clearing the maps, keeps the emptied stacks with their applied
    // values and defaults, which applyState() needs to see what must be undone.
    while (!m_stateSetStack.isEmpty())
        popStateSet();
    applyState();
}

void KivoRenderSceneVistor::popModelViewMatrix()
{
    if (!m_modelViewStack.isEmpty())
        m_modelViewStack.removeLast();
}

// Returns a copy, which callers change freely to build a child's matrix without touching the
// stack.
QMatrix4x4 KivoRenderSceneVistor::getModelViewMatrix() const
{
    return m_modelViewStack.isEmpty() ? QMatrix4x4() : m_modelViewStack.last();
}

void KivoRenderSceneVistor::applyModeMap()
{
    for (auto it = m_modeMap.begin(); it != m_modeMap.end(); ++it) {
        ModeStack& stack = it.value();
        // Only the ValueOn bit decides; the override and protected bits mattered at push time. A
        // mode whose sets have all been popped falls back to defaultValue and so is switched off
        // here.
        const bool desired = stack.values.isEmpty() ? stack.defaultValue
                                                    : (stack.values.last() & KivoStateSet::ValueOn) != 0;
        applyMode(it.key(), desired, stack);
    }
}

bool KivoRenderSceneVistor::applyMode(unsigned int mode, bool value, ModeStack& stack)
{
    // appliedValue starts as false, so a mode first met as off sends nothing. On, on, off over
    // three drawables gives one glEnable() and one glDisable().
    if (value == stack.appliedValue)
        return false;
    stack.appliedValue = value;
    if (value)
        glEnable(mode);
    else
        glDisable(mode);
    return true;
}

void KivoRenderSceneVistor::applyAttributeMap()
{
    for (auto it = m_attributeMap.begin(); it != m_attributeMap.end(); ++it) {
        AttributeStack& stack = it.value();
        if (!stack.entries.isEmpty()) {
            const KivoStateAttribute* attribute = stack.entries.last().first;
            // The first attribute seen for a key supplies the default through cloneType(). It is
            // kept in the stack and applied once the entries run out. Unlike the texture units,
            // this path applies the top again at each call.
            if (!stack.defaultAttribute)
                stack.defaultAttribute = attribute->cloneType();
            attribute->apply(m_state);
        } else if (stack.defaultAttribute) {
            stack.defaultAttribute->apply(m_state);
        }
    }
}

void KivoRenderSceneVistor::applyAttributeMapOnTexUnit(unsigned int unit, AttributeMap& map)
{
    for (auto it = map.begin(); it != map.end(); ++it) {
        AttributeStack& stack = it.value();
        if (!stack.entries.isEmpty())
            applyAttributeOnTexUnit(unit, stack.entries.last().first, stack);
        else
            applyGlobalDefaultAttributeOnTexUnit(unit, stack);
    }
}

void KivoRenderSceneVistor::applyAttributeOnTexUnit(unsigned int unit, const KivoStateAttribute* attribute,
                                                    AttributeStack& stack)
{
    // Compares addresses, so consecutive drawables sharing one texture object on this unit cause
    // no further bind.
    if (attribute == stack.appliedAttribute)
        return;
    // Must come before apply(), because an attribute such as Texture2D binds to whichever unit is
    // active.
    setActiveTextureUnit(unit);
    if (!stack.defaultAttribute)
        stack.defaultAttribute = attribute->cloneType();
    stack.appliedAttribute = attribute;
    attribute->apply(m_state);
}

// Runs when no pushed set uses this key on the unit any more. For a Texture2D the default is a
// clone without an image, whose apply() binds texture 0 and so detaches the earlier texture. Once
// the default is in place, further calls do nothing.
void KivoRenderSceneVistor::applyGlobalDefaultAttributeOnTexUnit(unsigned int unit, AttributeStack& stack)
{
    if (!stack.defaultAttribute || stack.defaultAttribute.data() == stack.appliedAttribute)
        return;
    setActiveTextureUnit(unit);
    stack.appliedAttribute = stack.defaultAttribute.data();
    stack.defaultAttribute->apply(m_state);
}

void KivoRenderSceneVistor::setActiveTextureUnit(unsigned int unit)
{
    // The cached unit starts at 0, as OpenGL's own does. Code that calls glActiveTexture()
    // directly has to restore the unit, or this check would skip a needed switch. Unit 3 selects
    // GL_TEXTURE0 + 3.
    if (unit == m_activeTextureUnit)
        return;
    glActiveTexture(GL_TEXTURE0 + unit);
    m_activeTextureUnit = unit;
}

void KivoRenderSceneVistor::applyUniformMap()
{
    if (!m_shaderProgram)
        return;
    // Sent again for each drawable, without a check for changes. There is no default for uniforms:
    // a name whose stack is empty is passed over, and the program keeps its last value.
    for (auto it = m_uniformMap.constBegin(); it != m_uniformMap.constEnd(); ++it) {
        if (!it->entries.isEmpty() && it->entries.last().first)
            it->entries.last().first->accept(*m_shaderProgram);
    }
}

void KivoRenderSceneVistor::apply(KivoNode& node)
{
    KivoStateSet* stateSet = node.getStateSet().data();
    if (stateSet)
        pushStateSet(stateSet);
    traverse(node);
    if (stateSet)
        popStateSet();
}

void KivoRenderSceneVistor::apply(KivoGroup& node)
{
    // The cast selects the KivoNode overload; without it the call would come straight back here.
    apply(static_cast<KivoNode&>(node));
}

void KivoRenderSceneVistor::transformTraverse(KivoTransform& node)
{
    KivoStateSet* stateSet = node.getStateSet().data();
    if (stateSet)
        pushStateSet(stateSet);
    // Starts from a copy of the parent's matrix and pushes the result, so nested transforms build
    // on each other while siblings start from the same parent matrix.
    QMatrix4x4 matrix = getModelViewMatrix();
    node.computeLocalToWorldMatrix(matrix);
    pushModelViewMatrix(matrix);
    traverse(node);
    popModelViewMatrix();
    if (stateSet)
        popStateSet();
}

void KivoRenderSceneVistor::apply(KivoTransform& node)
{
    transformTraverse(node);
}

void KivoRenderSceneVistor::apply(KivoModelInstance& node)
{
    // Set before the traversal so that the drawables below are sent this instance's mirror parity.
    m_currentInstance = &node;
    transformTraverse(node);
}

void KivoRenderSceneVistor::apply(KivoSupportInstance& node)
{
    // Leaves before anything is pushed, so the stacks stay balanced.
    if (m_whiteLine)
        return;
    transformTraverse(node);
}

void KivoRenderSceneVistor::drawWithCurrentState(KivoDrawable& drawable, const QMatrix4x4& modelView)
{
    // Runs before the program check, so modes and attributes reach OpenGL even when nothing is
    // drawn.
    applyState();
    if (!m_shaderProgram)
        return;
    // setUniformValue() writes to the bound program and nothing here binds m_shaderProgram, so it
    // must already be current.
    m_shaderProgram->setUniformValue("projection", m_projectionMatrix);
    m_shaderProgram->setUniformValue("modelView", modelView);
    m_shaderProgram->setUniformValue("mirror", static_cast<GLint>(mirrorsWinding(m_currentInstance) ? 1 : 0));
    m_renderInfo.setProgram(m_shaderProgram);
    drawable.draw(m_renderInfo);
}

void KivoRenderSceneVistor::apply(KivoDrawable& node)
{
    KivoStateSet* stateSet = node.getStateSet().data();
    if (stateSet)
        pushStateSet(stateSet);
    drawWithCurrentState(node, getModelViewMatrix());
    if (stateSet)
        popStateSet();
}

void KivoRenderSceneVistor::apply(KivoBillBoard& node)
{
    // The billboard's matrix is worked out on a copy and passed straight to the draw, never
    // pushed. The model-view stack is therefore the same afterwards and needs no pop.
    QMatrix4x4 matrix = getModelViewMatrix();
    node.computeMatrix(matrix);
    KivoStateSet* stateSet = node.getStateSet().data();
    if (stateSet)
        pushStateSet(stateSet);
    drawWithCurrentState(node, matrix);
    if (stateSet)
        popStateSet();
}
