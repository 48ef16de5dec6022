#include "KivoMeshBuilder.h"

#include "KivoGenNormalFunctor.h"
#include "KivoGeneratePickColorFunctor.h"
#include "KivoLargeArray.h"
#include "KivoModelData.h"
#include "KivoParallelWeld.h"
#include "KivoPrimitiveWalk.h"
#include "KivoProgressHandler.h"
#include "KivoTriangleCheckFunctor.h"
#include "KivoTwoThreads.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

namespace {
int indexCount(const KivoModelData& model)
{
    return model.getIndexArray() ? model.getIndexArray()->size() : 0;
}

unsigned int vertexCount(const KivoModelData& model)
{
    return model.getVertexArray() ? unsigned(model.getVertexArray()->size()) : 0u;
}

// The triangles the functor walks (KivoModelData::accept feeds nothing without vertices or
// indices), three indices each; a trailing incomplete triangle is ignored as the walk does.
int walkedTriangles(const KivoModelData& model)
{
    return vertexCount(model) == 0 ? 0 : indexCount(model) / 3;
}

// Every walked triangle has three different corners that name vertices of the mesh. Then no
// triangle is skipped, triangle t owns entries 3t..3t+2 of every per-corner array, and the passes
// may write those directly instead of walking the per-triangle functors (which they match on
// such meshes).
bool allTrianglesValid(const KivoModelData& model)
{
    const int triangles = walkedTriangles(model);
    if (triangles == 0)
        return true;
    const unsigned int* index = model.getIndexArray()->constData();
    const unsigned int limit = vertexCount(model);
    for (int t = 0; t < triangles; ++t, index += 3) {
        const unsigned int a = index[0], b = index[1], c = index[2];
        if (a == b || b == c || a == c || a >= limit || b >= limit || c >= limit)
            return false;
    }
    return true;
}

// The `next` links of half edges first .. last-1 (half edge 3t+d is followed by 3t+(d+1)%3).
// Written over a resized array: the byte-wide flag of a half edge may alias anything, so pushing
// them back one by one reloads the vector's end after every store, at twice the time.
std::uint32_t nextLink(std::size_t h)
{
    return static_cast<std::uint32_t>(h % 3 == 2 ? h - 2 : h + 1);
}

void writeNextLinks(HalfEdge* edges, std::size_t first, std::size_t last)
{
    for (std::size_t h = first; h < last; ++h)
        edges[h].next = nextLink(h);
}

// One face per triangle, face t starting at half edge 3t.
QSharedPointer<std::vector<FacetTri>> facesOf(int triangles)
{
    auto faces = QSharedPointer<std::vector<FacetTri>>::create();
    KivoLargeArray::reserve(*faces, std::size_t(triangles));
    faces->resize(std::size_t(triangles));
    for (int t = 0; t < triangles; ++t)
        (*faces)[std::size_t(t)].firstHalfEdge = static_cast<std::uint32_t>(3 * t);
    return faces;
}

void reportStep(const TriangleIndexFunctor<KivoTopologyFunctor>& functor, float fraction)
{
    if (!functor.progressHandler)
        return;
    const float steps = static_cast<float>(functor.stepCount);
    functor.progressHandler->updateStep(static_cast<float>(functor.currentStep - 1) / steps + fraction / steps);
}

void throwIfCancelled(const TriangleIndexFunctor<KivoTopologyFunctor>& functor)
{
    if (functor.cancelFlag.load(std::memory_order_relaxed))
        throw static_cast<PrimitiveIndexFunctor::ProcessStatus>(0);
}

// The half edges of a mesh whose triangles are all valid, as KivoTopologyFunctor builds them:
// half edge h = 3t+d runs from corner d-1 to corner d of triangle t. A directed edge's first
// carrier (the lowest half edge with it) is twinned with the first carrier of the reverse edge;
// every later carrier gets no twin and goes into the overlap map under the first one. Instead of
// an edge map grown edge by edge, the half edges are grouped by start vertex once (a counting
// sort, 4 bytes per half edge), and each half edge finds its first carrier and its twin among the
// few half edges leaving its two ends. Returns false when a directed edge repeats; `twinless` is
// set when some half edge gets no twin (a repeat, or an edge without its reverse).
// On a large mesh this was the longest pass of a load and ran alone while the other core had
// only the normals to make, so it runs on two threads: the half edges are written beside the
// counting sort (both only read the indices), then each thread searches the twins of one half;
// a thread's repeats are in ascending order, so the overlap map gets them as one thread would.
// A vertex that many half edges leave (a fan's apex: half the mesh's triangles meet there) has
// its half edges sorted by their end, then by their number, and is searched by halving: walked,
// each of its half edges would read all the others, a load quadratic in the fan's size. The
// lowest half edge with an end is the first found either way.
// A vertex left by more half edges than this has them sorted for halving.
constexpr std::uint32_t kWalkedLeaving = 16;

bool buildHalfEdgesDirect(const KivoModelData& model, TriangleIndexFunctor<KivoTopologyFunctor>& functor,
                          std::vector<HalfEdge>& halfEdges, std::vector<HalfEdge>* frame,
                          QMultiMap<unsigned int, unsigned int>& overlap, bool& twinless)
{
    const std::size_t count = 3 * std::size_t(walkedTriangles(model));
    const std::size_t vertices = vertexCount(model);
    const unsigned int* to = model.getIndexArray()->constData();
    auto from = [to](std::size_t h) { return to[h % 3 == 0 ? h + 2 : h - 1]; };
    const bool apart = count >= KivoMeshBuilder::kParallelHalfEdges && std::thread::hardware_concurrency() > 1;
    std::atomic<bool> stop{false};
    auto stopped = [&functor, &stop] {
        return functor.cancelFlag.load(std::memory_order_relaxed) || stop.load(std::memory_order_relaxed);
    };
    auto runBoth = [&](auto&& side, auto&& main) {
        if (!apart)
            return main() && side();
        return KivoTwoThreads::runBoth(stop, side, main);
    };

    auto writeHalfEdges = [&] {
        if (frame && frame->size() == count) {
            halfEdges.swap(*frame);
            HalfEdge* edge = halfEdges.data();
            for (std::size_t h = 0; h < count; ++h)
                edge[h].vertex = to[h];
        } else {
            KivoLargeArray::reserve(halfEdges, count);
            halfEdges.resize(count);
            HalfEdge* edge = halfEdges.data();
            for (std::size_t h = 0; h < count; ++h) {
                edge[h].vertex = to[h];
                edge[h].next = nextLink(h);
            }
        }
        return !stopped();
    };
    // start[v] .. start[v + 1]: the half edges leaving v, in ascending order.
    std::vector<std::uint32_t> start;
    std::vector<std::uint32_t> leaving;
    auto groupByStart = [&] {
        start.assign(vertices + 1, 0);
        for (std::size_t h = 0; h < count; ++h)
            ++start[to[h]];
        std::uint32_t sum = 0;
        for (std::size_t v = 0; v < vertices; ++v) {
            sum += start[v];
            start[v] = sum;
        }
        start[vertices] = static_cast<std::uint32_t>(count);
        KivoLargeArray::reserve(leaving, count);
        leaving.resize(count);
        for (std::size_t h = count; h-- > 0;)
            leaving[--start[from(h)]] = static_cast<std::uint32_t>(h);
        for (std::size_t v = 0; v < vertices; ++v)
            if (start[v + 1] - start[v] > kWalkedLeaving)
                std::sort(
                    leaving.begin() + start[v], leaving.begin() + start[v + 1],
                    [to](std::uint32_t a, std::uint32_t b) { return to[a] < to[b] || (to[a] == to[b] && a < b); });
        return !stopped();
    };
    // The first of the half edges leaving v that ends at w, or the end of v's half edges.
    auto firstFromTo = [&](std::uint32_t v, std::uint32_t w) {
        const std::uint32_t* first = leaving.data() + start[v];
        const std::uint32_t* const last = leaving.data() + start[v + 1];
        if (std::size_t(last - first) > kWalkedLeaving) {
            first = std::lower_bound(first, last, w, [to](std::uint32_t h, std::uint32_t end) { return to[h] < end; });
            return first != last && to[*first] == w ? first : last;
        }
        while (first != last && to[*first] != w)
            ++first;
        return first;
    };
    const bool grouped = runBoth(writeHalfEdges, groupByStart);
    throwIfCancelled(functor);
    if (!grouped) // only the cancel flag stops a side
        throw static_cast<PrimitiveIndexFunctor::ProcessStatus>(0);
    reportStep(functor, 0.4f);

    using Repeats = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    constexpr std::size_t kPollInterval = 1 << 16;
    HalfEdge* const edges = halfEdges.data();
    // The twins of half edges begin .. end-1; poll(h) is called every kPollInterval half edges and
    // returns false to stop. A pair of twins is linked from its first half edge when both lie in
    // the range, so the second one (already twinned) is not searched again; across the two
    // threads' ranges each thread writes only its own half edges.
    auto findTwins = [&](std::size_t begin, std::size_t end, Repeats& repeats, bool& missing, auto&& poll) {
        for (std::size_t h = begin; h < end; ++h) {
            if ((h - begin) % kPollInterval == 0 && h > begin && !poll(h))
                return false;
            if (edges[h].twin != HalfEdge::kNone)
                continue;
            const std::uint32_t a = from(h), b = to[h];
            // h itself is among them, so one is found.
            const std::uint32_t* out = firstFromTo(a, b);
            if (*out != h) {
                repeats.emplace_back(*out, static_cast<std::uint32_t>(h));
                continue;
            }
            const std::uint32_t* back = firstFromTo(b, a);
            if (back != leaving.data() + start[b + 1]) {
                edges[h].twin = *back;
                // The reverse edge's first half edge takes h as its twin: h is the first of its own.
                if (*back > h && *back < end)
                    edges[*back].twin = static_cast<std::uint32_t>(h);
            } else {
                missing = true;
            }
        }
        return true;
    };
    const std::size_t split = apart ? count / 2 : count;
    Repeats repeats[2];
    bool missing[2] = {false, false};
    const bool searched = runBoth(
        [&] { return findTwins(split, count, repeats[1], missing[1], [&](std::size_t) { return !stopped(); }); },
        [&] {
            return findTwins(0, split, repeats[0], missing[0], [&](std::size_t h) {
                reportStep(functor, 0.4f + 0.6f * static_cast<float>(h) / static_cast<float>(split));
                throwIfCancelled(functor);
                return !stop.load(std::memory_order_relaxed);
            });
        });
    throwIfCancelled(functor);
    if (!searched)
        throw static_cast<PrimitiveIndexFunctor::ProcessStatus>(0);
    for (const Repeats& list : repeats)
        for (const auto& repeat : list)
            overlap.insert(repeat.first, repeat.second);
    const bool unique = repeats[0].empty() && repeats[1].empty();
    twinless = !unique || missing[0] || missing[1];
    return unique;
}

// The weld map's positions, in their numbers' order, as a vertex array.
void copyPositions(const KivoVertexWeldMap& map, QVector<QVector3D>& vertices)
{
    const std::vector<QVector3D>& positions = map.positions();
    KivoLargeArray::reserve(vertices, positions.size());
    vertices.resize(static_cast<int>(positions.size()));
    std::copy(positions.begin(), positions.end(), vertices.begin());
}

// The weld of an indexed mesh (OBJ, 3MF, AMF), where each vertex is named from about six corners:
// each vertex is welded once, in the order of its first corner, and the corners take its number.
// The weld answers a position as it did the first time (a later stored position never wins over
// an earlier one), so the numbers are those of the corner by corner weld, for a sixth of the
// lookups. Returns the corners written, or -1 with nothing written and `map` untouched where only
// the corner by corner weld gives the answer (a coordinate that is not finite).
int weldVerticesOnce(const QVector3D* vertex, unsigned int limit, const unsigned int* in, int count, unsigned int* out,
                     QVector<QVector3D>& welded, KivoVertexWeldMap& map,
                     KivoPrimitiveWalk::Checkpoint<PrimitiveFunctor::ProcessStatus>& before,
                     const std::atomic<bool>& cancelFlag)
{
    constexpr std::uint32_t kUnseen = 0xFFFFFFFFu;
    std::vector<std::uint32_t> number(limit, kUnseen);
    std::vector<std::uint32_t> order;
    order.reserve(std::size_t(limit) + 2);
    for (int k = 0; k + 2 < count; k += 3) {
        before(k);
        const unsigned int a = in[k], b = in[k + 1], c = in[k + 2];
        if (a >= limit || b >= limit || c >= limit)
            continue;
        for (const unsigned int corner : {a, b, c})
            if (number[corner] == kUnseen) {
                const QVector3D& p = vertex[corner];
                if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.z()))
                    return -1;
                number[corner] = static_cast<std::uint32_t>(order.size());
                order.push_back(corner);
            }
    }
    if (order.empty())
        return 0;
    // Whole triangles for the weld: a repeat of the last vertex only gets its number again.
    while (order.size() % 3 != 0)
        order.push_back(order.back());
    // Each vertex's place in `order` is kept; the weld writes the numbers over `order` itself. Its
    // progress was the pass above, so it only looks for a cancel.
    const int distinct = static_cast<int>(order.size());
    KivoPrimitiveWalk::Checkpoint<PrimitiveFunctor::ProcessStatus> quiet(nullptr, 0, 0, distinct, cancelFlag);
    int got = -1;
    if (distinct >= KivoParallelWeld::kMinCorners && std::thread::hardware_concurrency() > 1)
        // Every vertex it is handed was seen finite above.
        got = KivoParallelWeld::weld(vertex, limit, order.data(), distinct, order.data(), welded, map, quiet,
                                     cancelFlag, true, true);
    if (got < 0) {
        map.reserve(order.size() + 16);
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i % 65536 == 0)
                quiet(static_cast<int>(i));
            order[i] = map.findOrInsert(vertex[order[i]], static_cast<std::uint32_t>(map.size()));
        }
        copyPositions(map, welded);
    }
    int written = 0;
    for (int k = 0; k + 2 < count; k += 3) {
        const unsigned int a = in[k], b = in[k + 1], c = in[k + 2];
        if (a >= limit || b >= limit || c >= limit)
            continue;
        out[written++] = order[number[a]];
        out[written++] = order[number[b]];
        out[written++] = order[number[c]];
    }
    return written;
}
} // namespace

