#pragma once
// Format one's contour records read back as a reader of the file sees them: each FF FF tag opens
// a contour of points in two big-endian unsigned 16-bit words. A contour is compared as the fill
// sees it: its start point and repeated points (the closing one included) do not matter, its
// direction does (it tells a hole from an outline).
#include <QByteArray>
#include <QPoint>
#include <QPolygon>
#include <QVector>

#include <algorithm>
#include <utility>

namespace KivoFormatOne {

// The contours of `bytes`, which hold contour records only; false when they do not start with a
// tag or end inside a point.
inline bool readContours(const QByteArray& bytes, QVector<QPolygon>* contours)
{
    const auto word = [&bytes](int at) {
        return (static_cast<uchar>(bytes[at]) << 8) | static_cast<uchar>(bytes[at + 1]);
    };
    contours->clear();
    int at = 0;
    while (at + 2 <= bytes.size()) {
        if (word(at) == 0xFFFF) {
            contours->append(QPolygon());
            at += 2;
            continue;
        }
        if (contours->isEmpty() || at + 4 > bytes.size())
            return false;
        contours->last().append(QPoint(word(at), word(at + 2)));
        at += 4;
    }
    return at == bytes.size();
}

// Each contour without repeated points, started at its least point, in the same direction; the
// contours in order of their start points.
inline QVector<QPolygon> canonical(const QVector<QPolygon>& contours)
{
    const auto less = [](const QPoint& a, const QPoint& b) {
        return std::make_pair(a.x(), a.y()) < std::make_pair(b.x(), b.y());
    };
    QVector<QPolygon> out;
    for (const QPolygon& contour : contours) {
        QPolygon points;
        for (const QPoint& p : contour)
            if (points.isEmpty() || points.last() != p)
                points.append(p);
        while (points.size() > 1 && points.first() == points.last())
            points.removeLast();
        std::rotate(points.begin(), std::min_element(points.begin(), points.end(), less), points.end());
        out.append(points);
    }
    std::sort(out.begin(), out.end(), [&less](const QPolygon& a, const QPolygon& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less);
    });
    return out;
}

} // namespace KivoFormatOne
