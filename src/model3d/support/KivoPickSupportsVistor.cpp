/*
 * Numbers each mesh it draws, paints it in the colour made from that number, and keeps a table
 * from number back to support node so that a read-back colour can be resolved. Transforms and
 * supports push their accumulated matrix before visiting their children and pop it afterwards, so
 * a mesh finds its own matrix on top of the stack. Because reset() drops the program, it has to be
 * set again after a reset and before the traversal; queries must come before the next reset.
 */
#include "KivoPickSupportsVistor.h"

#include "KivoRenderInfo.h"
#include "KivoSupportData.h"
#include "KivoSupportInstance.h"
#include "KivoSupportTreeData.h"
#include "KivoTransform.h"

#include <QOpenGLShaderProgram>
#include <QVector4D>

KivoPickSupportsVistor::KivoPickSupportsVistor()
    : KivoNodeVistor(VisitChildren)
{
}

KivoPickSupportsVistor::~KivoPickSupportsVistor() = default;

void KivoPickSupportsVistor::popModelViewMatrix()
{
    if (!m_modelViewStack.isEmpty())
        m_modelViewStack.removeLast();
}

QMatrix4x4 KivoPickSupportsVistor::getModelViewMatrix() const
{
    return m_modelViewStack.isEmpty() ? QMatrix4x4() : m_modelViewStack.last();
}

void KivoPickSupportsVistor::reset()
{
    m_program = nullptr;
    m_modelViewStack.clear();
    m_idTable.clear();
    m_nextId = 0;
}

void KivoPickSupportsVistor::apply(KivoTransform& node)
{
    QMatrix4x4 matrix = getModelViewMatrix();
    node.computeLocalToWorldMatrix(matrix);
    pushModelViewMatrix(matrix);
    traverse(node);
    popModelViewMatrix();
}

void KivoPickSupportsVistor::apply(KivoSupportInstance& node)
{
    const QSharedPointer<KivoSupportTreeData> record = node.treeRelation();
    // A support without a tree record counts as type NONE: it is drawn while supports are opaque
    // and skipped while they are see-through.
    const KivoSupportTreeData::SupportDataType type = record ? record->type : KivoSupportTreeData::SUPPORT_DATA_NONE;
    if (type == KivoSupportTreeData::SUPPORT_DATA_BASE)
        return;
    const bool touchBall = type == KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT
        || type == KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT;
    if (!m_ignoreAlpha && m_transparency < 0.999f && !touchBall)
        return;
    // Remembered here because the meshes below carry no link to their support; a support with
    // several meshes takes several numbers, which all lead back to this node.
    m_currentSupport = &node;
    QMatrix4x4 matrix = getModelViewMatrix();
    node.computeLocalToWorldMatrix(matrix);
    pushModelViewMatrix(matrix);
    traverse(node);
    popModelViewMatrix();
}

void KivoPickSupportsVistor::apply(KivoSupportData& node)
{
    if (!m_program)
        return;
    // These calls write to the currently bound program, so the program must be bound before the
    // traversal starts.
    m_program->setUniformValue("modelView", getModelViewMatrix());
    m_program->setUniformValue("projection", m_projection);
    const QColor color = colorOf(m_nextId);
    m_idTable.insert(m_nextId, m_currentSupport);
    ++m_nextId;
    m_program->setUniformValue("color",
                               QVector4D(color.red() / 255.0f, color.green() / 255.0f, color.blue() / 255.0f, 1.0f));
    KivoRenderInfo info;
    info.setProgram(m_program);
    node.draw(info);
}

KivoSupportInstance* KivoPickSupportsVistor::queryPickedSupport(const QColor& color) const
{
    return m_idTable.value(numberOf(color), nullptr);
}

QVector<KivoSupportInstance*> KivoPickSupportsVistor::queryPickedSupports(const QVector<QColor>& colors) const
{
    QVector<KivoSupportInstance*> nodes;
    for (const QColor& color : colors) {
        auto found = m_idTable.constFind(numberOf(color));
        if (found != m_idTable.constEnd())
            nodes.append(found.value());
    }
    return nodes;
}

QColor KivoPickSupportsVistor::colorOf(int number)
{
    // The number is split into three bytes, lowest in red. 70000 becomes red 112, green 17, blue
    // 1, and numberOf() gives back 112 + 256 * 17 + 65536 = 70000.
    return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF, 255);
}

int KivoPickSupportsVistor::numberOf(const QColor& color)
{
    return color.red() + 256 * color.green() + 65536 * color.blue();
}