void KivoMeshBuilder::weld(KivoModelData& model, TriangleFunctor<KivoUnifyVertFunctor>& functor,
                           QVector<QVector3D>* soupStorage, bool finite)
{
    // The walk of TriangleFunctor<KivoUnifyVertFunctor> over the index array (same progress,
    // cancellation and skipped triangles), writing the vertex numbers straight into a sized array;
    // the welded positions are the map's, which stores each new vertex under the next number.
    const int count = indexCount(model);
    const unsigned int limit = vertexCount(model);
    // Writing over the soup's indices is safe: a triangle's numbers go at or before the place its
    // indices were read from.
    auto indices = soupStorage && model.getIndexArray() ? model.indexArrayPointer()
                                                        : QSharedPointer<QVector<unsigned int>>::create();
    QVector<QVector3D> welded;
    bool weldedApart = false;
    try {
        if (count > 0 && limit > 0) {
            if (indices != model.indexArrayPointer()) {
                KivoLargeArray::reserve(*indices, std::size_t(count));
                indices->resize(count - count % 3);
            }
            KivoPrimitiveWalk::Checkpoint<PrimitiveFunctor::ProcessStatus> before(
                functor.progressHandler, functor.currentStep, functor.stepCount, count, functor.cancelFlag);
            unsigned int* out = indices->data();
            const QVector3D* vertex = model.getVertexArray()->constData();
            const unsigned int* in = model.getIndexArray()->constData();
            KivoVertexWeldMap& map = functor.vertexMap;
            int written = -1;
            if (std::size_t(limit) * 2 <= std::size_t(count)) {
                written = weldVerticesOnce(vertex, limit, in, count, out, welded, map, before, functor.cancelFlag);
                weldedApart = written >= 0;
            }
            if (!weldedApart && count >= KivoParallelWeld::kMinCorners && std::thread::hardware_concurrency() > 1) {
                written = KivoParallelWeld::weld(vertex, limit, in, count, out, welded, map, before, functor.cancelFlag,
                                                 false, finite);
                weldedApart = written >= 0;
            }
            if (!weldedApart) {
                // A closed soup has about one vertex per six corners; growing past the guess only
                // costs a reallocation.
                map.reserve(static_cast<std::size_t>(count / 4 + 16));
                written = 0;
                // Eight triangles ahead the grid memory a corner will need is requested (measured:
                // about a sixth off the weld; further ahead gained nothing more).
                constexpr int kAhead = 3 * 8;
                for (int k = 0; k + 2 < count; k += 3) {
                    before(k);
                    if (k + kAhead + 2 < count)
                        for (int ahead = k + kAhead; ahead < k + kAhead + 3; ++ahead)
                            if (in[ahead] < limit)
                                map.prefetch(vertex[in[ahead]]);
                    const unsigned int a = in[k], b = in[k + 1], c = in[k + 2];
                    if (a >= limit || b >= limit || c >= limit)
                        continue;
                    for (const unsigned int corner : {a, b, c})
                        out[written++] = map.findOrInsert(vertex[corner], static_cast<std::uint32_t>(map.size()));
                }
            }
            indices->resize(written);
        } else {
            indices->clear();
        }
    } catch (...) {
        reset(functor);
        throw;
    }
    auto vertices = QSharedPointer<QVector<QVector3D>>::create();
    if (weldedApart) {
        *vertices = std::move(welded);
    } else {
        copyPositions(functor.vertexMap, *vertices);
    }
    reset(functor);
    if (soupStorage && model.getVertexArray())
        *soupStorage = std::move(*model.getVertexArray());
    model.setVertexArray(vertices);
    model.setIndiceArray(indices);
}

