#pragma once
// Named meshes for every suite, generated in code: indexed meshes (shared corners) and the soups
// a reader makes of them (three corners per triangle, shared corners repeated bit for bit). Plain
// Qt types only; KivoTestModels.h turns them into the mesh library's classes.
#include <QVector3D>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

namespace KivoTest {
namespace Meshes {

struct IndexedMesh
{
    QVector<QVector3D> vertices;
    QVector<unsigned int> indices;

    int triangleCount() const { return indices.size() / 3; }
};

// A closed cube of edge `size` with one corner at the origin: 8 vertices, vertex i at
// (i & 1, i & 2, i & 4) times size, 12 outward triangles, two per face in the order
// z = 0, z = size, y = 0, y = size, x = 0, x = size.
inline IndexedMesh cube(float size = 10.0f)
{
    IndexedMesh m;
    for (int i = 0; i < 8; ++i)
        m.vertices << QVector3D((i & 1) ? size : 0, (i & 2) ? size : 0, (i & 4) ? size : 0);
    m.indices = {0, 2, 3, 0, 3, 1,  // bottom (z = 0, facing -z)
                 4, 5, 7, 4, 7, 6,  // top
                 0, 1, 5, 0, 5, 4,  // y = 0
                 2, 6, 7, 2, 7, 3,  // y = size
                 0, 4, 6, 0, 6, 2,  // x = 0
                 1, 3, 7, 1, 7, 5}; // x = size
    return m;
}

// The cube without its top (z = size): 10 triangles, one square hole of four rim edges.
inline IndexedMesh openBox(float size = 10.0f)
{
    IndexedMesh m = cube(size);
    m.indices.remove(6, 6);
    return m;
}

// A cone over a regular n-gon without its base: one planar hole of n edges.
inline IndexedMesh openCone(int n, float radius = 10.0f)
{
    IndexedMesh m;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < n; ++i)
        m.vertices << QVector3D(float(radius * std::cos(2 * pi * i / n)), float(radius * std::sin(2 * pi * i / n)),
                                0.0f);
    m.vertices << QVector3D(0, 0, radius);
    for (int i = 0; i < n; ++i)
        m.indices << unsigned(i) << unsigned((i + 1) % n) << unsigned(n);
    return m;
}

// A closed cone standing on its base as CAD tools cut a fine one: n side triangles meeting at the
// apex (`height` above the base centre) and a fan of n base triangles meeting at the base
// centre, 2n outward triangles, every one a long sliver when n is large.
inline IndexedMesh fanCone(int n, float radius, float height)
{
    IndexedMesh m;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < n; ++i)
        m.vertices << QVector3D(float(radius * std::cos(2 * pi * i / n)), float(radius * std::sin(2 * pi * i / n)),
                                0.0f);
    const unsigned apex = unsigned(n);
    const unsigned centre = unsigned(n + 1);
    m.vertices << QVector3D(0, 0, height) << QVector3D(0, 0, 0);
    for (int i = 0; i < n; ++i) {
        const unsigned next = unsigned((i + 1) % n);
        m.indices << unsigned(i) << next << apex;
        m.indices << centre << next << unsigned(i);
    }
    return m;
}

// A closed right-corner tetrahedron: the origin and the three axis points at `size`, 4 outward
// triangles.
inline IndexedMesh tetrahedron(float size = 10.0f)
{
    IndexedMesh m;
    m.vertices = {QVector3D(0, 0, 0), QVector3D(size, 0, 0), QVector3D(0, size, 0), QVector3D(0, 0, size)};
    m.indices = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    return m;
}

// A closed UV sphere with poles around the origin; 2 * slices * (stacks - 1) outward triangles.
inline IndexedMesh uvSphere(int slices, int stacks, float radius = 25.0f)
{
    const double pi = 3.14159265358979323846;
    IndexedMesh m;
    m.vertices << QVector3D(0, 0, radius);
    for (int j = 1; j < stacks; ++j) {
        const double theta = pi * j / stacks;
        for (int i = 0; i < slices; ++i) {
            const double phi = 2.0 * pi * i / slices;
            m.vertices << QVector3D(float(radius * std::sin(theta) * std::cos(phi)),
                                    float(radius * std::sin(theta) * std::sin(phi)), float(radius * std::cos(theta)));
        }
    }
    m.vertices << QVector3D(0, 0, -radius);
    const unsigned int south = unsigned(m.vertices.size() - 1);
    auto at = [&](int i, int j) {
        if (j == 0)
            return 0u;
        if (j == stacks)
            return south;
        return unsigned(1 + (j - 1) * slices + (i % slices));
    };
    for (int i = 0; i < slices; ++i)
        for (int j = 0; j < stacks; ++j) {
            const unsigned int a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            if (j > 0)
                m.indices << a << b << d;
            if (j + 1 < stacks)
                m.indices << b << c << d;
        }
    return m;
}

// A closed sphere of at least `triangles` triangles (slices = 2 * stacks), for sizes of work.
inline IndexedMesh sphere(int triangles, float radius = 25.0f)
{
    int stacks = 2;
    while (4 * stacks * (stacks - 1) < triangles)
        ++stacks;
    return uvSphere(2 * stacks, stacks, radius);
}

