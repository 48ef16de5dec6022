/*
 * Fills polygons row by row without touching pixels. A polygon edge leaves one crossing on each
 * pixel row whose centre line it cuts; the crossings are sorted by row and then by x, and a
 * left-to-right walk sums their directions into a winding number. A span opens when that number
 * leaves zero and closes when it returns to zero.
 */
#include "KivoMaskRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

struct Crossing
{
    int row;
    double x;
    int direction; // +1 for an edge running down (y growing), -1 up
    bool operator<(const Crossing& other) const { return row != other.row ? row < other.row : x < other.x; }
};

} // namespace

std::vector<std::vector<KivoMaskPng::Span>> KivoMaskRaster::spans(const QVector<QPolygonF>& polygons, int width,
                                                                 int height)
{
    std::vector<std::vector<KivoMaskPng::Span>> rows;
    if (width <= 0 || height <= 0)
        return rows;
    std::vector<Crossing> crossings;
    for (const QPolygonF& polygon : polygons) {
        const int n = polygon.size();
        for (int i = 0; i < n; ++i) {
            const QPointF& p = polygon[i];
            const QPointF& q = polygon[(i + 1) % n];
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(q.x()) || !std::isfinite(q.y()))
                continue;
            // A level edge crosses no centre line, and its slope would divide by zero.
            if (p.y() == q.y())
                continue;
            const int direction = q.y() > p.y() ? 1 : -1;
            const QPointF& top = direction > 0 ? p : q;
            const QPointF& bottom = direction > 0 ? q : p;
            // Rows whose centre line y + 0.5 lies in [top, bottom): each crossing counted once
            // where two edges meet.
            const double first = std::ceil(top.y() - 0.5);
            // An edge from y = 1.2 to 3.5 gives rows 1 and 2 (centres 1.5 and 2.5); centre 3.5 is
            // left to the edge that starts there.
            const double last = std::ceil(bottom.y() - 0.5) - 1.0;
            const int from = static_cast<int>(std::max(0.0, first));
            const int to = static_cast<int>(std::min(static_cast<double>(height - 1), last));
            if (from > to)
                continue;
            const double slope = (bottom.x() - top.x()) / (bottom.y() - top.y());
            for (int y = from; y <= to; ++y)
                crossings.push_back({y, top.x() + (y + 0.5 - top.y()) * slope, direction});
        }
    }
    std::sort(crossings.begin(), crossings.end());
    rows.resize(static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < crossings.size();) {
        const int row = crossings[i].row;
        std::vector<KivoMaskPng::Span>& out = rows[static_cast<std::size_t>(row)];
        int winding = 0;
        double enter = 0.0;
        for (; i < crossings.size() && crossings[i].row == row; ++i) {
            const int before = winding;
            winding += crossings[i].direction;
            // Outlines turning the same way merge (0, 1, 2, 1, 0 is one span), while an inner one
            // turning the other way cuts a hole (0, 1, 0, 1, 0 is two).
            if (before == 0 && winding != 0) {
                enter = crossings[i].x;
            } else if (before != 0 && winding == 0) {
                // Pixels whose centre lies in [enter, x).
                const double begin = std::ceil(enter - 0.5);
                // Entering at 1.5 and leaving at 4.2 gives [1, 4), pixels 1 to 3.
                const double end = std::ceil(crossings[i].x - 0.5);
                const int b = static_cast<int>(std::max(0.0, std::min(begin, static_cast<double>(width))));
                const int e = static_cast<int>(std::max(0.0, std::min(end, static_cast<double>(width))));
                if (e <= b)
                    continue;
                // Spans that touch become one, so the list stays sorted with a gap between
                // neighbours.
                if (!out.empty() && out.back().end >= b)
                    out.back().end = std::max(out.back().end, e);
                else
                    out.push_back({b, e});
            }
        }
    }
    return rows;
}
