/*
 * Walks the scene graph and turns the state sets and matrices met on the way into OpenGL calls. An
 * apply() overload pushes the node's state set, goes down or draws, and pops again, so siblings
 * start from the same stacks. Pushing and popping are bookkeeping; OpenGL is told when
 * drawWithCurrentState() calls applyState(), which also settles the current program before
 * uniforms and matrices are sent. Emptied stacks stay in their maps, and that is how a later
 * applyState() can put a default back.
 */
#include "KivoRenderSceneVistor.h"

#include "KivoBillBoard.h"
#include "KivoDrawable.h"
#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoSupportInstance.h"
#include "KivoTransform.h"
#include "Uniform.h"

#include <QOpenGLShaderProgram>

namespace {

// An odd number of mirrored axes turns the triangles' winding round.
bool mirrorsWinding(const KivoModelInstance* instance)
{
    if (!instance)
        return false;
    // The flags hold one bit per axis, so 1, 2 and 4 mirror one axis and 7 mirrors three. With 3,
    // 5 or 6 two mirrors cancel out and the winding stays as it was.
    const int flags = instance->getMirrorFlag();
    return flags == 1 || flags == 2 || flags == 4 || flags == 7;
}

bool overridden(unsigned int top, unsigned int value)
{
    // The override bit is read from the entry already on the stack, the protected bit from the new
    // one.
    return (top & KivoStateSet::ValueOverride) && !(value & KivoStateSet::ValueProtected);
}

// The push rule shared by every kind of stack: an override on top repeats itself over a new
// entry that is not protected.
template <class Entry>
void pushEntry(QVector<Entry>& entries, const Entry& entry)
{
    // Something is appended in both cases, so that one pop always undoes one push. The explicit
    // copy keeps the argument independent of the storage that append() may reallocate.
    if (!entries.isEmpty() && overridden(entries.last().second, entry.second))
        entries.append(Entry(entries.last()));
    else
        entries.append(entry);
}

void pushValue(QVector<unsigned int>& values, unsigned int value)
{
    // Same rule for modes, whose value carries the on bit and the override and protected bits
    // together. A child's "off" under an overriding "on" is thus stacked as another "on".
    if (!values.isEmpty() && overridden(values.last(), value))
        values.append(unsigned(values.last()));
    else
        values.append(value);
}

template <class Entries>
void popEntry(Entries& entries)
{
    if (!entries.isEmpty())
        entries.removeLast();
}

void pushAttributes(const KivoStateSet::AttributeList& attributes,
                    KivoRenderSceneVistor::AttributeMap& stacks)
{
    // The stack gets a raw pointer and the flags; the shared pointer stays with the state set.
    // Indexing creates the stack when the key is met for the first time.
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        pushEntry(stacks[it.key()].entries,
                  KivoRenderSceneVistor::AttributePair(it.value().first.data(), it.value().second));
    }
}

void popAttributes(const KivoStateSet::AttributeList& attributes, KivoRenderSceneVistor::AttributeMap& stacks)
{
    // The set's own list says which stacks to pop, so a set must keep the same keys between its
    // push and its pop. A stack that becomes empty is left in the map with its default.
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
        auto stack = stacks.find(it.key());
        if (stack != stacks.end())
            popEntry(stack->entries);
    }
}

} // namespace

KivoRenderSceneVistor::KivoRenderSceneVistor()
    : KivoNodeVistor(VisitChildren), m_state(this)
{
    m_renderInfo.setRenderVistor(this);
}

KivoRenderSceneVistor* KivoRenderSceneVistor::asRenderSceneVistor()
{
    return this;
}

void KivoRenderSceneVistor::reset()
{
    // No OpenGL call is made here, unlike in ClearAllStateSet(). Dropping the stacks also drops
    // the record of what was last sent and the cloned defaults, so modes count as off again.
    m_stateSetStack.clear();
    m_modeMap.clear();
    m_attributeMap.clear();
    m_uniformMap.clear();
    // The list keeps its length; only the map of each unit is emptied.
    for (AttributeMap& unitMap : m_textureAttributeMapList)
        unitMap.clear();
    m_modelViewStack.clear();
    m_projectionMatrix.setToIdentity();
    m_currentInstance = nullptr;
    m_shaderProgram = nullptr;
}

void KivoRenderSceneVistor::initFunctionsProc()
{
    initializeOpenGLFunctions();
}

