#include "KivoGenerateNFP.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

QMatrix4x4 KivoGenerateNFP::postureMatrix(const KivoArrangeInput& item)
{
    QMatrix4x4 mirror;
    mirror.scale(item.mirrorFlag & 1 ? -1.0f : 1.0f, item.mirrorFlag & 2 ? -1.0f : 1.0f,
                 item.mirrorFlag & 4 ? -1.0f : 1.0f);
    QMatrix4x4 m = mirror;
    m.rotate(item.attitude);
    m.scale(item.scale);
    return m;
}

namespace {

// Monotone chain over the points (sorted here); a cross product of 0 drops the middle point, so
// collinear points go. Counter-clockwise, the last point repeating the first.
QVector<QPointF> convexHull(std::vector<QPointF>& points)
{
    QVector<QPointF> hull;
    std::sort(points.begin(), points.end(),
              [](const QPointF& a, const QPointF& b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    hull.reserve(static_cast<int>(points.size()) + 1);
    for (const QPointF& p : points) {
        while (hull.size() >= 2 && KivoGenerateNFP::calculateCrossProduct(hull[hull.size() - 2], hull.last(), p) <= 0)
            hull.removeLast();
        hull.append(p);
    }
    const int lowerSize = hull.size() + 1;
    for (int i = static_cast<int>(points.size()) - 2; i >= 0; --i) {
        const QPointF& p = points[static_cast<size_t>(i)];
        while (hull.size() >= lowerSize
               && KivoGenerateNFP::calculateCrossProduct(hull[hull.size() - 2], hull.last(), p) <= 0)
            hull.removeLast();
        hull.append(p);
    }
    return hull;
}

} // namespace

QVector<QPointF> KivoGenerateNFP::generateProjectPath(const KivoArrangeInput& item, bool* finite)
{
    const QMatrix4x4 m = postureMatrix(item);
    std::vector<QPointF> points;
    points.reserve(static_cast<size_t>(item.vertices.size() + item.supportOffsets.size()));
    bool allFinite = true;
    for (const QVector3D& v : item.vertices) {
        const QVector3D p = m.map(v);
        allFinite = allFinite && std::isfinite(p.x()) && std::isfinite(p.y());
        points.emplace_back(p.x(), p.y());
    }
    // The arrangement's undo step turns the supports about the model's position by the model's
    // change of attitude.
    const QQuaternion turn = item.attitude * item.supportAttitude.inverted();
    for (const QVector3D& offset : item.supportOffsets) {
        const QVector3D p = turn.rotatedVector(offset);
        if (std::isfinite(p.x()) && std::isfinite(p.y()))
            points.emplace_back(p.x(), p.y());
    }
    if (finite)
        *finite = allFinite;
    // A NaN breaks the sort's ordering (and the sort with it); such a mesh has no outline.
    if (points.size() < 3 || !allFinite)
        return QVector<QPointF>();
    QVector<QPointF> hull = convexHull(points);
    if (item.supportReach > 0.0 && std::isfinite(item.supportReach)) {
        // Each corner grown by an octagon around it that holds the circle of the reach. Its sides
        // face the plate's axes, so that a box is grown by the reach itself: corners on the axes
        // would keep 8 % more room there than the supports can take.
        const double radius = item.supportReach / std::cos(M_PI / 8.0);
        points.clear();
        for (const QPointF& p : hull)
            for (int k = 0; k < 8; ++k) {
                const double angle = (k + 0.5) * M_PI / 4.0;
                points.emplace_back(p.x() + radius * std::cos(angle), p.y() + radius * std::sin(angle));
            }
        hull = convexHull(points);
    }
    return hull;
}

double KivoGenerateNFP::calculateCrossProduct(const QPointF& o, const QPointF& a, const QPointF& b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

double KivoGenerateNFP::calculateDotProduct(const QPointF& o, const QPointF& a, const QPointF& b)
{
    return (a.x() - o.x()) * (b.x() - o.x()) + (a.y() - o.y()) * (b.y() - o.y());
}

double KivoGenerateNFP::angleCalculate(const QPointF& a, const QPointF& b)
{
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    if (dy == 0.0)
        return dx >= 0.0 ? 0.0 : 180.0;
    if (dx == 0.0)
        return dy > 0.0 ? 90.0 : 270.0;
    double angle = qRadiansToDegrees(std::atan2(dy, dx));
    if (angle < 0.0)
        angle += 360.0;
    return angle >= 360.0 ? 0.0 : angle;
}
