#pragma once
// Points on the outline of a no-fit polygon by their share of its length, for the placer's local
// searches. Included by AutoArranger.h right after the nesting library, whose placer it serves
// through the specialisation at the end; nothing else includes it.
//
// The library's own cache copies the edge and works out its angle, the angle's cosine and its sine
// on every evaluation: about a quarter of an arrangement's time. This one works each edge's
// direction out once, when the cache is built, with the same calls on the same values, so every
// point it gives is the one the library would give, and the arrangement stays as it was. It also
// leaves out the library's second start at share 0: a local search from the same point repeats
// the first one evaluation for evaluation, and the placer keeps the first of equal results.
//
// Built on one thread; coords() and corners() only read once corners() has been called, which the
// placer does before it searches from several threads.
#pragma push_macro("emit")
#undef emit
#include <libnest2d/libnest2d.hpp>
#pragma pop_macro("emit")

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace KivoArrange {

class NfpEdgeCache
{
public:
    using Vertex = libnest2d::PointImpl;
    using Shape = libnest2d::PolygonImpl;

    NfpEdgeCache() = default;
    explicit NfpEdgeCache(const Shape& shape)
        : m_contour(outline(shape.Contour))
    {
        m_holes.reserve(shape.Holes.size());
        for (const ClipperLib::Path& hole : shape.Holes)
            m_holes.push_back(outline(hole));
    }
    explicit NfpEdgeCache(const libnest2d::_Item<Shape>& item)
        : NfpEdgeCache(item.transformedShape())
    {
    }

    // How densely the local searches start along the outline, in (0, 1]: the stride between
    // start vertices grows as it falls (at 1 every vertex is a start).
    static constexpr float kStartAccuracy = 0.65f;

    // The placer hands its accuracy both to this cache, to space the starts, and to every local
    // search, as its limit of 1000 × accuracy evaluations. The starts keep kStartAccuracy, so
    // that the arranger may set that limit alone.
    void accuracy(double) {}

    // The point at `share` (0 to 1) of the outline's length from its first vertex.
    Vertex coords(double share) const { return coords(m_contour, share); }
    Vertex coords(unsigned hole, double share) const { return coords(m_holes[hole], share); }

    double circumference() const { return m_contour.length; }
    double circumference(unsigned hole) const { return m_holes[hole].length; }

    // Where the local searches start: 0 and every stride-th vertex's share, each once.
    const std::vector<double>& corners() const { return starts(m_contour); }
    const std::vector<double>& corners(unsigned hole) const { return starts(m_holes[hole]); }

    size_t holeCount() const { return m_holes.size(); }

private:
    struct Edge
    {
        Vertex from;
        double cos;
        double sin;
    };
    struct Outline
    {
        std::vector<Edge> edges;
        // Length of the outline up to the end of each edge.
        std::vector<double> ends;
        double length = 0.0;
        mutable std::vector<double> starts;
    };

    static Outline outline(const ClipperLib::Path& path)
    {
        Outline o;
        if (path.size() < 2)
            return o;
        o.edges.reserve(path.size() - 1);
        o.ends.reserve(path.size() - 1);
        for (size_t i = 1; i < path.size(); ++i) {
            const libnest2d::_Segment<Vertex> edge(path[i - 1], path[i]);
            // The library's own length and angle, so that the points agree with its to the unit.
            o.length += std::sqrt(edge.sqlength<double>());
            const double angle = edge.angleToXaxis();
            o.edges.push_back(Edge{path[i - 1], std::cos(angle), std::sin(angle)});
            o.ends.push_back(o.length);
        }
        return o;
    }

    Vertex coords(const Outline& o, double share) const
    {
        const double d = share * o.length;
        const auto it = std::lower_bound(o.ends.begin(), o.ends.end(), d);
        const size_t idx = static_cast<size_t>(it - o.ends.begin());
        const Edge& edge = o.edges[idx];
        const double along = d - (idx > 0 ? *std::prev(it) : 0.0);
        Vertex p = edge.from;
        p.X += static_cast<ClipperLib::cInt>(std::round(along * edge.cos));
        p.Y += static_cast<ClipperLib::cInt>(std::round(along * edge.sin));
        return p;
    }

    const std::vector<double>& starts(const Outline& o) const
    {
        if (!o.starts.empty() || o.ends.empty())
            return o.starts;
        const size_t n = o.ends.size();
        const size_t stride = std::max<size_t>(
            1, static_cast<size_t>(std::round(n / std::pow(n, std::pow(static_cast<double>(kStartAccuracy), 1.0 / 3.0)))));
        o.starts.reserve(n / stride + 1);
        o.starts.push_back(0.0);
        for (size_t i = 0; i + 1 < n; i += stride)
            o.starts.push_back(o.ends[i] / o.length);
        return o.starts;
    }

    Outline m_contour;
    std::vector<Outline> m_holes;
};

} // namespace KivoArrange

namespace libnest2d {
namespace placers {

// The placer names its cache by this template; this outline type gets the one above.
template <> class EdgeCache<PolygonImpl> : public KivoArrange::NfpEdgeCache
{
public:
    using KivoArrange::NfpEdgeCache::NfpEdgeCache;
};

} // namespace placers
} // namespace libnest2d
