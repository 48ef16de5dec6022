#pragma once
// A small SLC writer for the conversion tests: header text, reserved area, sampling table and
// layers of float boundaries, little-endian as the format has them.
#include <QByteArray>
#include <QPolygonF>
#include <QVector>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <utility>

namespace KivoSlcTest {

struct Layer
{
    float z = 0.0f;
    QVector<QPolygonF> boundaries;
};

inline void putU32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian<quint32>(value, bytes);
    out.append(bytes, 4);
}

inline void putFloat(QByteArray& out, float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, 4);
    putU32(out, bits);
}

// Header up to and including 0D 0A 1A, then the 256 reserved bytes.
inline QByteArray header(const QByteArray& text = "-SLCVER 2.0 -UNIT MM -TYPE PART")
{
    QByteArray out = text + "\r\n\x1a";
    out.append(256, '\0');
    return out;
}

inline QByteArray samplingTable(const QVector<std::pair<float, float>>& entries)
{
    QByteArray out;
    out.append(static_cast<char>(entries.size()));
    for (const auto& entry : entries) {
        putFloat(out, entry.first);
        putFloat(out, entry.second);
        putFloat(out, 0.0f);
        putFloat(out, 0.0f);
    }
    return out;
}

inline QByteArray layers(const QVector<Layer>& list)
{
    QByteArray out;
    for (const Layer& layer : list) {
        putFloat(out, layer.z);
        putU32(out, static_cast<quint32>(layer.boundaries.size()));
        for (const QPolygonF& polygon : layer.boundaries) {
            putU32(out, static_cast<quint32>(polygon.size()));
            putU32(out, 0);
            for (const QPointF& p : polygon) {
                putFloat(out, static_cast<float>(p.x()));
                putFloat(out, static_cast<float>(p.y()));
            }
        }
    }
    return out;
}

inline QByteArray endMarker(float z = 0.0f)
{
    QByteArray out;
    putFloat(out, z);
    putU32(out, 0xFFFFFFFFu);
    return out;
}

// A closed square about the origin, the closing vertex repeated; counter-clockwise unless asked.
inline QPolygonF square(double half, bool clockwise = false)
{
    QPolygonF p;
    p << QPointF(-half, -half) << QPointF(half, -half) << QPointF(half, half) << QPointF(-half, half)
      << QPointF(-half, -half);
    if (clockwise)
        std::reverse(p.begin(), p.end());
    return p;
}

// `count` layers of a 10 mm cube (or a ring: the cube with a 4 mm square hole), 0.05 mm apart.
inline QByteArray cubeFile(int count, bool ring = false, float thickness = 0.05f)
{
    QVector<Layer> list;
    for (int i = 0; i < count; ++i) {
        Layer layer;
        layer.z = thickness * static_cast<float>(i + 1);
        layer.boundaries << square(5.0);
        if (ring)
            layer.boundaries << square(2.0, true);
        list << layer;
    }
    return header() + samplingTable({{0.0f, thickness}}) + layers(list) + endMarker();
}

} // namespace KivoSlcTest
