/*
 * Turns a triangle soup into an indexed mesh with normals, pick colours, half-edges and faces.
 * Each pass sends a functor through the model's accept(), collects into a new array and sets that
 * on the model afterwards, so the old arrays stay readable during the traversal. Welding and
 * dropping degenerate triangles come first because they replace the vertex and index arrays; the
 * later passes read these and run on two threads. The result of build() tells whether the
 * half-edge pass found the surface closed.
 */
#include "KivoMeshBuilder.h"

#include "KivoGenNormalFunctor.h"
#include "KivoGeneratePickColorFunctor.h"
#include "KivoModelData.h"
#include "KivoTriangleCheckFunctor.h"

#include <exception>
#include <thread>

namespace {
// A model that has no index array counts as 0 indices.
int indexCount(const KivoModelData& model)
{
    return model.getIndexArray() ? model.getIndexArray()->size() : 0;
}

unsigned int vertexCount(const KivoModelData& model)
{
    return model.getVertexArray() ? unsigned(model.getVertexArray()->size()) : 0u;
}
} // namespace

// If the traversal throws, the model keeps its old arrays, and the functor is reset so that it
// holds no pointer to the local ones about to be freed.
void KivoMeshBuilder::weld(KivoModelData& model, TriangleFunctor<KivoUnifyVertFunctor>& functor)
{
    auto vertices = QSharedPointer<QVector<QVector3D>>::create();
    auto indices = QSharedPointer<QVector<unsigned int>>::create();
    indices->reserve(indexCount(model));
    // A closed soup has about one vertex per six corners; growing past the guess only costs a
    // reallocation.
    const int expectedVertices = indexCount(model) / 4 + 16;
    // For example, 1200 indices reserve 316 entries where about 200 vertices are expected.
    vertices->reserve(expectedVertices);
    functor.vertexMap.reserve(static_cast<std::size_t>(expectedVertices));
    functor.outVertices = vertices.data();
    functor.outIndices = indices.data();
    try {
        model.accept(static_cast<PrimitiveFunctor&>(functor));
    } catch (...) {
        reset(functor);
        throw;
    }
    reset(functor);
    // The array stays with the model, so the capacity reserved beyond the welded vertices is given
    // back.
    vertices->squeeze();
    model.setVertexArray(vertices);
    model.setIndiceArray(indices);
}

// Needs welded indices: a repeated corner is recognised by its index, so (5, 9, 5) is dropped,
// while two unwelded copies of one point would pass as different corners.
void KivoMeshBuilder::dropDegenerateTriangles(KivoModelData& model)
{
    auto indices = QSharedPointer<QVector<unsigned int>>::create();
    indices->reserve(indexCount(model));
    TriangleIndexFunctor<KivoTriangleCheckFunctor> check;
    check.outIndices = indices.data();
    check.vertexCount = vertexCount(model);
    model.accept(static_cast<PrimitiveIndexFunctor&>(check));
    model.setIndiceArray(indices);
}

void KivoMeshBuilder::generateNormals(KivoModelData& model)
{
    auto normals = QSharedPointer<QVector<QVector3D>>::create();
    normals->reserve(indexCount(model));
    TriangleFunctor<KivoGenNormalFunctor> functor;
    functor.outNormals = normals.data();
    model.accept(static_cast<PrimitiveFunctor&>(functor));
    model.setNormalArray(normals);
}

void KivoMeshBuilder::generatePickColors(KivoModelData& model)
{
    auto colors = QSharedPointer<QVector<QVector4D>>::create();
    colors->reserve(indexCount(model));
    TriangleIndexFunctor<KivoGeneratePickColorFunctor> functor;
    functor.outColors = colors.data();
    model.accept(static_cast<PrimitiveIndexFunctor&>(functor));
    model.setColorArray(colors);
}

// Returns true only if the functor's own flag is still set and every half-edge has found its twin;
// one open border edge is enough for false.
bool KivoMeshBuilder::buildHalfEdges(KivoModelData& model, TriangleIndexFunctor<KivoTopologyFunctor>& functor)
{
    auto halfEdges = QSharedPointer<std::vector<HalfEdge>>::create();
    auto overlap = QSharedPointer<QMultiMap<unsigned int, unsigned int>>::create();
    const int count = indexCount(model);
    halfEdges->reserve(count);
    functor.edgeMap.reserve(count, model.getVertexArray() ? model.getVertexArray()->size() : 0);
    functor.halfEdges = halfEdges.get();
    functor.overlapMap = overlap.data();
    functor.vertexCount = vertexCount(model);
    try {
        model.accept(static_cast<PrimitiveIndexFunctor&>(functor));
    } catch (...) {
        reset(functor);
        throw;
    }
    // Read before reset(), which sets the flag back to true.
    bool closed = functor.closed;
    for (const HalfEdge& edge : *halfEdges)
        if (edge.twin == HalfEdge::kNone) {
            closed = false;
            break;
        }
    reset(functor);
    model.setHalfEdgeArray(halfEdges);
    model.setOverlapTriangle(overlap);
    return closed;
}

void KivoMeshBuilder::generateFaces(KivoModelData& model)
{
    TriangleIndexFunctor<KivoGenFaceArrayFunctor> functor;
    functor.faces = QSharedPointer<std::vector<FacetTri>>::create();
    functor.faces->reserve(indexCount(model) / 3);
    model.accept(static_cast<PrimitiveIndexFunctor&>(functor));
    model.setFaceArray(functor.faces);
}

bool KivoMeshBuilder::completePasses(KivoModelData& model, TriangleIndexFunctor<KivoTopologyFunctor>& functor)
{
    // The two sides read the shared vertex and index arrays and each set arrays of their own.
    std::exception_ptr sideFailure;
    std::thread side([&model, &sideFailure] {
        try {
            generateNormals(model);
            generatePickColors(model);
        } catch (...) {
            // An exception leaving the thread function would end the program, so it is kept here
            // and rethrown by the calling thread after the join.
            sideFailure = std::current_exception();
        }
    });
    bool closed = false;
    try {
        closed = buildHalfEdges(model, functor);
        generateFaces(model);
    } catch (...) {
        // Destroying a joinable std::thread ends the program, and the side still uses the model,
        // so it is joined before the exception leaves. A failure of the side is then dropped in
        // favour of this one.
        side.join();
        throw;
    }
    side.join();
    if (sideFailure)
        std::rethrow_exception(sideFailure);
    return closed;
}

bool KivoMeshBuilder::build(KivoModelData& model)
{
    TriangleFunctor<KivoUnifyVertFunctor> welder;
    weld(model, welder);
    dropDegenerateTriangles(model);
    model.correctVertexArray();
    TriangleIndexFunctor<KivoTopologyFunctor> topology;
    return completePasses(model, topology);
}

void KivoMeshBuilder::reset(TriangleFunctor<KivoUnifyVertFunctor>& functor)
{
    functor.vertexMap.clear();
    functor.outVertices = nullptr;
    functor.outIndices = nullptr;
}

void KivoMeshBuilder::reset(TriangleIndexFunctor<KivoTopologyFunctor>& functor)
{
    functor.overlapMap = nullptr;
    functor.halfEdges = nullptr;
    functor.halfEdgeCount = 0;
    functor.closed = true;
    functor.vertexCount = 0xFFFFFFFFu;
    functor.edgeMap.clear();
}
