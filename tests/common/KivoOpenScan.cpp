/*
 * Builds the open triangle meshes that tests use as scans of a known shape. A model file is read,
 * turned upright and scaled; it is then clipped by two sloping planes, given small holes and moved
 * down until its lowest used corner lies at z = 0. The uncut model moves by the same amount, so
 * both stay in one frame, and the stored drop leads from there back to the heights in which the
 * cuts are defined. Clipping and dropping triangles leave the vertex list intact, so anything that
 * measures a cut mesh should go through its indices. If the model file cannot be opened, the
 * meshes come out empty.
 */
#include "KivoOpenScan.h"

#include <QFile>
#include <QHash>
#include <QPair>
#include <QRectF>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <tuple>

namespace KivoTest::OpenScan {

const char* const kBunnyFile = "/usr/share/glmark2/models/bunny.obj";

namespace {

// The two cuts, in mm after scaling: one under the body, rising 8° toward +x, so that its rim runs
// through a band of planes from the base up; one through the ears, falling 10° toward +x. Both
// keep the side toward -x of a line across each plane.
constexpr double kBaseHeight = 2.0;
const double kBaseSlope = std::tan(8.0 * M_PI / 180.0);
constexpr double kEarsHeight = 50.0;
// Measured like the cut heights, before the mesh is set down.
constexpr float kEarHoleHeight = 49.0f;
const double kEarsSlope = std::tan(10.0 * M_PI / 180.0);

// Height over the base plane, measured along z rather than square to the plane; zero or more is
// the side kept.
double aboveBase(const QVector3D& v)
{
    return v.z() - (kBaseHeight + kBaseSlope * v.x());
}

// Positive under the ears plane, so that keptAbove() can take both cuts with the same sign rule.
double belowEars(const QVector3D& v)
{
    return (kEarsHeight - kEarsSlope * v.x()) - v.z();
}

} // namespace

// The turn (x, -z, y) is a rotation, not a mirroring, so the triangles keep their sense. The
// result is 60 mm high, stands on z = 0 and is centred on x and y by its bounding box.
Meshes::IndexedMesh scannedBunny()
{
    Meshes::IndexedMesh m = objFile(QString::fromLatin1(kBunnyFile));
    // Without vertices the bounds below would keep their start values and give no usable scale.
    if (m.vertices.isEmpty())
        return m;
    // The file is y up; turned about x so that y becomes z.
    for (QVector3D& v : m.vertices)
        v = QVector3D(v.x(), -v.z(), v.y());
    QVector3D low(FLT_MAX, FLT_MAX, FLT_MAX), high(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const QVector3D& v : m.vertices) {
        low = QVector3D(std::min(low.x(), v.x()), std::min(low.y(), v.y()), std::min(low.z(), v.z()));
        high = QVector3D(std::max(high.x(), v.x()), std::max(high.y(), v.y()), std::max(high.z(), v.z()));
    }
    // One factor for all three axes keeps the proportions: a model 1.5 units high is multiplied by
    // 40.
    const float scale = 60.0f / (high.z() - low.z());
    const QVector3D centre((low.x() + high.x()) / 2, (low.y() + high.y()) / 2, low.z());
    for (QVector3D& v : m.vertices)
        v = (v - centre) * scale;
    return m;
}

// Vertices at exactly equal positions become one, so that triangles meeting there share indices
// and edges can be matched by number.
Meshes::IndexedMesh objFile(const QString& path)
{
    Meshes::IndexedMesh m;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return m;
    std::map<std::tuple<float, float, float>, unsigned> shared;
    QVector<unsigned> numbers; // the file's vertex numbers, from 1, to the shared ones
    while (!file.atEnd()) {
        // A blank line still gives one empty field, so first() has something to return.
        const QList<QByteArray> fields = file.readLine().simplified().split(' ');
        if (fields.first() == "v" && fields.size() >= 4) {
            const QVector3D v(fields[1].toFloat(), fields[2].toFloat(), fields[3].toFloat());
            // emplace() leaves an existing position alone and returns its index; the new index is
            // used only when the position is new.
            const auto placed = shared.emplace(std::make_tuple(v.x(), v.y(), v.z()), unsigned(m.vertices.size()));
            if (placed.second)
                m.vertices << v;
            // Repeated positions get an entry too, otherwise the later vertex numbers in the faces
            // would shift.
            numbers << placed.first->second;
        } else if (fields.first() == "f") {
            QVector<unsigned> corners;
            // Only the number before the first slash is the position: "5/2/7" reads entry 4 of the
            // list.
            for (int k = 1; k < fields.size(); ++k)
                corners << numbers.value(fields[k].split('/').first().toInt() - 1);
            // A fan from the first corner: 0 1 2 3 gives 0 1 2 and 0 2 3. Triangles that lost a
            // corner to the merging are left out.
            for (int k = 2; k < corners.size(); ++k)
                if (corners[0] != corners[k - 1] && corners[k - 1] != corners[k] && corners[k] != corners[0])
                    m.indices << corners[0] << corners[k - 1] << corners[k];
        }
    }
    return m;
}

// Clips each triangle to where side is zero or more, keeping its sense. New points are placed by
// linear interpolation, so they lie on the border only if side is linear, as for a plane.
Meshes::IndexedMesh keptAbove(const Meshes::IndexedMesh& m, const std::function<double(const QVector3D&)>& side)
{
    Meshes::IndexedMesh out;
    out.vertices = m.vertices;
    QVector<double> s(m.vertices.size());
    for (int i = 0; i < m.vertices.size(); ++i)
        s[i] = side(m.vertices[i]);
    QHash<QPair<unsigned, unsigned>, unsigned> cuts;
    const auto cut = [&](unsigned a, unsigned b) {
        // Neighbouring triangles run through their common edge in opposite directions; the sorted
        // key gives both the same new vertex, so no crack opens along the cut.
        const auto key = qMakePair(std::min(a, b), std::max(a, b));
        const auto found = cuts.constFind(key);
        if (found != cuts.constEnd())
            return found.value();
        // The ends have different signs, so the divisor is never zero. With s = 3 and -1, t is 3/4
        // of the way from the first to the second.
        const double t = s[int(key.first)] / (s[int(key.first)] - s[int(key.second)]);
        const QVector3D& p = m.vertices[int(key.first)];
        const QVector3D& q = m.vertices[int(key.second)];
        const unsigned index = unsigned(out.vertices.size());
        out.vertices << p + float(t) * (q - p);
        cuts.insert(key, index);
        return index;
    };
    for (int k = 0; k < m.triangleCount(); ++k) {
        // One kept corner gives three points, two give four and so two triangles, none gives an
        // empty polygon.
        QVector<unsigned> polygon;
        for (int d = 0; d < 3; ++d) {
            const unsigned a = m.indices[3 * k + d];
            const unsigned b = m.indices[3 * k + (d + 1) % 3];
            const bool keepA = s[int(a)] >= 0, keepB = s[int(b)] >= 0;
            if (keepA)
                polygon << a;
            if (keepA != keepB)
                polygon << cut(a, b);
        }
        for (int i = 1; i + 1 < polygon.size(); ++i)
            out.indices << polygon[0] << polygon[i] << polygon[i + 1];
    }
    return out;
}

// A triangle goes or stays whole, judged by its centre, so the hole's rim follows existing edges.
Meshes::IndexedMesh withoutTriangles(const Meshes::IndexedMesh& m, const std::function<bool(const QVector3D&)>& drop)
{
    Meshes::IndexedMesh out;
    out.vertices = m.vertices;
    for (int k = 0; k < m.triangleCount(); ++k) {
        const QVector3D centre = (m.vertices[int(m.indices[3 * k])] + m.vertices[int(m.indices[3 * k + 1])]
                                  + m.vertices[int(m.indices[3 * k + 2])])
            / 3;
        if (!drop(centre))
            out.indices << m.indices[3 * k] << m.indices[3 * k + 1] << m.indices[3 * k + 2];
    }
    return out;
}

Meshes::IndexedMesh setDown(Meshes::IndexedMesh m)
{
    // Only vertices that a triangle uses count: cut-away ones stay in the list.
    float low = FLT_MAX;
    for (const unsigned i : m.indices)
        low = std::min(low, m.vertices[int(i)].z());
    for (QVector3D& v : m.vertices)
        v.setZ(v.z() - low);
    return m;
}

// Closes each opening with a fan of triangles around the mean of its rim corners. It relies on a
// rim corner belonging to one opening, since the hash holds one successor for each.
Meshes::IndexedMesh filled(Meshes::IndexedMesh m)
{
    // Directed edges; an edge whose reverse is absent has a triangle on one side only and is part
    // of a rim.
    QHash<QPair<unsigned, unsigned>, int> edges;
    for (int i = 0; i < m.indices.size(); ++i)
        edges.insert(qMakePair(m.indices[i], m.indices[i - i % 3 + (i + 1) % 3]), i);
    QHash<unsigned, unsigned> rim; // from each rim corner to the next, against the triangles' sense
    for (auto it = edges.cbegin(); it != edges.cend(); ++it)
        if (!edges.contains(qMakePair(it.key().second, it.key().first)))
            rim.insert(it.key().second, it.key().first);
    while (!rim.isEmpty()) {
        QVector<unsigned> loop;
        // take() removes each corner as it is passed, so the walk ends on coming back to its
        // start.
        for (unsigned v = rim.begin().key(); rim.contains(v);) {
            loop << v;
            v = rim.take(v);
        }
        QVector3D centre;
        for (const unsigned v : loop)
            centre += m.vertices[int(v)] / float(loop.size());
        const unsigned c = unsigned(m.vertices.size());
        m.vertices << centre;
        for (int i = 0; i < loop.size(); ++i)
            m.indices << loop[i] << loop[(i + 1) % loop.size()] << c;
    }
    return m;
}

// Both plane equations solved for x; the smaller limit holds. At height 5 the base allows x up to
// 3 / 0.141, about 21, and the ears up to 45 / 0.176, about 255, so the edge is at 21. The 1000 mm
// stand for no limit on the other sides.
QPolygonF CutScan::kept(double z) const
{
    const double height = z + drop;
    const double edge = std::min((height - kBaseHeight) / kBaseSlope, (kEarsHeight - height) / kEarsSlope);
    return QPolygonF(QRectF(QPointF(-1000.0, -1000.0), QPointF(edge, 1000.0)));
}

CutScan cutScan()
{
    CutScan scan;
    scan.whole = scannedBunny();
    Meshes::IndexedMesh cut = keptAbove(keptAbove(scan.whole, aboveBase), belowEars);
    // A few faces taken out of both flanks a little above the cut, where the planes that cross
    // its rim cross these holes too: small gaps beside the wide one.
    QVector<QVector3D> holes;
    // Heights are taken from the sloping base plane, within 0.3 mm; the outermost corners in y on
    // the -x half become the hole centres.
    for (const double height : {3.0, 4.5}) {
        QVector3D left(0, FLT_MAX, 0), right(0, -FLT_MAX, 0);
        for (const unsigned i : cut.indices) {
            const QVector3D& v = cut.vertices[int(i)];
            if (std::fabs(v.z() - (kBaseHeight + kBaseSlope * v.x() + height)) > 0.3 || v.x() > 0)
                continue;
            if (v.y() < left.y())
                left = v;
            if (v.y() > right.y())
                right = v;
        }
        holes << left << right;
    }
    // And a hole through the left ear, both its sides: the planes through it leave four ends at
    // the corners of a window about as wide as the ear is thick, which pair as well across the
    // ear as along it.
    QVector3D ear;
    // Left of x = -15 the ears cut lies above 52.6 mm, so it has removed none of the vertices in
    // this band.
    int earCorners = 0;
    for (const QVector3D& v : cut.vertices)
        if (std::fabs(v.z() - kEarHoleHeight) < 0.5f && v.x() < -15.0f && v.y() > 5.0f) {
            ear += v;
            ++earCorners;
        }
    // With no corner found, the centre goes far below the model, where it removes nothing.
    scan.earHole = earCorners > 0 ? ear / float(earCorners) : QVector3D(0, 0, -1000);
    cut = withoutTriangles(cut, [&holes, &scan](const QVector3D& centre) {
        return (centre - scan.earHole).length() < kEarHoleRadius
            || std::any_of(holes.cbegin(), holes.cend(),
                           [&centre](const QVector3D& hole) { return (centre - hole).length() < 0.5f; });
    });
    // Taken after the holes are made, from the same corners setDown() uses, because the whole
    // model and the ear hole must move by exactly that amount.
    float low = FLT_MAX;
    for (const unsigned i : cut.indices)
        low = std::min(low, cut.vertices[int(i)].z());
    scan.drop = low;
    scan.open = setDown(cut);
    scan.earHole.setZ(scan.earHole.z() - low);
    for (QVector3D& v : scan.whole.vertices)
        v.setZ(v.z() - low);
    return scan;
}

// cut is a fraction of the height: 0.1 of 60 mm drops each triangle with a corner below 6 mm.
// Nothing is clipped, so the rim is jagged.
Meshes::IndexedMesh openBase(float cut)
{
    const Meshes::IndexedMesh whole = scannedBunny();
    float low = FLT_MAX, high = -FLT_MAX;
    for (const QVector3D& v : whole.vertices) {
        low = std::min(low, v.z());
        high = std::max(high, v.z());
    }
    const float floor = low + cut * (high - low);
    Meshes::IndexedMesh m;
    m.vertices = whole.vertices;
    for (int k = 0; k < whole.triangleCount(); ++k) {
        const unsigned* corners = whole.indices.constData() + 3 * k;
        if (std::all_of(corners, corners + 3, [&](unsigned i) { return whole.vertices[int(i)].z() >= floor; }))
            m.indices << corners[0] << corners[1] << corners[2];
    }
    // With no triangles left there is no lowest corner to set down on.
    return m.indices.isEmpty() ? m : setDown(m);
}

} // namespace KivoTest::OpenScan