void KivoRenderSceneVistor::pushStateSet(KivoStateSet* stateSet)
{
    m_stateSetStack.append(stateSet);
    if (!stateSet)
        return;

    const KivoStateSet::ModeList& modes = stateSet->getModeList();
    for (auto it = modes.cbegin(); it != modes.cend(); ++it)
        pushValue(m_modeMap[it.key()].values, it.value());

    pushAttributes(stateSet->getAttributeList(), m_attributeMap);

    const KivoStateSet::TextureAttributeList& units = stateSet->getTextureAttributeList();
    // The index in the list is the texture unit. The list grows but never shrinks here, so units
    // used by an outer set keep their stacks when an inner set names fewer.
    if (m_textureAttributeMapList.size() < units.size())
        m_textureAttributeMapList.resize(units.size());
    for (int unit = 0; unit < units.size(); ++unit)
        pushAttributes(units.at(unit), m_textureAttributeMapList[unit]);

    const KivoStateSet::UniformList& uniforms = stateSet->getUniformList();
    for (auto it = uniforms.cbegin(); it != uniforms.cend(); ++it)
        pushEntry(m_uniformMap[it.key()].entries, UniformPair(it.value().first.data(), it.value().second));
}

void KivoRenderSceneVistor::popStateSet()
{
    if (m_stateSetStack.isEmpty())
        return;
    // A null entry skips the unwinding but is still removed from the stack below.
    if (const KivoStateSet* stateSet = m_stateSetStack.last()) {
        const KivoStateSet::ModeList& modes = stateSet->getModeList();
        for (auto it = modes.cbegin(); it != modes.cend(); ++it) {
            auto stack = m_modeMap.find(it.key());
            if (stack != m_modeMap.end())
                popEntry(stack->values);
        }

        popAttributes(stateSet->getAttributeList(), m_attributeMap);

        const KivoStateSet::TextureAttributeList& units = stateSet->getTextureAttributeList();
        for (int unit = 0; unit < units.size() && unit < m_textureAttributeMapList.size(); ++unit)
            popAttributes(units.at(unit), m_textureAttributeMapList[unit]);

        const KivoStateSet::UniformList& uniforms = stateSet->getUniformList();
        for (auto it = uniforms.cbegin(); it != uniforms.cend(); ++it) {
            auto stack = m_uniformMap.find(it.key());
            if (stack != m_uniformMap.end())
                popEntry(stack->entries);
        }
    }
    m_stateSetStack.removeLast();
}

void KivoRenderSceneVistor::applyState()
{
    // The order matters: applying the attributes can change the current program, and
    // applyUniformMap() sends to whichever program is current by then.
    applyModeMap();
    applyAttributeMap();
    for (int unit = 0; unit < m_textureAttributeMapList.size(); ++unit)
        applyAttributeMapOnTexUnit(static_cast<unsigned int>(unit), m_textureAttributeMapList[unit]);
    applyUniformMap();
}

void KivoRenderSceneVistor::ClearAllStateSet()
{
    // Once the sets are popped the stacks are empty but still in the maps, so this applyState()
    // visits them and sends their defaults.
    while (!m_stateSetStack.isEmpty())
        popStateSet();
    applyState();
}

void KivoRenderSceneVistor::applyModeMap()
{
    for (auto it = m_modeMap.begin(); it != m_modeMap.end(); ++it) {
        ModeStack& stack = it.value();
        // Only the on bit of the top value decides. A top value with ValueOverride but without
        // ValueOn switches the mode off.
        const bool enabled = stack.values.isEmpty() ? stack.defaultValue
                                                    : (stack.values.last() & KivoStateSet::ValueOn) != 0;
        applyMode(it.key(), enabled, stack);
    }
}

bool KivoRenderSceneVistor::applyMode(unsigned int mode, bool enabled, ModeStack& modeStack)
{
    // A new stack has appliedValue false, so a mode first met as off causes no call; this counts
    // on the mode being off in the context. Three drawables in a row with the same mode on cause
    // one glEnable().
    if (modeStack.appliedValue == enabled)
        return false;
    modeStack.appliedValue = enabled;
    if (enabled)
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
            // The default is cloned before the first apply, so it is there when the stack runs
            // empty.
            if (!stack.defaultAttribute)
                stack.defaultAttribute = attribute->cloneType();
            // There is no check against the last applied object here, so changes made inside an
            // attribute reach OpenGL at the next drawable.
            attribute->apply(m_state);
        } else if (stack.defaultAttribute) {
            stack.defaultAttribute->apply(m_state);
        }
    }
}

void KivoRenderSceneVistor::applyAttributeMapOnTexUnit(unsigned int unit, AttributeMap& attributeMap)
{
    for (auto it = attributeMap.begin(); it != attributeMap.end(); ++it) {
        AttributeStack& stack = it.value();
        if (!stack.entries.isEmpty())
            applyAttributeOnTexUnit(unit, stack.entries.last().first, stack);
        else
            applyGlobalDefaultAttributeOnTexUnit(unit, stack);
    }
}