void KivoMeshBuilder::dropDegenerateTriangles(KivoModelData& model)
{
    // The usual case after a weld: nothing to drop, and the array stays as it is.
    const int count = indexCount(model);
    if (count > 0 && count % 3 == 0 && vertexCount(model) > 0 && allTrianglesValid(model))
        return;
    auto indices = QSharedPointer<QVector<unsigned int>>::create();
    indices->reserve(count);
    TriangleIndexFunctor<KivoTriangleCheckFunctor> check;
    check.outIndices = indices.data();
    check.vertexCount = vertexCount(model);
    model.accept(static_cast<PrimitiveIndexFunctor&>(check));
    model.setIndiceArray(indices);
}

void KivoMeshBuilder::generateNormals(KivoModelData& model, QVector<QVector3D>&& storage)
{
    auto normals = QSharedPointer<QVector<QVector3D>>::create();
    if (allTrianglesValid(model)) {
        const int corners = 3 * walkedTriangles(model);
        // Taken over only when it wastes little: the array stays with the mesh.
        if (storage.capacity() >= corners && storage.capacity() - corners <= corners / 8)
            *normals = std::move(storage);
        else
            KivoLargeArray::reserve(*normals, std::size_t(corners));
        normals->resize(corners);
        const int triangles = corners / 3;
        const QVector3D* vertex = model.getVertexArray()->constData();
        const unsigned int* index = model.getIndexArray()->constData();
        QVector3D* out = normals->data();
        for (int t = 0; t < triangles; ++t, index += 3, out += 3)
            out[0] = out[1] = out[2] =
                KivoGenNormalFunctor::normalOf(vertex[index[0]], vertex[index[1]], vertex[index[2]]);
    } else {
        normals->reserve(indexCount(model));
        TriangleFunctor<KivoGenNormalFunctor> functor;
        functor.outNormals = normals.data();
        model.accept(static_cast<PrimitiveFunctor&>(functor));
    }
    model.setNormalArray(normals);
}

