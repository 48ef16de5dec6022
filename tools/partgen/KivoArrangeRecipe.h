#pragma once
// The recipe of the shared arrangement corpus (shared/corpus/arrange), so that sets of the same
// kinds can be made with other seeds: boxes, 48-gon cylinders and L-shapes with a footprint of
// 5-40 mm (L-shapes 10-40 mm, arms at least 4.25 mm and at most about half their side), 3-20 mm
// tall, each centred on its footprint's box and standing on z = 0. A seed gives the same parts on
// every machine: the generator is Qt's fixed-algorithm one and the sizes are rounded to 0.01 mm.
// Header-only, plain Qt types; the bench, the tests and kivo_partgen share it.
#include <QByteArray>
#include <QPointF>
#include <QRandomGenerator>
#include <QString>
#include <QVector3D>
#include <QVector>
#include <QtEndian>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace KivoArrangeRecipe {

struct Part
{
    QString kind;   // "box", "cylinder" or "L"
    double x = 0.0; // footprint box, millimetres
    double y = 0.0;
    double height = 0.0;
    // Triangle soup, three corners per triangle, outward facing.
    QVector<QVector3D> triangles;
};

namespace detail {

inline double uniform(QRandomGenerator& random, double lo, double hi)
{
    return std::round((lo + (hi - lo) * random.generateDouble()) * 100.0) / 100.0;
}

// A prism over a counter-clockwise outline: a fan for each cap (the outline is convex or, for the
// L, star-shaped from its first corner) and two triangles per side.
inline QVector<QVector3D> prism(const QVector<QPointF>& outline, float height)
{
    QVector<QVector3D> out;
    const int n = outline.size();
    const auto at = [&](int i, float z) { return QVector3D(float(outline[i].x()), float(outline[i].y()), z); };
    for (int i = 1; i + 1 < n; ++i) {
        out << at(0, height) << at(i, height) << at(i + 1, height);
        out << at(0, 0.0f) << at(i + 1, 0.0f) << at(i, 0.0f);
    }
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        out << at(i, 0.0f) << at(j, 0.0f) << at(j, height);
        out << at(i, 0.0f) << at(j, height) << at(i, height);
    }
    return out;
}

} // namespace detail

// The part `index` of the set made with `seed`; each part has its own stream, so a set of n parts
// is the first n parts of a larger set with the same seed.
inline Part part(quint32 seed, int index, double scale = 1.0)
{
    QRandomGenerator random(seed * 7919u + quint32(index) * 104729u + 1u);
    Part p;
    const int kind = int(random.bounded(3));
    p.height = detail::uniform(random, 3.0, 20.0);
    QVector<QPointF> outline;
    if (kind == 0) {
        p.kind = QStringLiteral("box");
        p.x = detail::uniform(random, 5.0, 40.0) * scale;
        p.y = detail::uniform(random, 5.0, 40.0) * scale;
        outline = {{-p.x / 2, -p.y / 2}, {p.x / 2, -p.y / 2}, {p.x / 2, p.y / 2}, {-p.x / 2, p.y / 2}};
    } else if (kind == 1) {
        p.kind = QStringLiteral("cylinder");
        p.x = p.y = detail::uniform(random, 5.0, 40.0) * scale;
        for (int k = 0; k < 48; ++k) {
            const double a = 2.0 * M_PI * k / 48.0;
            outline.append(QPointF(p.x / 2 * std::cos(a), p.y / 2 * std::sin(a)));
        }
    } else {
        p.kind = QStringLiteral("L");
        p.x = detail::uniform(random, 10.0, 40.0) * scale;
        p.y = detail::uniform(random, 10.0, 40.0) * scale;
        const double armX = std::min(detail::uniform(random, 4.25, std::max(4.5, p.x * 0.48)) * scale, p.x / 2);
        const double armY = std::min(detail::uniform(random, 4.25, std::max(4.5, p.y * 0.48)) * scale, p.y / 2);
        const double l = -p.x / 2, b = -p.y / 2;
        outline = {{l, b}, {-l, b}, {-l, b + armY}, {l + armX, b + armY}, {l + armX, -b}, {l, -b}};
    }
    p.triangles = detail::prism(outline, float(p.height));
    return p;
}

inline QVector<Part> set(quint32 seed, int count, double scale = 1.0)
{
    QVector<Part> parts;
    for (int i = 0; i < count; ++i)
        parts.append(part(seed, i, scale));
    return parts;
}

// The part as a binary STL file's bytes.
inline QByteArray binaryStl(const Part& p)
{
    const int count = p.triangles.size() / 3;
    QByteArray bytes(80 + 4 + 50 * count, '\0');
    std::memcpy(bytes.data(), "Kivo arrangement recipe part", 28);
    char* out = bytes.data() + 80;
    qToLittleEndian(quint32(count), out);
    out += 4;
    const auto put = [&out](const QVector3D& v) {
        for (const float f : {v.x(), v.y(), v.z()}) {
            quint32 bits;
            std::memcpy(&bits, &f, 4);
            qToLittleEndian(bits, out);
            out += 4;
        }
    };
    for (int t = 0; t < count; ++t) {
        const QVector3D& a = p.triangles[3 * t];
        const QVector3D& b = p.triangles[3 * t + 1];
        const QVector3D& c = p.triangles[3 * t + 2];
        put(QVector3D::normal(a, b, c));
        put(a);
        put(b);
        put(c);
        out += 2;
    }
    return bytes;
}

} // namespace KivoArrangeRecipe