void KivoRenderSceneVistor::applyAttributeOnTexUnit(unsigned int unit, const KivoStateAttribute* attribute,
                                                    AttributeStack& attributeStack)
{
    // Objects are compared by address, not by content.
    if (attribute == attributeStack.appliedAttribute)
        return;
    // Texture bindings belong to the active unit, so it has to be selected before the attribute
    // applies itself.
    setActiveTextureUnit(unit);
    if (!attributeStack.defaultAttribute)
        attributeStack.defaultAttribute = attribute->cloneType();
    attributeStack.appliedAttribute = attribute;
    attribute->apply(m_state);
}

void KivoRenderSceneVistor::applyGlobalDefaultAttributeOnTexUnit(unsigned int unit, AttributeStack& attributeStack)
{
    const KivoStateAttribute* defaultAttribute = attributeStack.defaultAttribute.data();
    // Without a default nothing was applied under this key, so there is nothing to undo. The
    // second test keeps an already restored default from being sent again.
    if (!defaultAttribute || defaultAttribute == attributeStack.appliedAttribute)
        return;
    setActiveTextureUnit(unit);
    attributeStack.appliedAttribute = defaultAttribute;
    defaultAttribute->apply(m_state);
}

void KivoRenderSceneVistor::applyUniformMap()
{
    if (!m_shaderProgram)
        return;
    for (auto it = m_uniformMap.cbegin(); it != m_uniformMap.cend(); ++it) {
        if (!it.value().entries.isEmpty())
            it.value().entries.last().first->accept(*m_shaderProgram);
    }
}

void KivoRenderSceneVistor::setActiveTextureUnit(unsigned int unit)
{
    // The cached number starts at 0, OpenGL's own initial unit. It stays right as long as unit
    // changes go through this method.
    if (static_cast<int>(unit) == m_activeTextureUnit)
        return;
    glActiveTexture(GL_TEXTURE0 + unit);
    m_activeTextureUnit = static_cast<int>(unit);
}

void KivoRenderSceneVistor::popModelViewMatrix()
{
    if (!m_modelViewStack.isEmpty())
        m_modelViewStack.removeLast();
}

QMatrix4x4 KivoRenderSceneVistor::getModelViewMatrix() const
{
    return m_modelViewStack.isEmpty() ? QMatrix4x4() : m_modelViewStack.last();
}

void KivoRenderSceneVistor::apply(KivoNode& node)
{
    // The pointer is kept in a local so that the pop below matches the push above, whatever
    // happens to the node's set during the walk.
    KivoStateSet* stateSet = node.getStateSet().data();
    if (stateSet)
        pushStateSet(stateSet);
    traverse(node);
    if (stateSet)
        popStateSet();
}

void KivoRenderSceneVistor::apply(KivoGroup& node)
{
    apply(static_cast<KivoNode&>(node));
}

void KivoRenderSceneVistor::transformTraverse(KivoTransform& node)
{
    KivoStateSet* stateSet = node.getStateSet().data();
    if (stateSet)
        pushStateSet(stateSet);
    // The matrix is a copy of the parent's, extended by the node and pushed for the subtree.
    // Popping it afterwards gives the next sibling the parent's matrix again.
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
    // Set before the walk, so that drawWithCurrentState() finds the mirror flags of the instance
    // that a mesh below belongs to.
    m_currentInstance = &node;
    transformTraverse(node);
}

void KivoRenderSceneVistor::apply(KivoSupportInstance& node)
{
    // Returning here leaves out the support's whole subtree, along with its state set and matrix.
    if (m_whiteLine)
        return;
    transformTraverse(node);
}

void KivoRenderSceneVistor::drawWithCurrentState(KivoDrawable& drawable, const QMatrix4x4& modelView)
{
    // This must come first, since it can set m_shaderProgram, tested next. The matrices and the
    // mirror flag go out after the merged uniforms, so they win over a stacked uniform of the same
    // name.
    applyState();
    if (!m_shaderProgram)
        return;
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
    // The drawable's own set is on top by now, so its entries win unless an outer override
    // replaced them. Nothing is traversed below a drawable.
    drawWithCurrentState(node, getModelViewMatrix());
    if (stateSet)
        popStateSet();
}

void KivoRenderSceneVistor::apply(KivoBillBoard& node)
{
    // The billboard's matrix is worked out on a copy and passed straight to the draw, so the
    // model-view stack is left alone.
    QMatrix4x4 matrix = getModelViewMatrix();
    node.computeMatrix(matrix);
    KivoStateSet* stateSet = node.getStateSet().data();
    if (stateSet)
        pushStateSet(stateSet);
    drawWithCurrentState(node, matrix);
    if (stateSet)
        popStateSet();
}