void KivoMeshBuilder::generatePickColors(KivoModelData& model)
{
    // Every walked triangle gets its colour, valid or not.
    model.setColorArray(pickColors(walkedTriangles(model)));
}

QSharedPointer<QVector<QVector4D>> KivoMeshBuilder::pickColors(int triangles, const std::atomic<bool>* cancel)
{
    auto colors = QSharedPointer<QVector<QVector4D>>::create();
    KivoLargeArray::reserve(*colors, 3 * std::size_t(triangles));
    // Grown a block at a time, so that a cancel is seen before the next block's fresh pages are
    // touched (tens of megabytes in all, a slow part of a load).
    constexpr int kBlock = 1 << 16;
    for (int first = 0; first < triangles; first += kBlock) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return {};
        const int last = std::min(triangles, first + kBlock);
        colors->resize(3 * last);
        QVector4D* out = colors->data() + 3 * first;
        for (int t = first; t < last; ++t, out += 3)
            out[0] = out[1] = out[2] = KivoGeneratePickColorFunctor::colorOf(t);
    }
    return colors;
}

KivoMeshBuilder::CountArrays KivoMeshBuilder::countArrays(int triangles, const std::atomic<bool>* cancel)
{
    CountArrays arrays;
    arrays.triangles = triangles;
    arrays.colors = pickColors(triangles, cancel);
    if (!arrays.colors)
        return {};
    const std::size_t count = 3 * std::size_t(triangles);
    arrays.halfEdges = QSharedPointer<std::vector<HalfEdge>>::create();
    std::vector<HalfEdge>& halfEdges = *arrays.halfEdges;
    KivoLargeArray::reserve(halfEdges, count);
    // In blocks, as the colours: a cancel is seen before the next block's pages are touched.
    constexpr std::size_t kBlock = std::size_t(3) << 16;
    for (std::size_t first = 0; first < count; first += kBlock) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return {};
        const std::size_t last = std::min(count, first + kBlock);
        halfEdges.resize(last);
        writeNextLinks(halfEdges.data(), first, last);
    }
    arrays.faces = facesOf(triangles);
    return arrays;
}

