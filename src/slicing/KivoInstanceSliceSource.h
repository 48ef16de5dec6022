#pragma once
// Adapts the model instance manager and the scene's slice-info visitor to the slicer's scene
// seam, and forwards the manager's slice-name notices to the worker. A template, so that this
// library does not include the scene's headers: it is instantiated where the manager's and the
// visitor's headers are included (the work area), with KivoModelInstanceManager as Manager.
#include "KivoSliceSceneSource.h"

#include <QPointer>
#include <QString>

#include <cfloat>
#include <functional>
#include <utility>

class KivoCollectSliceInfoVisitor;

// Names a type only once the template is instantiated, so that its definition is needed then.
template <class Dependent, class T> struct KivoSliceDeferredType
{
    using type = T;
};

template <class Manager>
class KivoInstanceSliceSource : public KivoSliceSceneSource, public Manager::NameChangedListener
{
public:
    using Visitor = typename KivoSliceDeferredType<Manager, KivoCollectSliceInfoVisitor>::type;

    // Registers itself as the manager's slice-name listener and unregisters when destroyed (not
    // when the manager is gone by then).
    KivoInstanceSliceSource(Manager* manager, std::function<void(const QString&)> onNameChanged)
        : m_manager(manager)
        , m_onNameChanged(std::move(onNameChanged))
    {
        if (m_manager)
            m_manager->registerSliceNameListener(this);
    }
    ~KivoInstanceSliceSource() override
    {
        if (m_manager)
            m_manager->unRegisterSliceNameListener(this);
    }
    KivoInstanceSliceSource(const KivoInstanceSliceSource&) = delete;
    KivoInstanceSliceSource& operator=(const KivoInstanceSliceSource&) = delete;

    bool hasInstance() const override { return m_manager && m_manager->hasInstance(); }

    KivoSliceInput collectSliceInput() const override
    {
        KivoSliceInput input;
        if (!m_manager)
            return input;
        const auto container = m_manager->getInstanceContainerNode();
        if (!container)
            return input;
        Visitor visitor;
        container->accept(visitor);
        const auto info = visitor.getSliceInfo();
        for (const auto& mesh : info.modelMeshes)
            appendMesh(input.models, mesh);
        for (const auto& mesh : info.supportMeshes)
            appendMesh(input.supports, mesh);
        return input;
    }

    void modelsBoundingBox(QVector3D& minCorner, QVector3D& maxCorner) const override
    {
        if (!m_manager) {
            minCorner = QVector3D(FLT_MAX, FLT_MAX, FLT_MAX);
            maxCorner = QVector3D(-FLT_MAX, -FLT_MAX, -FLT_MAX);
            return;
        }
        const auto box = m_manager->getAllInstancesBoundingBox();
        minCorner = box.min;
        maxCorner = box.max;
    }

    void nameChanged(const QString& name) override
    {
        if (m_onNameChanged)
            m_onNameChanged(name);
    }

private:
    template <class MeshInfo> static void appendMesh(QVector<KivoSliceMesh>& meshes, const MeshInfo& info)
    {
        if (!info.vertices || !info.halfEdges)
            return;
        auto edges = QSharedPointer<std::vector<KivoSliceHalfEdge>>::create();
        edges->reserve(info.halfEdges->size());
        for (const auto& e : *info.halfEdges) {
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
        meshes.append(mesh);
    }

    // The manager is a QObject; a manager destroyed before the worker is simply no longer told.
    QPointer<Manager> m_manager;
    std::function<void(const QString&)> m_onNameChanged;
};
