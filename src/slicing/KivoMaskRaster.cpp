/*
 * Turns polygons into white pixel runs per row, and those runs into a grey image or a thinner set
 * of runs. The fill gathers the places where edges meet each row's centre line, sorts them and
 * walks each row with a winding counter, opening a run when the counter leaves zero and closing it
 * on return. Erosion works on the finished runs alone, intersecting each row with narrowed copies
 * of its neighbours, so it needs them sorted and with touching runs merged. Nothing is kept
 * between calls.
 */
#include "KivoMaskRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

typedef KivoMaskRaster::Span Span;

// `kept` ∩ (`row` with every span narrowed by `inset` at each side that is not the image's border),
// into `out`.
void intersectInset(const std::vector<Span>& kept, const std::vector<Span>& row, int inset, int width,
                    std::vector<Span>& out)
{
    // Cleared before `kept` is read, so `out` must be a different vector from both inputs.
    out.clear();
    std::size_t i = 0;
    for (const Span& span : row) {
        // With a width of 10 and an inset of 2, the span [0, 6) becomes [0, 4): its left end is
        // the image's border and stays.
        const int begin = span.begin > 0 ? span.begin + inset : span.begin;
        const int end = span.end < width ? span.end - inset : span.end;
        if (end <= begin)
            continue;
        // Begins grow along the row, so a kept span that ends before this one can't meet a later
        // one either. The inner loop uses its own index because one kept span may overlap several
        // row spans.
        while (i < kept.size() && kept[i].end <= begin)
            ++i;
        for (std::size_t j = i; j < kept.size() && kept[j].begin < end; ++j) {
            const int b = std::max(begin, kept[j].begin);
            const int e = std::min(end, kept[j].end);
            if (b < e)
                out.push_back({b, e});
        }
    }
}

// Where one edge meets the centre line of one pixel row; sorting groups these by row, then left to
// right.
struct Crossing
{
    int row;
    double x;
    int direction; // +1 for an edge running down (y growing), -1 up
    bool operator<(const Crossing& other) const { return row != other.row ? row < other.row : x < other.x; }
};

// The rows [from, to] whose centre line y + 0.5 lies in [top, bottom) of an edge, within the
// mask: each crossing counted once where two edges meet. Empty when from > to.
void crossedRows(double top, double bottom, int height, int* from, int* to)
{
    // An edge from y = 1.5 to 3.5 gives rows 1 and 2: the centre at 1.5 counts, the one at 3.5
    // belongs to the next edge.
    const double first = std::ceil(top - 0.5);
    const double last = std::ceil(bottom - 0.5) - 1.0;
    // Clamped before the conversion: a row number past int's range would wrap, and a polygon far
    // below the mask would then be walked from row INT_MIN.
    *from = static_cast<int>(std::min(static_cast<double>(height), std::max(0.0, first)));
    *to = static_cast<int>(std::max(-1.0, std::min(static_cast<double>(height - 1), last)));
}

bool finiteEdge(const QPointF& p, const QPointF& q)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(q.x()) && std::isfinite(q.y());
}

} // namespace

// Applies the same edge tests and row ranges as spans(), and must change with them for the count
// to stay true. A square from y = 0 to 10 on a taller mask counts 20.
qint64 KivoMaskRaster::crossingCount(const QVector<QPolygonF>& polygons, int height)
{
    qint64 count = 0;
    for (const QPolygonF& polygon : polygons) {
        const int n = polygon.size();
        for (int i = 0; i < n; ++i) {
            const QPointF& p = polygon[i];
            const QPointF& q = polygon[(i + 1) % n];
            if (!finiteEdge(p, q) || p.y() == q.y())
                continue;
            int from = 0, to = 0;
            crossedRows(std::min(p.y(), q.y()), std::max(p.y(), q.y()), height, &from, &to);
            if (from <= to)
                count += to - from + 1;
        }
    }
    return count;
}

