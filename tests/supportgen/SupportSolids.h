#pragma once
// Tests the solids of generated supports against the model they hold: points sampled on the
// surface of every head cone, joint ball, body, strut and little support, each checked for lying
// inside the model. A point counts as inside when a vertical line through it crosses the model an
// odd number of times both above and below it, so an open model (a hole in its base, open eyes)
// counts nothing under or beside a hole as inside. The parts that touch the model by design (touch
// balls, seat balls, a head's first touch radius, a little support's ends) are left out.
#include "KivoGenerationCheck.h"
#include "KivoSupportTreeData.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector3D>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace GenerationTest {

class ModelInside
{
public:
    explicit ModelInside(const KivoModelInstance& model)
        : m_triangles(KivoTest::GenerationCheckDetail::worldTriangles(model))
    {
        const float big = std::numeric_limits<float>::max();
        m_low = QVector3D(big, big, big);
        m_high = -m_low;
        for (const auto& t : m_triangles)
            for (const QVector3D* v : {&t.a, &t.b, &t.c})
                for (int i = 0; i < 3; ++i) {
                    m_low[i] = std::min(m_low[i], (*v)[i]);
                    m_high[i] = std::max(m_high[i], (*v)[i]);
                }
        m_nx = std::max(1, int(std::ceil((m_high.x() - m_low.x()) / kCell)));
        m_ny = std::max(1, int(std::ceil((m_high.y() - m_low.y()) / kCell)));
        m_cells.resize(size_t(m_nx) * size_t(m_ny));
        for (int k = 0; k < int(m_triangles.size()); ++k) {
            const auto& t = m_triangles[size_t(k)];
            const int x0 = cellX(std::min({t.a.x(), t.b.x(), t.c.x()}));
            const int x1 = cellX(std::max({t.a.x(), t.b.x(), t.c.x()}));
            const int y0 = cellY(std::min({t.a.y(), t.b.y(), t.c.y()}));
            const int y1 = cellY(std::max({t.a.y(), t.b.y(), t.c.y()}));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    m_cells[size_t(y) * size_t(m_nx) + size_t(x)].push_back(k);
        }
    }

    bool contains(const QVector3D& p) const
    {
        for (int i = 0; i < 3; ++i)
            if (p[i] <= m_low[i] || p[i] >= m_high[i])
                return false;
        int above = 0;
        int below = 0;
        for (int k : m_cells[size_t(cellY(p.y())) * size_t(m_nx) + size_t(cellX(p.x()))]) {
            const auto& t = m_triangles[size_t(k)];
            // Where the vertical line through p meets the triangle's plane, if inside it in plan.
            const float d = (t.b.x() - t.a.x()) * (t.c.y() - t.a.y()) - (t.c.x() - t.a.x()) * (t.b.y() - t.a.y());
            if (std::fabs(d) < 1e-12f)
                continue;
            const float u = ((p.x() - t.a.x()) * (t.c.y() - t.a.y()) - (t.c.x() - t.a.x()) * (p.y() - t.a.y())) / d;
            const float v = ((t.b.x() - t.a.x()) * (p.y() - t.a.y()) - (p.x() - t.a.x()) * (t.b.y() - t.a.y())) / d;
            if (u < 0.0f || v < 0.0f || u + v > 1.0f)
                continue;
            const float z = t.a.z() + u * (t.b.z() - t.a.z()) + v * (t.c.z() - t.a.z());
            (z > p.z() ? above : below) += 1;
        }
        return (above % 2) == 1 && (below % 2) == 1;
    }

private:
    static constexpr float kCell = 1.0f;
    int cellX(float x) const { return std::clamp(int((x - m_low.x()) / kCell), 0, m_nx - 1); }
    int cellY(float y) const { return std::clamp(int((y - m_low.y()) / kCell), 0, m_ny - 1); }

    std::vector<KivoTest::GenerationCheckDetail::Triangle> m_triangles;
    QVector3D m_low, m_high;
    int m_nx = 1, m_ny = 1;
    std::vector<std::vector<int>> m_cells;
};

