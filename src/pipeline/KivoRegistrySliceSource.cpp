/*
 * Turns the placed models and their supports into mesh records for the slicer and passes the
 * registry's slice name on to a callback. collectSliceInput sends a visitor through the instance
 * container and copies what it gathered, models and supports into separate lists. The registry is
 * held through a QPointer, which turns null when the registry is destroyed, so each method tests
 * it first and falls back to an empty scene.
 */
#include "KivoRegistrySliceSource.h"

#include "HalfEdge.h"
#include "KivoCollectSliceInfoVisitor.h"
#include "KivoGroup.h"

#include <cfloat>
#include <utility>

namespace {

// The slicer keeps its own copy of the topology: the mesh's half edges carry marks the slicer
// must not share between its planes.
void appendMesh(QVector<KivoSliceMesh>& meshes, const SliceMeshInfo& info, const QString& name = QString())
{
    // A mesh without vertices or topology is left out, so the lists can be shorter than what the
    // visitor found.
    if (!info.vertices || !info.halfEdges)
        return;
    auto edges = QSharedPointer<std::vector<KivoSliceHalfEdge>>::create();
    edges->reserve(info.halfEdges->size());
    // Copied one for one and in the same order, so the twin and next values fit the copy as they
    // fitted the source.
    for (const HalfEdge& e : *info.halfEdges) {
        KivoSliceHalfEdge copy;
        copy.vertex = e.vertex;
        copy.twin = e.twin;
        copy.next = e.next;
        edges->push_back(copy);
    }
    KivoSliceMesh mesh;
    mesh.vertices = info.vertices;
    mesh.halfEdges = edges;
    mesh.mirrored = info.mirrored;
    mesh.name = name;
    meshes.append(mesh);
}

} // namespace

KivoRegistrySliceSource::KivoRegistrySliceSource(KivoModelInstanceManager* registry,
                                                 std::function<void(const QString&)> onNameChanged)
    : m_registry(registry)
    , m_onNameChanged(std::move(onNameChanged))
{
    if (m_registry)
        m_registry->registerSliceNameListener(this);
}

KivoRegistrySliceSource::~KivoRegistrySliceSource()
{
    if (m_registry)
        m_registry->unRegisterSliceNameListener(this);
}

bool KivoRegistrySliceSource::hasInstance() const
{
    return m_registry && m_registry->hasInstance();
}

KivoSliceInput KivoRegistrySliceSource::collectSliceInput() const
{
    KivoSliceInput input;
    if (!m_registry)
        return input;
    const QSharedPointer<KivoGroup> container = m_registry->getInstanceContainerNode();
    if (!container)
        return input;
    KivoCollectSliceInfoVisitor visitor;
    container->accept(visitor);
    const SliceInputInfo info = visitor.getSliceInfo();
    // Only models carry a list name; a model mesh with no instance, like every support mesh, keeps
    // an empty one.
    for (const SliceMeshInfo& mesh : info.modelMeshes)
        appendMesh(input.models, mesh, mesh.instance ? m_registry->getModelListName(mesh.instance) : QString());
    for (const SliceMeshInfo& mesh : info.supportMeshes)
        appendMesh(input.supports, mesh);
    return input;
}

void KivoRegistrySliceSource::modelsBoundingBox(QVector3D& minCorner, QVector3D& maxCorner) const
{
    if (!m_registry) {
        // An inside-out box, with its minimum above its maximum, stands for no extent; widening it
        // by a first point would give exactly that point.
        minCorner = QVector3D(FLT_MAX, FLT_MAX, FLT_MAX);
        maxCorner = QVector3D(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        return;
    }
    const KivoBoundingBoxf box = m_registry->getAllInstancesBoundingBox();
    minCorner = box.min;
    maxCorner = box.max;
}

void KivoRegistrySliceSource::nameChanged(const QString& name)
{
    // Calling an empty std::function throws, so the optional callback is tested.
    if (m_onNameChanged)
        m_onNameChanged(name);
}