KivoMaskRaster::Rows KivoMaskRaster::spans(const QVector<QPolygonF>& polygons, int width, int height)
{
    Rows rows;
    if (width <= 0 || height <= 0)
        return rows;
    // Shared by all polygons, so winding adds up across them: overlaps unite, and a hole needs the
    // opposite direction to its outer contour.
    std::vector<Crossing> crossings;
    for (const QPolygonF& polygon : polygons) {
        const int n = polygon.size();
        for (int i = 0; i < n; ++i) {
            const QPointF& p = polygon[i];
            const QPointF& q = polygon[(i + 1) % n];
            if (!finiteEdge(p, q))
                continue;
            // A level edge crosses no centre line, and its slope would divide by zero. This also
            // drops the zero-length closing edge of a polygon that repeats its first point.
            if (p.y() == q.y())
                continue;
            const int direction = q.y() > p.y() ? 1 : -1;
            const QPointF& top = direction > 0 ? p : q;
            const QPointF& bottom = direction > 0 ? q : p;
            int from = 0, to = 0;
            crossedRows(top.y(), bottom.y(), height, &from, &to);
            if (from > to)
                continue;
            const double slope = (bottom.x() - top.x()) / (bottom.y() - top.y());
            // x is not clipped here: a crossing left of the mask still has to count towards the
            // winding of the pixels to its right.
            for (int y = from; y <= to; ++y)
                crossings.push_back({y, top.x() + (y + 0.5 - top.y()) * slope, direction});
        }
    }
    std::sort(crossings.begin(), crossings.end());
    rows.resize(static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < crossings.size();) {
        const int row = crossings[i].row;
        std::vector<Span>& out = rows[static_cast<std::size_t>(row)];
        int winding = 0;
        double enter = 0.0;
        for (; i < crossings.size() && crossings[i].row == row; ++i) {
            const int before = winding;
            winding += crossings[i].direction;
            if (before == 0 && winding != 0) {
                enter = crossings[i].x;
            } else if (before != 0 && winding == 0) {
                // Pixels whose centre lies in [enter, x).
                const double begin = std::ceil(enter - 0.5);
                // A run from 1.2 to 4.6 gives [1, 5), the pixels with centres 1.5 to 4.5.
                const double end = std::ceil(crossings[i].x - 0.5);
                const int b = static_cast<int>(std::max(0.0, std::min(begin, static_cast<double>(width))));
                const int e = static_cast<int>(std::max(0.0, std::min(end, static_cast<double>(width))));
                if (e <= b)
                    continue;
                // Touching spans become one, [2, 5) and [5, 8) giving [2, 8); left apart, eroded()
                // would take the join for an edge and cut into it.
                if (!out.empty() && out.back().end >= b)
                    out.back().end = std::max(out.back().end, e);
                else
                    out.push_back({b, e});
            }
        }
    }
    return rows;
}

KivoMaskRaster::Rows KivoMaskRaster::eroded(const Rows& rows, double outline, int width)
{
    // Written as a negation so that NaN, which fails every comparison, also returns here.
    if (!(outline > 0.0))
        return rows;
    const int height = static_cast<int>(rows.size());
    // The cap keeps a huge outline from sizing the table below; it still exceeds any distance
    // inside the image. An outline of 3 gives a reach of 2 and insets of 2, 1 and 0.
    const double reach = std::min(outline / 2.0 + 0.5, static_cast<double>(width) + height);
    // inset[d]: how far the row d rows away is narrowed, from dx² + d² <= reach².
    const int rowsAway = static_cast<int>(std::floor(reach));
    std::vector<int> inset(static_cast<std::size_t>(rowsAway) + 1);
    for (int d = 0; d <= rowsAway; ++d)
        inset[static_cast<std::size_t>(d)] = static_cast<int>(std::floor(std::sqrt(reach * reach - double(d) * d)));
    Rows out(rows.size());
    std::vector<Span> kept;
    std::vector<Span> next;
    const std::vector<Span> all = {{0, width}};
    for (int y = 0; y < height; ++y) {
        intersectInset(all, rows[static_cast<std::size_t>(y)], inset[0], width, kept);
        // Each step can only shrink `kept`, so an empty one ends the search early.
        for (int d = 1; d <= rowsAway && !kept.empty(); ++d) {
            for (const int other : {y - d, y + d}) {
                // Rows beyond the top and bottom are skipped rather than taken as black, which
                // would erode at the border.
                if (other < 0 || other >= height)
                    continue;
                intersectInset(kept, rows[static_cast<std::size_t>(other)], inset[static_cast<std::size_t>(d)], width,
                               next);
                kept.swap(next);
            }
        }
        out[static_cast<std::size_t>(y)] = kept;
    }
    return out;
}

QImage KivoMaskRaster::image(const QVector<QPolygonF>& polygons, int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    QImage mask(width, height, QImage::Format_Grayscale8);
    if (mask.isNull())
        return mask;
    // A new QImage's pixels are uninitialised, and paint() writes only the white ones.
    mask.fill(0);
    paint(spans(polygons, width, height), &mask);
    return mask;
}

// Writes one byte per pixel, so the image must be an 8-bit format; pixels outside the spans keep
// their value.
void KivoMaskRaster::paint(const Rows& rows, QImage* mask)
{
    const int height = std::min(mask->height(), static_cast<int>(rows.size()));
    for (int y = 0; y < height; ++y) {
        uchar* line = mask->scanLine(y);
        for (const Span& span : rows[static_cast<std::size_t>(y)]) {
            const int begin = std::max(0, span.begin);
            const int end = std::min(mask->width(), span.end);
            if (begin < end)
                std::memset(line + begin, 255, static_cast<std::size_t>(end - begin));
        }
    }
}
