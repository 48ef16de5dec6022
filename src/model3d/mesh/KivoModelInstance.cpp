/*
 * Places a mesh in its parent's space: placement and mirror flags form the matrix, and the mesh is
 * looked up among the child nodes.
 */
#include "KivoModelInstance.h"

#include "KivoModelData.h"
#include "KivoNodeVistor.h"

KivoModelInstance::KivoModelInstance() = default;

KivoModelInstance::KivoModelInstance(const KivoModelInstance& other) = default;

void KivoModelInstance::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}

void KivoModelInstance::computeLocalToWorldMatrix(QMatrix4x4& matrix) const
{
    // QMatrix4x4 multiplies on the right, so a point is scaled, rotated, mirrored and then moved;
    // the mirror axes do not turn with the attitude.
    matrix.translate(m_position);
    if (m_mirrorFlag & (MirrorX | MirrorY | MirrorZ))
        matrix.scale((m_mirrorFlag & MirrorX) ? -1.0f : 1.0f, (m_mirrorFlag & MirrorY) ? -1.0f : 1.0f,
                     (m_mirrorFlag & MirrorZ) ? -1.0f : 1.0f);
    matrix.rotate(m_attitude);
    matrix.scale(m_scale);
}

void KivoModelInstance::setMirrorFlag(int flag)
{
    m_mirrorFlag = flag;
    dirtyBound();
}

bool KivoModelInstance::isOddMirror(int flag)
{
    // Two mirrorings cancel out: flag 3 keeps the winding.
    return flag == 1 || flag == 2 || flag == 4 || flag == 7;
}

KivoModelData* KivoModelInstance::getModelData() const
{
    for (const QSharedPointer<KivoNode>& child : m_children)
        if (auto* model = dynamic_cast<KivoModelData*>(child.data()))
            return model;
    return nullptr;
}
