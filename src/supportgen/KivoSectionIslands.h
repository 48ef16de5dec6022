#pragma once
// Where a model's layers, sliced as a slicer fills them, start a region in the air: the islands
// a generation must hold besides the faces that look down.
//
// A slicer cuts each layer through the whole mesh, chains the cut's segments along the mesh's
// edges, joins the ends of chains it cannot close to the nearest start within a closing gap
// (2 mm), drops what still does not close, and fills what is left by nonzero winding, so pieces
// that overlap are joined. Where a model is open (overlapping sheets, a mouth left open) a layer
// can thus start a region that no face looks down on, and the face and hang samplers never see
// it. This slices the model the same way, 0.05 mm layers sliced at their middles with the plate
// at Z 0, and reports each region of a layer that nothing lit in the layer below meets.
//
// Cost: one pass over the triangles per layer they cross (a sweep over triangles sorted by their
// lowest corner, each read from a copy the sweep keeps while it crosses) to chain the layer's
// loops, the chains of the layer below followed again where the cut runs between the same edges.
// While much the same triangles cross layer after layer (a fan's slivers, crossed by hundreds of
// layers between the same corners) they are kept in the order the chains follow them, each laid
// out for the two edges it crosses, and a layer is cut along the chains, its loops boxed as they
// are written; its segments are cut only if the layer needs them. Where a few of them changed
// (a tilted fan's slivers entering and leaving, or crossing other edges) only those are cut
// afresh and the chains joined again across them, and those that left are counted by their tops
// without reading the rest. Then per loop a few corners
// are tested by winding against the layer below and back (a long loop tested twice has its edges
// read in blocks whose heights are known, so that a test reads only the blocks at its point's
// height: a fan on its apex tests each of its loops dozens of times). Only a layer with loops those tests cannot
// settle, together large enough to count, pays a polygon union of it and of the layer below and
// their intersection: on the teapot and the rocker arm a third of the time a union per layer took.
// Memory: made from a triangle grid (as generation makes it) it reads the grid's corners and the
// meshes' half edges where they lie and holds only its index of the triangles by height, 8 bytes
// a triangle; a layer's work arrays take 5 bytes per half edge while it is sliced, and the sweep
// about 200 bytes per triangle a layer crosses.
// Pure computation on its inputs, immutable once made; any thread.
#include <QVector2D>
#include <QVector3D>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class KivoTriangleGrid;

class KivoSectionIslands
{
public:
    struct Island
    {
        float z = 0;    // the layer's slicing height
        float area = 0; // mm², holes taken out
        // The region's outlines in plan: the outer one first, then its holes.
        std::vector<std::vector<QVector2D>> outlines;
        // Points of its outline that lie on the model's faces (not on a gap closed across), at the
        // layer's height.
        std::vector<QVector3D> onSurface;

        // The plan distance from `p` to the region: 0 inside it.
        float planDistance(const QVector2D& p) const;
    };

    static constexpr float kLayerHeight = 0.05f;
    static constexpr float kClosingGap = 2.0f;

    // The grid's triangles, read where the grid holds them (it is kept), joined along the edges
    // the meshes' half edges pair. A grid whose edges are not known is taken as the constructor
    // below takes its points and corners, into a copy.
    explicit KivoSectionIslands(std::shared_ptr<const KivoTriangleGrid> grid);
    // The triangles as world corners: `corners` holds three indices into `points` per triangle.
    // Corners at the same position are joined, so a mesh whose faces share no vertex chains too.
    KivoSectionIslands(const std::vector<QVector3D>& points, const std::vector<unsigned int>& corners);
    // Points into its own members or the grid's.
    KivoSectionIslands(const KivoSectionIslands&) = delete;
    KivoSectionIslands& operator=(const KivoSectionIslands&) = delete;

    // Bytes it holds besides the grid it reads: its index of the triangles by height, and the
    // copy of the model the second constructor makes.
    qint64 heldBytes() const;

    using Loops = std::vector<std::vector<QVector2D>>;
    // The islands of at least `smallest` mm², lowest first. The first layer stands on the plate
    // and starts none. `layerDone`, when given, is called after each layer (to throw on a cancel);
    // `sliced`, when given, with each layer's height and the loops the sweep sliced it to, which
    // are those loops() gives for that height. Without `sliced`, up to `threads` ranges of layers
    // are swept side by side (the caller's thread one of them), with the same islands as one;
    // `layerDone` is then called on each of those threads, and what it throws ends them all and
    // leaves this call.
    std::vector<Island> islands(float smallest = 0.05f, const std::function<void()>& layerDone = {},
                                const std::function<void(double height, const Loops& loops)>& sliced = {},
                                int threads = 1) const;

    // Whether the layer sliced nearest below `p` fills `p`'s place in plan: whether a slicer puts
    // material under something that stands there. Slices that one layer; any thread.
    bool fills(const QVector3D& p) const;

    // The closed loops a slicer fills at `height`: the cut's chains, open ones joined across
    // the closing gap, those that cannot close left out; to be filled by nonzero winding.
    Loops loops(double height) const;

private:
    // The welded copy of the triangles, with its edges.
    void weld(const std::vector<QVector3D>& points, const std::vector<unsigned int>& corners);
    // Sorts the usable triangles into the short and the tall ones.
    void index();
    // A triangle with a corner that is no point is left out of every layer.
    bool usable(size_t t) const;
    int edge(size_t t, int i) const;
    int edgeCount() const;
    // The triangles a layer at `height` cuts, for one layer's slicing.
    std::vector<size_t> crossing(double height) const;
    float lowestOf(size_t t) const;
    float highestOf(size_t t) const;
    static constexpr float kShort = 1.0f; // mm of height

    // The grid read in place, when it is (its edges known).
    std::shared_ptr<const KivoTriangleGrid> m_grid;
    // The model's triangles: the grid's, or the welded copy below.
    const std::vector<QVector3D>* m_points = &m_ownPoints;
    const std::vector<unsigned int>* m_corners = &m_ownCorners;
    std::vector<QVector3D> m_ownPoints;
    std::vector<unsigned int> m_ownCorners; // three per triangle, into m_ownPoints
    std::vector<int> m_ownEdges;            // three per triangle: the edge from corner i to i + 1
    int m_ownEdgeCount = 0;
    // Whether an edge number is held by two triangles at most: so the grid numbers them; the
    // welded copy joins every triangle on an edge.
    bool m_edgesPaired = true;
    std::vector<unsigned int> m_shortByLowest; // triangles no taller than kShort, by their lowest corner
    std::vector<float> m_shortLowest;          // their lowest corners, in that order
    std::vector<unsigned int> m_tall;
};
