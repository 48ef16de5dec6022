#pragma once
// The welding rule in its plain form, for checking the fast weld map against: an ordered map
// keyed by position under the tolerant order (z, then y, then x, 1e-5 each), looked up with
// lower_bound. Slow, and exactly what the rule describes, including its order dependence.
#include <QFile>
#include <QVector>
#include <QVector3D>

#include <map>

namespace WeldReference {

struct TolerantLess
{
    bool operator()(const QVector3D& a, const QVector3D& b) const
    {
        const double tolerance = 1e-5;
        if (a.z() < b.z() - tolerance)
            return true;
        if (a.z() > b.z() + tolerance)
            return false;
        if (a.y() < b.y() - tolerance)
            return true;
        if (a.y() > b.y() + tolerance)
            return false;
        return a.x() < b.x() - tolerance;
    }
};

// Welds a soup (three positions per triangle) into vertices and indices.
inline void weld(const QVector<QVector3D>& soup, QVector<QVector3D>& vertices, QVector<unsigned int>& indices)
{
    std::map<QVector3D, unsigned int, TolerantLess> map;
    const TolerantLess less;
    for (const QVector3D& p : soup) {
        auto it = map.lower_bound(p);
        if (it != map.end() && !less(p, it->first)) {
            indices.append(it->second);
            continue;
        }
        const unsigned int index = static_cast<unsigned int>(vertices.size());
        map.emplace_hint(it, p, index);
        indices.append(index);
        vertices.append(p);
    }
}

// The triangles of an OBJ file as a soup: "v" positions and "f" polygons fanned from their
// first corner (texture and normal references ignored). Enough for the test models.
inline QVector<QVector3D> objSoup(const QString& path)
{
    QVector<QVector3D> positions;
    QVector<QVector3D> soup;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return soup;
    while (!file.atEnd()) {
        const QList<QByteArray> words = file.readLine().simplified().split(' ');
        if (words.size() >= 4 && words[0] == "v") {
            positions.append(QVector3D(words[1].toFloat(), words[2].toFloat(), words[3].toFloat()));
        } else if (words.size() >= 4 && words[0] == "f") {
            QVector<int> corners;
            for (int i = 1; i < words.size(); ++i)
                corners.append(words[i].split('/').first().toInt() - 1);
            for (int i = 2; i < corners.size(); ++i)
                soup << positions.value(corners[0]) << positions.value(corners[i - 1]) << positions.value(corners[i]);
        }
    }
    return soup;
}

} // namespace WeldReference