// Every vertex moved by offset.
inline IndexedMesh translated(IndexedMesh m, const QVector3D& offset)
{
    for (QVector3D& v : m.vertices)
        v += offset;
    return m;
}

// Each triangle split into four at its edge midpoints, `times` times; edges shared before stay
// shared (one midpoint per edge), so a closed mesh stays closed with four times the triangles.
inline IndexedMesh subdivided(IndexedMesh m, int times)
{
    for (int round = 0; round < times; ++round) {
        std::map<std::pair<unsigned, unsigned>, unsigned> middles;
        const auto middle = [&](unsigned a, unsigned b) {
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            const auto found = middles.find(key);
            if (found != middles.end())
                return found->second;
            m.vertices.append((m.vertices[int(a)] + m.vertices[int(b)]) / 2);
            const unsigned index = unsigned(m.vertices.size() - 1);
            middles.emplace(key, index);
            return index;
        };
        QVector<unsigned int> indices;
        indices.reserve(m.indices.size() * 4);
        for (int k = 0; k < m.triangleCount(); ++k) {
            const unsigned a = m.indices[3 * k], b = m.indices[3 * k + 1], c = m.indices[3 * k + 2];
            const unsigned ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
            indices << a << ab << ca << ab << b << bc << ca << bc << c << ab << bc << ca;
        }
        m.indices = indices;
    }
    return m;
}

// The mesh with triangle `triangle` left out (a hole of three edges in a closed mesh).
inline IndexedMesh withoutTriangle(IndexedMesh m, int triangle)
{
    m.indices.remove(3 * triangle, 3);
    return m;
}

// The triangle soup of a mesh; inward reverses every triangle's winding.
inline QVector<QVector3D> soup(const IndexedMesh& m, bool inward = false)
{
    QVector<QVector3D> out;
    out.reserve(m.indices.size());
    for (int t = 0; t + 2 < m.indices.size(); t += 3) {
        out << m.vertices[int(m.indices[t])];
        if (inward)
            out << m.vertices[int(m.indices[t + 2])] << m.vertices[int(m.indices[t + 1])];
        else
            out << m.vertices[int(m.indices[t + 1])] << m.vertices[int(m.indices[t + 2])];
    }
    return out;
}

// A closed torus soup of 2 * ringSegments * tubeSegments triangles around the z axis, outward
// wound.
inline QVector<QVector3D> torus(int ringSegments, int tubeSegments, float ringRadius = 40.0f, float tubeRadius = 12.0f)
{
    const double pi = 3.14159265358979323846;
    auto at = [&](int i, int j) {
        const double u = 2.0 * pi * (i % ringSegments) / ringSegments;
        const double v = 2.0 * pi * (j % tubeSegments) / tubeSegments;
        const double w = ringRadius + tubeRadius * std::cos(v);
        return QVector3D(float(w * std::cos(u)), float(w * std::sin(u)), float(tubeRadius * std::sin(v)));
    };
    QVector<QVector3D> out;
    out.reserve(6 * ringSegments * tubeSegments);
    for (int i = 0; i < ringSegments; ++i)
        for (int j = 0; j < tubeSegments; ++j) {
            const QVector3D a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            out << a << b << c << a << c << d;
        }
    return out;
}

// Moves every corner by a pseudo-random amount of at most `amount` per axis (fixed seed).
inline void jitter(QVector<QVector3D>& points, float amount, std::uint32_t seed = 12345)
{
    std::uint32_t state = seed;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return (float((state >> 8) & 0xFFFFu) / 65535.0f) * 2.0f - 1.0f;
    };
    for (QVector3D& p : points)
        p += QVector3D(next(), next(), next()) * amount;
}

// 0, 1, 2, ... for a soup of `corners` corners: the index array a reader gives a soup.
inline QVector<unsigned int> identityIndices(int corners)
{
    QVector<unsigned int> indices(corners);
    for (int i = 0; i < corners; ++i)
        indices[i] = static_cast<unsigned int>(i);
    return indices;
}

// The outline of a gear with `teeth` square-ish teeth about the origin, counter-clockwise: four
// corners a tooth (root, tip, tip, root), `root` and `tip` its radii; every corner but the tips'
// plain turns is reflex or convex in turn, so no fan covers it.
inline QVector<std::pair<double, double>> gearOutline(int teeth, double root, double tip)
{
    QVector<std::pair<double, double>> outline;
    const double pi = 3.14159265358979323846;
    const double step = 2 * pi / teeth;
    const double at[4] = {0.0, 0.15, 0.5, 0.65}; // fractions of a tooth's angle
    for (int k = 0; k < teeth; ++k)
        for (int c = 0; c < 4; ++c) {
            const double a = step * (k + at[c]);
            const double r = c == 0 || c == 3 ? root : tip;
            outline.append({r * std::cos(a), r * std::sin(a)});
        }
    return outline;
}

// The shoelace area of an outline, positive counter-clockwise.
inline double outlineArea(const QVector<std::pair<double, double>>& outline)
{
    double twice = 0;
    for (int i = 0; i < outline.size(); ++i) {
        const auto& a = outline[i];
        const auto& b = outline[(i + 1) % outline.size()];
        twice += a.first * b.second - b.first * a.second;
    }
    return twice / 2;
}

} // namespace Meshes
} // namespace KivoTest
