#pragma once
#include "KivoNodeVistor.h"
#include "KivoRenderInfo.h"
#include "KivoState.h"
#include "KivoStateSet.h"

#include <QMap>
#include <QMatrix4x4>
#include <QOpenGLFunctions>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class QOpenGLShaderProgram;

// Draws the scene. Keeps a stack per mode, attribute key and uniform name of the entries the
// entered state sets pushed (resolving ValueOverride/ValueProtected at push time), applies the
// merged state at each drawable, sends the matrix uniforms and calls draw(). Modes reach OpenGL
// only when their effective value changes. The stacks hold raw pointers: whoever pushes a state
// set keeps it alive until it is popped. GUI thread, with the drawing context current.
class KivoRenderSceneVistor : public KivoNodeVistor, public QOpenGLFunctions
{
public:
    struct ModeStack
    {
        bool appliedValue = false;
        bool defaultValue = false;
        QVector<unsigned int> values;
    };

    typedef QPair<const KivoStateAttribute*, unsigned int> AttributePair;
    struct AttributeStack
    {
        const KivoStateAttribute* appliedAttribute = nullptr;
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

    KivoRenderSceneVistor();
    ~KivoRenderSceneVistor() override;

    // Once the drawing context is current, before the first pass.
    void initFunctionsProc();

    KivoRenderSceneVistor* asRenderSceneVistor() override;
    // Empties every stack and map, projection to identity, no current instance or program.
    // The active texture unit, the white-line flag and the global matrix stay.
    void reset() override;

    using KivoNodeVistor::apply;
    void apply(KivoNode& node) override;
    void apply(KivoGroup& node) override;
    void apply(KivoTransform& node) override;
    void apply(KivoModelInstance& node) override;
    void apply(KivoDrawable& node) override;
    void apply(KivoBillBoard& node) override;
    void apply(KivoSupportInstance& node) override;

    // A null set is stacked too, and popped like any other.
    void pushStateSet(KivoStateSet* stateSet);
    void popStateSet();
    // Sends the merged state of the stacks: modes, attributes, texture units, uniforms.
    void applyState();
    // Pops every set, then applies the emptied stacks, which disables every mode and puts
    // every attribute key back to its default.
    void ClearAllStateSet();

    void pushProjectionMatrix(const QMatrix4x4& matrix) { m_projectionMatrix = matrix; }
    void popProjectionMatrix() { m_projectionMatrix.setToIdentity(); }
    const QMatrix4x4& getProjectionMatrix() const { return m_projectionMatrix; }
    void pushModelViewMatrix(const QMatrix4x4& matrix) { m_modelViewStack.append(matrix); }
    // Nothing on an empty stack.
    void popModelViewMatrix();
    // Identity when the stack is empty.
    QMatrix4x4 getModelViewMatrix() const;

    void setShaderProgram(QOpenGLShaderProgram* program) { m_shaderProgram = program; }
    QOpenGLShaderProgram* getShaderProgram() const { return m_shaderProgram; }
    // While set, support parts and everything below them are passed over.
    void setWhiteLine(bool whiteLine) { m_whiteLine = whiteLine; }
    bool getWhiteLine() const { return m_whiteLine; }
    void setGlobalMatrix(const QMatrix4x4& matrix) { m_globalMatrix = matrix; }
    const QMatrix4x4& getGlobalMatrix() const { return m_globalMatrix; }
    KivoModelInstance* getCurrentInstance() const { return m_currentInstance; }

    void applyModeMap();
    void applyAttributeMap();
    void applyAttributeMapOnTexUnit(unsigned int unit, AttributeMap& map);
    void applyUniformMap();
    // Sends the mode when the value differs from what was last sent; true when it was sent.
    virtual bool applyMode(unsigned int mode, bool value, ModeStack& stack);
    void applyAttributeOnTexUnit(unsigned int unit, const KivoStateAttribute* attribute,
                                 AttributeStack& stack);
    void setActiveTextureUnit(unsigned int unit);
    void applyGlobalDefaultAttributeOnTexUnit(unsigned int unit, AttributeStack& stack);

    // Read access for the state the stacks resolve to (tests and multi-pass nodes).
    const ModeMap& getModeMap() const { return m_modeMap; }
    const AttributeMap& getAttributeMap() const { return m_attributeMap; }
    const UniformMap& getUniformMap() const { return m_uniformMap; }
    const QVector<AttributeMap>& getTextureAttributeMapList() const { return m_textureAttributeMapList; }
    const QVector<KivoStateSet*>& getStateSetStack() const { return m_stateSetStack; }
    int getModelViewStackSize() const { return m_modelViewStack.size(); }

private:
    // Shared by drawables and billboards: the merged state, the matrices, the mirror parity
    // and draw(), all only with a current program.
    void drawWithCurrentState(KivoDrawable& drawable, const QMatrix4x4& modelView);
    void transformTraverse(KivoTransform& node);

    QVector<KivoStateSet*> m_stateSetStack;
    ModeMap m_modeMap;
    AttributeMap m_attributeMap;
    UniformMap m_uniformMap;
    QVector<AttributeMap> m_textureAttributeMapList;
    QMatrix4x4 m_globalMatrix;
    QMatrix4x4 m_projectionMatrix;
    KivoModelInstance* m_currentInstance = nullptr;
    QVector<QMatrix4x4> m_modelViewStack;
    QOpenGLShaderProgram* m_shaderProgram = nullptr;
    KivoState m_state;
    KivoRenderInfo m_renderInfo;
    unsigned int m_activeTextureUnit = 0;
    bool m_whiteLine = false;
};
