#pragma once
// Tests the solids of generated supports against the model they hold: points sampled on the
// surface of every head cone, joint ball, body, strut and little support, each checked for lying
// inside the model (see ModelInside::contains, which also holds for an open model). The parts that
// touch the model by design (touch balls, seat balls, a head's first touch radius, a little
// support's ends) are left out.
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
        for (int axis = 0; axis < 3; ++axis)
            m_planes[axis].bin(m_triangles, m_low, m_high, axis);
        m_spheres.reserve(m_triangles.size());
        for (const auto& t : m_triangles) {
            const QVector3D centre = (t.a + t.b + t.c) / 3.0f;
            m_spheres.push_back(
                {centre,
                 std::max({centre.distanceToPoint(t.a), centre.distanceToPoint(t.b), centre.distanceToPoint(t.c)})});
        }
    }

    // Inside when the lines through p along X, Y and Z cross the model an odd number of times on
    // at least four of their six halves: a hole in an open mesh (its cut base, open eyes) lets
    // the halves that leave through it out, and the others still see the point inside.
    bool contains(const QVector3D& p) const
    {
        for (int i = 0; i < 3; ++i)
            if (p[i] <= m_low[i] || p[i] >= m_high[i])
                return false;
        int odd = 0;
        for (int axis = 0; axis < 3; ++axis) {
            int after = 0;
            int before = 0;
            m_planes[axis].crossings(m_triangles, p, after, before);
            odd += (after % 2) + (before % 2);
        }
        return odd >= 4;
    }

    // The distance from p to the nearest point of the model's surface.
    float distanceToSurface(const QVector3D& p) const
    {
        float best = std::numeric_limits<float>::max();
        for (size_t k = 0; k < m_triangles.size(); ++k) {
            // A triangle's bounding sphere farther than the best so far holds nothing nearer.
            if (p.distanceToPoint(m_spheres[k].centre) - m_spheres[k].radius < best)
                best = std::min(best, KivoTest::GenerationCheckDetail::distanceToTriangle(p, m_triangles[k]));
        }
        return best;
    }

private:
    typedef KivoTest::GenerationCheckDetail::Triangle Triangle;

    // The triangles binned by their shadow on the plane across one axis, to count where the line
    // through a point along that axis crosses them.
    class Plane
    {
    public:
        void bin(const std::vector<Triangle>& triangles, const QVector3D& low, const QVector3D& high, int axis)
        {
            m_u = (axis + 1) % 3;
            m_v = (axis + 2) % 3;
            m_axis = axis;
            m_lowU = low[m_u];
            m_lowV = low[m_v];
            m_nu = std::max(1, int(std::ceil((high[m_u] - low[m_u]) / kCell)));
            m_nv = std::max(1, int(std::ceil((high[m_v] - low[m_v]) / kCell)));
            m_cells.assign(size_t(m_nu) * size_t(m_nv), {});
            for (int k = 0; k < int(triangles.size()); ++k) {
                const Triangle& t = triangles[size_t(k)];
                const int u0 = cellU(std::min({t.a[m_u], t.b[m_u], t.c[m_u]}));
                const int u1 = cellU(std::max({t.a[m_u], t.b[m_u], t.c[m_u]}));
                const int v0 = cellV(std::min({t.a[m_v], t.b[m_v], t.c[m_v]}));
                const int v1 = cellV(std::max({t.a[m_v], t.b[m_v], t.c[m_v]}));
                for (int v = v0; v <= v1; ++v)
                    for (int u = u0; u <= u1; ++u)
                        m_cells[size_t(v) * size_t(m_nu) + size_t(u)].push_back(k);
            }
        }

        // Crossings of the line through p along the axis, beyond p and before it.
        void crossings(const std::vector<Triangle>& triangles, const QVector3D& p, int& after, int& before) const
        {
            const float pu = p[m_u];
            const float pv = p[m_v];
            for (int k : m_cells[size_t(cellV(pv)) * size_t(m_nu) + size_t(cellU(pu))]) {
                const Triangle& t = triangles[size_t(k)];
                // Where the line meets the triangle's plane, if inside it in the shadow.
                const float d =
                    (t.b[m_u] - t.a[m_u]) * (t.c[m_v] - t.a[m_v]) - (t.c[m_u] - t.a[m_u]) * (t.b[m_v] - t.a[m_v]);
                if (std::fabs(d) < 1e-12f)
                    continue;
                const float s = ((pu - t.a[m_u]) * (t.c[m_v] - t.a[m_v]) - (t.c[m_u] - t.a[m_u]) * (pv - t.a[m_v])) / d;
                const float w = ((t.b[m_u] - t.a[m_u]) * (pv - t.a[m_v]) - (pu - t.a[m_u]) * (t.b[m_v] - t.a[m_v])) / d;
                if (s < 0.0f || w < 0.0f || s + w > 1.0f)
                    continue;
                const float at = t.a[m_axis] + s * (t.b[m_axis] - t.a[m_axis]) + w * (t.c[m_axis] - t.a[m_axis]);
                (at > p[m_axis] ? after : before) += 1;
            }
        }

    private:
        static constexpr float kCell = 1.0f;
        int cellU(float u) const { return std::clamp(int((u - m_lowU) / kCell), 0, m_nu - 1); }
        int cellV(float v) const { return std::clamp(int((v - m_lowV) / kCell), 0, m_nv - 1); }

        int m_axis = 2, m_u = 0, m_v = 1;
        float m_lowU = 0, m_lowV = 0;
        int m_nu = 1, m_nv = 1;
        std::vector<std::vector<int>> m_cells;
    };

    struct Sphere
    {
        QVector3D centre;
        float radius;
    };

    std::vector<Triangle> m_triangles;
    std::vector<Sphere> m_spheres;
    QVector3D m_low, m_high;
    Plane m_planes[3];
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