// One entry per support part of the given types with a point of its solid inside the model (the
// first found), at most `limit` entries. `touchRadius`: r; `tolerance`: how far inside the part's
// surface the points are taken, for the model's facets and the sampling.
inline QStringList solidsInside(const KivoModelInstance& model,
                                const QList<QSharedPointer<KivoSupportTreeData>>& records,
                                const QVector<KivoSupportTreeData::SupportDataType>& types, float touchRadius,
                                float tolerance = 0.05f, int limit = 20)
{
    typedef KivoSupportTreeData R;
    const ModelInside inside(model);
    QStringList out;
    // A frustum from p (radius rp) to q (radius rq); returns the first sample inside, if any.
    auto frustum = [&](QVector3D p, QVector3D q, float rp, float rq, QVector3D& at) {
        const float length = p.distanceToPoint(q);
        if (length <= 0.0f)
            return false;
        const QVector3D axis = (q - p) / length;
        const QVector3D helper = std::fabs(axis.z()) < 0.9f ? QVector3D(0, 0, 1) : QVector3D(1, 0, 0);
        const QVector3D u = QVector3D::crossProduct(axis, helper).normalized();
        const QVector3D v = QVector3D::crossProduct(axis, u);
        const int steps = std::max(2, int(std::ceil(length / 0.2f)));
        for (int i = 0; i <= steps; ++i) {
            const float f = float(i) / float(steps);
            const QVector3D c = p + axis * (length * f);
            const float radius = std::max(0.0f, rp + (rq - rp) * f - tolerance);
            if (inside.contains(c)) {
                at = c;
                return true;
            }
            for (int k = 0; k < 16; ++k) {
                const float a = float(k) * float(M_PI) / 8.0f + 0.013f;
                const QVector3D s = c + radius * (std::cos(a) * u + std::sin(a) * v);
                if (inside.contains(s)) {
                    at = s;
                    return true;
                }
            }
        }
        return false;
    };
    auto ball = [&](const QVector3D& c, float radius, QVector3D& at) {
        const float r = std::max(0.0f, radius - tolerance);
        for (int i = 0; i <= 8; ++i) {
            const float polar = float(i) * float(M_PI) / 8.0f;
            for (int k = 0; k < 16; ++k) {
                const float a = float(k) * float(M_PI) / 8.0f + 0.013f;
                const QVector3D s =
                    c + r * QVector3D(std::sin(polar) * std::cos(a), std::sin(polar) * std::sin(a), std::cos(polar));
                if (inside.contains(s)) {
                    at = s;
                    return true;
                }
            }
        }
        return false;
    };
    for (const QSharedPointer<R>& r : records) {
        if (!types.contains(r->type))
            continue;
        QVector3D at;
        bool found = false;
        QVector3D p = r->startPoint;
        QVector3D q = r->endPoint;
        switch (r->type) {
        case R::SUPPORT_DATA_HEAD:
        case R::SUPPORT_DATA_MODEL_HEAD: {
            const float length = p.distanceToPoint(q);
            if (length <= touchRadius)
                break;
            const float f = touchRadius / length;
            found = frustum(p + (q - p) * f, q, r->startRadius + (r->endRadius - r->startRadius) * f, r->endRadius, at);
            break;
        }
        case R::SUPPORT_DATA_JOINT:
        case R::SUPPORT_DATA_MODEL_JOINT:
            found = ball(p, r->startRadius, at);
            break;
        case R::SUPPORT_DATA_BODY:
        case R::SUPPORT_DATA_FOOT:
            found = frustum(p, q, r->startRadius, r->startRadius, at);
            break;
        case R::SUPPORT_DATA_CONNECTION:
            found = frustum(p, q, r->startRadius, r->endRadius, at);
            break;
        case R::SUPPORT_DATA_LITTLE: {
            // A thin pin whose two ends rest on the surface, like a head's first touch radius.
            const float length = p.distanceToPoint(q);
            const float trim = std::min(touchRadius, 0.5f * length);
            const QVector3D along = length > 0 ? (q - p) / length : QVector3D();
            const float thin = 0.25f * r->startRadius;
            found = frustum(p + along * trim, q - along * trim, thin, thin, at);
            break;
        }
        default:
            break;
        }
        if (found && out.size() < limit)
            out << KivoTest::GenerationCheckDetail::where(*r)
                    + QStringLiteral(": inside at (%1, %2, %3)")
                          .arg(double(at.x()))
                          .arg(double(at.y()))
                          .arg(double(at.z()));
    }
    return out;
}

// The largest upward component among the normals of the model's faces within `reach` of p: how
// much the face a support stands on faces up.
inline float seatFaceNormalZ(const KivoModelInstance& model, const QVector3D& p, float reach = 0.05f)
{
    float best = -1.0f;
    for (const auto& t : KivoTest::GenerationCheckDetail::worldTriangles(model)) {
        const QVector3D n = QVector3D::crossProduct(t.b - t.a, t.c - t.a).normalized();
        if (n.isNull() || n.z() <= best)
            continue;
        // Distance to the triangle: to its plane when p projects inside it, else to its edges.
        const float plane = QVector3D::dotProduct(p - t.a, n);
        const QVector3D q = p - plane * n;
        const QVector3D corners[3] = {t.a, t.b, t.c};
        bool insideAll = true;
        float edge = std::numeric_limits<float>::max();
        for (int i = 0; i < 3; ++i) {
            const QVector3D a = corners[i];
            const QVector3D b = corners[(i + 1) % 3];
            insideAll = insideAll && QVector3D::dotProduct(QVector3D::crossProduct(b - a, q - a), n) >= 0.0f;
            const QVector3D ab = b - a;
            const float f =
                std::clamp(QVector3D::dotProduct(p - a, ab) / std::max(1e-12f, ab.lengthSquared()), 0.0f, 1.0f);
            edge = std::min(edge, p.distanceToPoint(a + f * ab));
        }
        const float distance = insideAll ? std::fabs(plane) : edge;
        if (distance <= reach)
            best = n.z();
    }
    return best;
}

} // namespace GenerationTest
