#pragma once
// Repairs loaded meshes whose half-edge structure is open, in place, on the work area's worker
// thread. A run first turns inside-out patches round (orientation is flooded over the edges two
// triangles share; each edge-connected part keeps the outward side by signed volume when it is
// closed, else the side most of its triangles have), then splits each mesh into edge-connected
// parts, marks duplicated and flipped triangles, stitches open edges whose ends lie within a few
// hundred-thousandths of each other, deletes the marked triangles, fills the remaining holes
// with a minimum-area triangulation of their rims, and rebuilds the derived arrays as a load
// does. An item is closed by the loader's rule: every half edge twinned, no directed edge
// repeated.
//
// Numbers below are half-edge numbers of the current mesh; v(h) is the vertex h points to, its
// start is v(next(next(h))). Half-edge lookups throw std::out_of_range for a number past the
// array.
#include "KivoLoadedModel.h"
#include "KivoUnionFind.h"

#include <QMultiMap>
#include <QObject>
#include <QVector>
#include <QVector3D>

#include <array>
#include <vector>

class KivoModelData;
class KivoModelInstance;
class KivoProgressHandler;

class KivoModelRepair : public QObject
{
    Q_OBJECT
public:
    struct ModelInfo
    {
        QVector<KivoLoadedModel> items;
        // False for meshes loaded from model files, true for project models (placement kept).
        bool flag = false;
    };

    // Holes with more rim half edges than this are left open: the triangulation is cubic in the
    // rim length and keeps two square tables, and this bound keeps one hole near a second and
    // well under 100 MB.
    static constexpr int kMaxHoleEdges = 1000;

    KivoModelRepair();

    // Steps of a run over currentModel, public so they can be driven one by one.
    void setCurrentModel(KivoModelData* model) { currentModel = model; }
    void SplitMesh2Parts(KivoProgressHandler* handler);
    void RemoveDoubleTri(KivoProgressHandler* handler);
    void FixFlippedTri(KivoProgressHandler* handler);
    void CheckNoPair(KivoProgressHandler* handler);
    // Always true.
    bool CheckNearby(KivoProgressHandler* handler);
    // Stitches h1 and h2 when they run opposite ways between points closer than tolerance.
    bool RepaireNearby(int h1, int h2, float tolerance);
    // Removes the marked triangles from the index, normal and face arrays (half edges stay).
    void deleteMarkedFaces();

    void identifyHoles(KivoProgressHandler* handler);
    // Fills every hole up to kMaxHoleEdges rim half edges; returns the number of holes.
    int trianglulateHoles(KivoProgressHandler* handler);
    void FillHoles(KivoProgressHandler* handler);
    bool isAdjacent(int h1, int h2, float tolerance) const;
    float computeArea(int h1, int h2, int h3) const;
    void addToMesh(int hole, std::vector<std::vector<int>>& split, int first, int last,
                   std::vector<std::array<unsigned int, 3>>& triangles);

    // Centroid refinement of one triangle given by its three half edges in corner order.
    bool refine(unsigned int a, unsigned int b, unsigned int c);
    void removeTriangle(int a, int b, int c);
    static QVector3D circumcenter3d(QVector3D p, QVector3D q, QVector3D r);
    static float computeDistance(QVector3D p, QVector3D q) { return (p - q).length(); }

    // Turns triangles round so that triangles sharing an edge (with no third triangle on it)
    // run it in opposite directions; per edge-connected part, the outward orientation wins when
    // the part is closed and the majority otherwise. Rebuilds the normals and the half-edge and
    // face arrays when anything turned. Returns the number of triangles turned.
    int orientPatches();

    // The loader's closed rule over the mesh's current triangles: every half edge has a twin and
    // no directed edge is repeated.
    static bool isClosed(const KivoModelData& model);

    const QVector<QVector<uint>>& getBorderLists() const { return borderLists; }
    const QVector<QVector<uint>>& getHoles() const { return holes; }
    const QVector<uint>& getFacesToDelete() const { return facesToDelete; }
    const QVector<QVector<uint>>& getParts() const { return parts; }

public slots:
    void setModelInstance(KivoModelRepair::ModelInfo failLoadedItems);
    // Emits repairFinished once, or cancelRepairTask when a step threw.
    void repair();

signals:
    void repairFinished(KivoModelRepair::ModelInfo repairedItems);
    void cancelRepairTask();
    void rebuildTopology(std::vector<KivoModelInstance*> instances);

private:
    void repairCurrentModel(KivoProgressHandler* handler);
    // Drops degenerate triangles, then rebuilds normals, face-id colours, half edges and faces
    // from the index array; returns whether the mesh is closed.
    bool rebuildArrays();
    const std::vector<struct HalfEdge>& halfEdges() const;
    const struct HalfEdge& edge(uint h) const;
    struct HalfEdge& edge(uint h);
    uint startOf(uint h) const;
    QVector3D position(uint vertex) const;
    void markTriangle(uint triangle);
    void stitchPass(QVector<uint>& list, float tolerance);
    void rewireMergedVertices();

    ModelInfo items;
    KivoModelData* currentModel = nullptr;
    QMultiMap<uint, uint> overlapCopy;
    QVector<QVector<uint>> borderLists;
    QVector<QVector<uint>> holes;
    QVector<uint> facesToDelete;
    QVector<QVector<uint>> parts;
    KivoUnionFind unionFind;
    bool savedFlag = false;
    // Vertices handed to unionFind in this item, for rewiring without scanning every vertex.
    std::vector<uint> m_mergedVertices;
    // Triangle number -> marked, alongside facesToDelete for constant-time membership.
    std::vector<bool> m_marked;
};

Q_DECLARE_METATYPE(KivoModelRepair::ModelInfo)
