/*
 * Draws meshes in id colours and turns colours read back into model instances. Transforms stack up
 * the model-view matrix, an instance records itself as current, and each mesh below takes the next
 * id and stores the current instance under it. Queries therefore make sense only after the walk
 * and before reset(), which empties the map and restarts the ids.
 */
#include "KivoPickedRenderSceneVistor.h"

#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoRenderInfo.h"
#include "KivoTransform.h"

#include <QOpenGLShaderProgram>
#include <QVector4D>

KivoPickedRenderSceneVistor::KivoPickedRenderSceneVistor()
    : KivoNodeVistor(VisitChildren)
{
}

void KivoPickedRenderSceneVistor::popModelViewMatrix()
{
    if (!m_modelViewStack.isEmpty())
        m_modelViewStack.removeLast();
}

QMatrix4x4 KivoPickedRenderSceneVistor::getModelViewMatrix() const
{
    return m_modelViewStack.isEmpty() ? QMatrix4x4() : m_modelViewStack.last();
}

void KivoPickedRenderSceneVistor::reset()
{
    m_program = nullptr;
    m_modelViewStack.clear();
    m_projectionMatrix.setToIdentity();
    m_currentInstance = nullptr;
    m_idMap.clear();
    m_nextId = 0;
}

void KivoPickedRenderSceneVistor::apply(KivoTransform& node)
{
    QMatrix4x4 matrix = getModelViewMatrix();
    node.computeLocalToWorldMatrix(matrix);
    m_modelViewStack.append(matrix);
    traverse(node);
    m_modelViewStack.removeLast();
}

void KivoPickedRenderSceneVistor::apply(KivoModelInstance& node)
{
    // Set before the walk goes on, because the meshes below take their mirror flag and map entry
    // from it. The KivoTransform overload then pushes the matrix.
    m_currentInstance = &node;
    apply(static_cast<KivoTransform&>(node));
}

void KivoPickedRenderSceneVistor::apply(KivoModelData& node)
{
    if (!m_program)
        return;
    m_program->setUniformValue("modelView", getModelViewMatrix());
    m_program->setUniformValue("projection", m_projectionMatrix);
    // Flag 3 mirrors two axes, whose turns cancel, so the uniform is 0; flag 7 mirrors three and
    // gives 1.
    const int flags = m_currentInstance ? m_currentInstance->getMirrorFlag() : 0;
    // An odd number of mirrored axes turns the triangles' winding.
    const bool odd = flags == 1 || flags == 2 || flags == 4 || flags == 7;
    m_program->setUniformValue("mirror", odd ? 1 : 0);
    const QColor color = idColor(m_nextId);
    // Several meshes under one instance get different ids that lead to the same instance.
    m_idMap.insert(m_nextId, m_currentInstance);
    ++m_nextId;
    m_program->setUniformValue("color",
                               QVector4D(float(color.redF()), float(color.greenF()), float(color.blueF()), 1.0f));
    KivoRenderInfo info;
    info.setProgram(m_program);
    node.draw(info);
}

KivoModelInstance* KivoPickedRenderSceneVistor::queryPickedInstance(const QColor& color) const
{
    return m_idMap.value(colorId(color), nullptr);
}

QVector<KivoModelInstance*> KivoPickedRenderSceneVistor::queryPickedInstances(const QVector<QColor>& colors) const
{
    QVector<KivoModelInstance*> result;
    for (const QColor& color : colors) {
        const auto it = m_idMap.constFind(colorId(color));
        // Colours with an unknown id, such as background, are dropped, so the result can be
        // shorter than the input and its indices need not match.
        if (it != m_idMap.constEnd())
            result.append(it.value());
    }
    return result;
}

QColor KivoPickedRenderSceneVistor::idColor(unsigned int id)
{
    // Id 70000 is 0x11170, giving red 112, green 17 and blue 1; colorId() returns 112 + 17 * 256 +
    // 65536 = 70000. Only 24 bits fit, so 16777216 would repeat the colour of id 0.
    return QColor(int(id & 0xFF), int((id >> 8) & 0xFF), int((id >> 16) & 0xFF), 255);
}

unsigned int KivoPickedRenderSceneVistor::colorId(const QColor& color)
{
    return unsigned(color.red()) + unsigned(color.green()) * 256u + unsigned(color.blue()) * 65536u;
}
