#pragma once
#include "KivoNodeVistor.h"
#include "KivoRenderInfo.h"
#include "KivoState.h"
#include "KivoStateSet.h"

#include <QMap>
#include <QMatrix4x4>
#include <QOpenGLFunctions>
#include <QPair>
#include <QVector>

class QOpenGLShaderProgram;
class Uniform;
class IKivoMeshTriangleFilter;

// Draws the scene. Keeps the state sets entered so far and, per mode, attribute key and
// uniform name, a stack of what those sets pushed; an entry pushed while the top of its stack
// carries ValueOverride is replaced by a repeat of that top unless it carries ValueProtected.
// At each drawable the top entries are applied: modes only when their effective value changes,
// texture-unit attributes only when another object applies, plain attributes and uniforms
// every time. The stacks hold raw pointers: whoever pushes a set keeps it alive until it is
// popped. GUI thread only, with the view's context current.
class KivoRenderSceneVistor : public KivoNodeVistor, public QOpenGLFunctions
{
public:
    struct ModeStack
    {
        // What was last sent to OpenGL.
        bool appliedValue = false;
        // What applies while the stack is empty.
        bool defaultValue = false;
        QVector<unsigned int> values;
    };

    typedef QPair<const KivoStateAttribute*, unsigned int> AttributePair;
    struct AttributeStack
    {
        // The attribute last applied on a texture unit.
        const KivoStateAttribute* appliedAttribute = nullptr;
        // cloneType() of the first attribute applied under the key: what applies once the
        // stack is empty again.
        QSharedPointer<KivoStateAttribute> defaultAttribute;
        QVector<AttributePair> entries;
    };

    typedef QPair<Uniform*, unsigned int> UniformPair;
    struct UniformStack
    {
        QVector<UniformPair> entries;
    };

    typedef QMap<unsigned int, ModeStack> ModeMap;
    typedef QMap<KivoStateSet::AttributeKey, AttributeStack> AttributeMap;
    typedef QMap<QString, UniformStack> UniformMap;
    typedef QVector<AttributeMap> TextureAttributeMapList;

    KivoRenderSceneVistor();

    KivoRenderSceneVistor* asRenderSceneVistor() override;
    // Empties every stack and the matrix stack, forgets the program and the current instance;
    // the active texture unit, the white-line switch and the global matrix stay.
    void reset() override;

    // Resolves the OpenGL functions; once the view's context is current, before the first draw.
    void initFunctionsProc();

    // Sets and drawables push their state sets around what lies below them; transforms extend
    // the model-view stack; a model instance becomes the current one (for the mirror parity);
    // support parts are passed over while the white-line flag is set. A drawable is drawn with
    // the merged state only when a program is current.
    using KivoNodeVistor::apply;
    void apply(KivoNode& node) override;
    void apply(KivoGroup& node) override;
    void apply(KivoTransform& node) override;
    void apply(KivoModelInstance& node) override;
    void apply(KivoDrawable& node) override;
    void apply(KivoBillBoard& node) override;
    void apply(KivoSupportInstance& node) override;

    // A null set is entered too (and popped like any other) but pushes nothing.
    void pushStateSet(KivoStateSet* stateSet);
    // Pops what the top set pushed; nothing when no set is entered.
    void popStateSet();
    // Applies the merged state: modes, attributes, texture-unit attributes, uniforms.
    void applyState();
    // Pops every set, then applies the emptied stacks so OpenGL is back at the defaults.
    void ClearAllStateSet();

    void applyModeMap();
    void applyAttributeMap();
    void applyAttributeMapOnTexUnit(unsigned int unit, AttributeMap& attributeMap);
    // Sends the top uniform of every non-empty stack to the current program; nothing without one.
    void applyUniformMap();
    // Sends the mode only when it differs from what was last sent; true when it was sent.
    virtual bool applyMode(unsigned int mode, bool enabled, ModeStack& modeStack);
    void applyAttributeOnTexUnit(unsigned int unit, const KivoStateAttribute* attribute,
                                 AttributeStack& attributeStack);
    void applyGlobalDefaultAttributeOnTexUnit(unsigned int unit, AttributeStack& attributeStack);
    // glActiveTexture only when the unit changes.
    void setActiveTextureUnit(unsigned int unit);

    void pushProjectionMatrix(const QMatrix4x4& matrix) { m_projectionMatrix = matrix; }
    // Back to the identity.
    void popProjectionMatrix() { m_projectionMatrix.setToIdentity(); }
    const QMatrix4x4& getProjectionMatrix() const { return m_projectionMatrix; }
    void pushModelViewMatrix(const QMatrix4x4& matrix) { m_modelViewStack.append(matrix); }
    // Nothing on an empty stack.
    void popModelViewMatrix();
    // The identity when the stack is empty.
    QMatrix4x4 getModelViewMatrix() const;

    // The program bound by the last applied KivoProgram; drawables draw with it.
    void setShaderProgram(QOpenGLShaderProgram* program) { m_shaderProgram = program; }
    QOpenGLShaderProgram* getShaderProgram() const { return m_shaderProgram; }

    void setWhiteLine(bool whiteLine) { m_whiteLine = whiteLine; }
    bool getWhiteLine() const { return m_whiteLine; }
    void setGlobalMatrix(const QMatrix4x4& matrix) { m_globalMatrix = matrix; }
    const QMatrix4x4& getGlobalMatrix() const { return m_globalMatrix; }
    KivoModelInstance* getCurrentInstance() const { return m_currentInstance; }
    // Chooses the triangles meshes draw (see IKivoMeshTriangleFilter); null, the default, draws
    // them all. Kept by reset(): whoever sets it takes it off.
    void setMeshTriangleFilter(IKivoMeshTriangleFilter* filter) { m_meshTriangleFilter = filter; }
    IKivoMeshTriangleFilter* getMeshTriangleFilter() const { return m_meshTriangleFilter; }

    const QVector<KivoStateSet*>& getStateSetStack() const { return m_stateSetStack; }
    const ModeMap& getModeMap() const { return m_modeMap; }
    const AttributeMap& getAttributeMap() const { return m_attributeMap; }
    const UniformMap& getUniformMap() const { return m_uniformMap; }
    const TextureAttributeMapList& getTextureAttributeMapList() const { return m_textureAttributeMapList; }
    int getModelViewStackSize() const { return m_modelViewStack.size(); }

protected:
    // The merged state, the matrices and the mirror parity, then draw().
    void drawWithCurrentState(KivoDrawable& drawable, const QMatrix4x4& modelView);
    void transformTraverse(KivoTransform& node);

    QVector<KivoStateSet*> m_stateSetStack;
    ModeMap m_modeMap;
    AttributeMap m_attributeMap;
    UniformMap m_uniformMap;
    TextureAttributeMapList m_textureAttributeMapList;
    QMatrix4x4 m_globalMatrix;
    QMatrix4x4 m_projectionMatrix;
    KivoModelInstance* m_currentInstance = nullptr;
    IKivoMeshTriangleFilter* m_meshTriangleFilter = nullptr;
    QVector<QMatrix4x4> m_modelViewStack;
    QOpenGLShaderProgram* m_shaderProgram = nullptr;
    KivoState m_state;
    KivoRenderInfo m_renderInfo;
    int m_activeTextureUnit = 0;
    bool m_whiteLine = false;
};