bool KivoMeshBuilder::buildHalfEdges(KivoModelData& model, TriangleIndexFunctor<KivoTopologyFunctor>& functor,
                                     QSharedPointer<std::vector<HalfEdge>> frame)
{
    auto halfEdges = QSharedPointer<std::vector<HalfEdge>>::create();
    auto overlap = QSharedPointer<QMultiMap<unsigned int, unsigned int>>::create();
    functor.halfEdges = halfEdges.get();
    functor.overlapMap = overlap.data();
    functor.vertexCount = vertexCount(model);
    // Unknown until the half edges are looked at, unless the direct build tells.
    bool twinless = true, told = false;
    try {
        throwIfCancelled(functor);
        if (allTrianglesValid(model)) {
            functor.closed = buildHalfEdgesDirect(model, functor, *halfEdges, frame.data(), *overlap, twinless);
            told = true;
        } else {
            const int count = indexCount(model);
            halfEdges->reserve(count);
            functor.edgeMap.reserve(count, vertexCount(model));
            model.accept(static_cast<PrimitiveIndexFunctor&>(functor));
        }
    } catch (...) {
        reset(functor);
        throw;
    }
    bool closed = functor.closed;
    if (told)
        closed = closed && !twinless;
    else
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

void KivoMeshBuilder::generateFaces(KivoModelData& model, QSharedPointer<std::vector<FacetTri>> ahead)
{
    // Every walked triangle gets its face, valid or not.
    const int triangles = walkedTriangles(model);
    model.setFaceArray(ahead && ahead->size() == std::size_t(triangles) ? ahead : facesOf(triangles));
}

bool KivoMeshBuilder::completePasses(KivoModelData& model, TriangleIndexFunctor<KivoTopologyFunctor>& functor,
                                     QVector<QVector3D>&& normalStorage, CountArrays ahead)
{
    // Made for another count (triangles dropped since), the arrays are no use.
    if (ahead.triangles != walkedTriangles(model))
        ahead = CountArrays();
    const QSharedPointer<QVector<QVector4D>> colors = ahead.colors;
    const bool colorsReady = colors && colors->size() == 3 * walkedTriangles(model);
    // The two sides read the shared vertex and index arrays and each set arrays of their own.
    std::exception_ptr sideFailure;
    std::thread side([&model, &sideFailure, &normalStorage, colorsReady] {
        try {
            generateNormals(model, std::move(normalStorage));
            if (!colorsReady)
                generatePickColors(model);
        } catch (...) {
            sideFailure = std::current_exception();
        }
    });
    bool closed = false;
    try {
        closed = buildHalfEdges(model, functor, std::move(ahead.halfEdges));
        generateFaces(model, std::move(ahead.faces));
    } catch (...) {
        side.join();
        throw;
    }
    side.join();
    if (sideFailure)
        std::rethrow_exception(sideFailure);
    if (colorsReady)
        model.setColorArray(colors);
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
