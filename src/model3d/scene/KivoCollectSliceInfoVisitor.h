#pragma once
// Gathers the slicer's input: every model mesh and support part mesh below the visited node,
// with its vertices mapped to world space and its half edges borrowed.
#include "HalfEdge.h"
#include "KivoNodeVistor.h"

#include <QMatrix4x4>
#include <QSharedPointer>
#include <QVector>
#include <QVector3D>

#include <vector>

// One mesh of the slicing input; a value type.
struct SliceMeshInfo
{
    // World-space vertices in the mesh's own order, so its indices and half edges still apply.
    QSharedPointer<QVector<QVector3D>> vertices;
    // The mesh's own half edges, valid while the mesh lives; may be null.
    const std::vector<HalfEdge>* halfEdges = nullptr;
    // True under a model instance that mirrors an odd number of axes; never for supports.
    bool mirrored = false;
    // The placed model the mesh belongs to, for naming it; null for supports.
    KivoModelInstance* instance = nullptr;
};

struct SliceInputInfo
{
    QVector<SliceMeshInfo> modelMeshes;
    QVector<SliceMeshInfo> supportMeshes;
};

class KivoCollectSliceInfoVisitor : public KivoNodeVistor
{
public:
    KivoCollectSliceInfoVisitor();

    using KivoNodeVistor::apply;
    void apply(KivoModelInstance& instance) override;
    void apply(KivoModelData& model) override;
    // Reached by every support part kind.
    void apply(KivoSupportInstance& instance) override;
    void apply(KivoSupportData& part) override;
    // Empties both lists; the matrix stack and the current instance stay.
    void reset() override;

    // A copy; the vertex arrays are shared.
    SliceInputInfo getSliceInfo() const { return m_info; }

private:
    SliceMeshInfo collect(const QVector<QVector3D>* vertices, const std::vector<HalfEdge>* halfEdges) const;

    SliceInputInfo m_info;
    // Never empty: an identity sits at the bottom.
    QVector<QMatrix4x4> m_modelMatrixStack;
    // The model instance most recently entered; not cleared on leaving it.
    KivoModelInstance* m_currentInstance = nullptr;
};
