#pragma once
// The passes that complete a mesh after a reader filled its vertex and index arrays, in the
// order a load runs them: weld, drop degenerate triangles, centre, normals, face-id colours,
// half edges, faces. Each pass builds new arrays and stores them in the mesh by shared pointer.
// The two long passes take the caller's functor, which carries the progress handler, the
// sub-step and the cancel flag, and leave it reset for the next mesh whether they finish or
// throw.
#include "KivoGenFaceArrayFunctor.h"
#include "KivoReadControl.h"
#include "KivoTopologyFunctor.h"
#include "KivoUnifyVertFunctor.h"
#include "TriangleFunctor.h"
#include "TriangleIndexFunctor.h"

#include <QSharedPointer>
#include <QVector3D>
#include <QVector4D>
#include <QVector>

#include <atomic>
#include <cstddef>
#include <vector>

class KivoModelData;

// The arrays of a mesh that depend on its triangle count alone, made ahead of the passes that need
// them: the face-id colours, the half edges with only their `next` links (no vertex, no twin yet)
// and the faces. Together they are about half of a loaded mesh's fresh memory, whose pages the
// kernel faults in and zeroes one by one, so a load makes them on the second core while its read
// leaves that core idle.
struct KivoMeshCountArrays
{
    int triangles = 0;
    QSharedPointer<QVector<QVector4D>> colors;
    QSharedPointer<std::vector<HalfEdge>> halfEdges;
    QSharedPointer<std::vector<FacetTri>> faces;
};

class KivoMeshBuilder
{
public:
    // From this many half edges (about 87,000 triangles) buildHalfEdges runs on two threads;
    // smaller meshes, built in a few milliseconds, keep to one.
    static constexpr std::size_t kParallelHalfEdges = 1 << 18;
    // The most triangles a completed mesh can have, whatever memory the computer has: its face-id
    // colours are one QVector4D per corner in one QVector, whose block Qt 5 sizes with an int
    // (2 GiB). About 44.7 million. The readers stop a file at the same bound.
    static constexpr int kMaxTriangles = int(KivoReadControl::kMaxTriangles);

    // Replaces the vertex and index arrays by welded ones. Throws PrimitiveFunctor::ProcessStatus
    // 0 when cancelled; the mesh keeps its arrays then. A large soup is welded on two threads
    // (KivoParallelWeld), with the same result.
    // With soupStorage set the caller states that nothing outside the mesh holds its vertex and
    // index arrays: the vertex numbers are written over the indices as the walk goes (so a
    // cancelled weld leaves the index array unusable), and the old positions array is moved into
    // *soupStorage, whose allocation the normals can take over (completePasses). Fresh pages
    // cost a kernel fault and zeroing each, a large part of a load.
    // `finite` states that every position of the vertex array is finite (the reader looked).
    static void weld(KivoModelData& model, TriangleFunctor<KivoUnifyVertFunctor>& functor,
                     QVector<QVector3D>* soupStorage = nullptr, bool finite = false);
    // Keeps only triangles with three different corners that all name a vertex of the mesh;
    // unused vertices stay.
    static void dropDegenerateTriangles(KivoModelData& model);
    // One unit face normal per corner. The array is built in `storage` when its allocation fits
    // (its contents are overwritten), in a fresh one otherwise.
    static void generateNormals(KivoModelData& model, QVector<QVector3D>&& storage = QVector<QVector3D>());
    // One face-id colour per corner, numbering the triangles from 0.
    static void generatePickColors(KivoModelData& model);
    // The face-id colours of `triangles` triangles, as generatePickColors gives them; they depend
    // on the count alone, so a load makes them beside its read or its weld. Null when `cancel`
    // was seen set.
    static QSharedPointer<QVector<QVector4D>> pickColors(int triangles, const std::atomic<bool>* cancel = nullptr);

    using CountArrays = KivoMeshCountArrays;
    // The arrays of KivoMeshCountArrays for `triangles` triangles; all null when `cancel` was seen set.
    static CountArrays countArrays(int triangles, const std::atomic<bool>* cancel = nullptr);

    // Builds the half edges and the overlap map and returns whether every half edge has a twin.
    // Throws PrimitiveIndexFunctor::ProcessStatus 0 when cancelled (after every thread it started
    // has stopped); the mesh keeps its arrays then. `frame`, when it holds the half edges of
    // exactly the mesh's triangle count as countArrays makes them, is filled in instead of a fresh
    // array.
    static bool buildHalfEdges(KivoModelData& model, TriangleIndexFunctor<KivoTopologyFunctor>& functor,
                               QSharedPointer<std::vector<HalfEdge>> frame = {});
    // One face per triangle, face k starting at half edge 3k; `ahead` is taken when it holds
    // exactly the mesh's triangle count of faces.
    static void generateFaces(KivoModelData& model, QSharedPointer<std::vector<FacetTri>> ahead = {});

    // The passes after centring: normals and face-id colours on a second thread while this one
    // builds the half edges (with `functor`, as buildHalfEdges) and the faces; the same arrays
    // as running them one after the other. Returns whether the mesh is closed; throws what
    // either side threw, after both have stopped.
    // `normalStorage` as for generateNormals; each of the arrays `ahead` made for exactly the
    // mesh's triangle count is taken instead of making it again.
    static bool completePasses(KivoModelData& model, TriangleIndexFunctor<KivoTopologyFunctor>& functor,
                               QVector<QVector3D>&& normalStorage = QVector<QVector3D>(), CountArrays ahead = {});

    // Every pass in load order with fresh functors, without progress or cancellation; returns
    // whether the mesh is closed.
    static bool build(KivoModelData& model);

    // Empty map and outputs, as a functor must be before the next mesh.
    static void reset(TriangleFunctor<KivoUnifyVertFunctor>& functor);
    static void reset(TriangleIndexFunctor<KivoTopologyFunctor>& functor);
};
