#pragma once
// Generated triangle soups (three positions per triangle, shared corners repeated bit for bit)
// for the mesh tests and benchmarks.
#include <QVector>
#include <QVector3D>

#include <cmath>
#include <cstdint>

namespace MeshSoup {

// A closed torus of 2 * ringSegments * tubeSegments triangles around the z axis, outward wound.
inline QVector<QVector3D> torus(int ringSegments, int tubeSegments, float ringRadius = 40.0f, float tubeRadius = 12.0f)
{
    const double pi = 3.14159265358979323846;
    auto at = [&](int i, int j) {
        const double u = 2.0 * pi * (i % ringSegments) / ringSegments;
        const double v = 2.0 * pi * (j % tubeSegments) / tubeSegments;
        const double w = ringRadius + tubeRadius * std::cos(v);
        return QVector3D(float(w * std::cos(u)), float(w * std::sin(u)), float(tubeRadius * std::sin(v)));
    };
    QVector<QVector3D> soup;
    soup.reserve(6 * ringSegments * tubeSegments);
    for (int i = 0; i < ringSegments; ++i)
        for (int j = 0; j < tubeSegments; ++j) {
            const QVector3D a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            soup << a << b << c << a << c << d;
        }
    return soup;
}

// A closed UV sphere with poles; 2 * slices * (stacks - 1) triangles, outward wound.
inline QVector<QVector3D> sphere(int slices, int stacks, float radius = 25.0f)
{
    const double pi = 3.14159265358979323846;
    auto at = [&](int i, int j) {
        if (j == 0)
            return QVector3D(0, 0, radius);
        if (j == stacks)
            return QVector3D(0, 0, -radius);
        const double theta = pi * j / stacks;
        const double phi = 2.0 * pi * (i % slices) / slices;
        return QVector3D(float(radius * std::sin(theta) * std::cos(phi)), float(radius * std::sin(theta) * std::sin(phi)),
                         float(radius * std::cos(theta)));
    };
    QVector<QVector3D> soup;
    for (int i = 0; i < slices; ++i)
        for (int j = 0; j < stacks; ++j) {
            const QVector3D a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            if (j > 0)
                soup << a << b << d;
            if (j + 1 < stacks)
                soup << b << c << d;
        }
    return soup;
}

// Moves every corner by a pseudo-random amount of at most `amount` per axis (fixed seed).
inline void jitter(QVector<QVector3D>& soup, float amount, std::uint32_t seed = 12345)
{
    std::uint32_t state = seed;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return (float((state >> 8) & 0xFFFFu) / 65535.0f) * 2.0f - 1.0f;
    };
    for (QVector3D& p : soup)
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

} // namespace MeshSoup
