/*
 * Turns the foot points of a raft into a triangle mesh, in two stages run by FormSupportData().
 * buildSubface() joins the points into lines, widens the lines into bands with Clipper, and
 * returns the flat outline as parts, each a list of contours in millimetres at z 0.
 * buildRaftFace() tessellates each part into a bottom face, copies it to a top face at the
 * thickness and adds the side faces. The second stage takes the first contour of a part as its
 * outer edge. Points, style, thickness, radius and the target mesh must be set beforehand.
 */
#include "KivoSupportBaseBuilder.h"

#include "DelaunayTriangulator.h"
#include "KivoBaseEdgeSelection.h"
#include "KivoSupportData.h"
#include "KivoTessellator.h"
#include "KivoTriangleIndicesFunctor.h"
#include "KivoTriangleIndicesFunctorEdge.h"
#include "TriangleIndexFunctor.h"
#include "Vector2.h"

#include <QLineF>
#include <QMatrix4x4>
#include <QPair>
#include <QSet>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

const double kPi = 3.1415926535;
constexpr unsigned int kQuadStrip = 0x0008; // GL_QUAD_STRIP

using KivoBaseEdgeSelection::toIntPoint;

// A closed hexagon of radius 0.1 mm around the point, offset later as an open line.
ClipperLib::Path hexagon(const QVector3D& p)
{
    ClipperLib::Path path;
    for (int k = 0; k <= 6; ++k) {
        // Taking k % 6 makes the seventh point identical to the first. Without it the open line
        // would lack its sixth side.
        const double a = (k % 6) * kPi / 3.0;
        path.push_back(toIntPoint(float(p.x() + 0.1 * std::cos(a)), float(p.y() + 0.1 * std::sin(a))));
    }
    return path;
}

// The four corners 0.2 mm either side of the segment p0 p1.
ClipperLib::Path segmentBox(const QVector3D& p0, const QVector3D& p1)
{
    // QLineF measures angles with y pointing down, so 450 - alpha is the usual angle plus 90
    // degrees, up to full turns: the normal on the left. For p0 (0, 0) and p1 (10, 0), alpha is 0
    // and n is (0, 1); the reversed segment has alpha 180 and r is (0, -1). The corners then run
    // round the box: (0, 0.2), (10, 0.2), (10, -0.2), (0, -0.2).
    auto normalOf = [](const QVector3D& a, const QVector3D& b) {
        const double alpha = QLineF(a.x(), a.y(), b.x(), b.y()).angle();
        const double angle = (450.0 - alpha) * kPi / 180.0;
        return std::make_pair(std::cos(angle), std::sin(angle));
    };
    const auto n = normalOf(p0, p1);
    const auto r = normalOf(p1, p0);
    auto corner = [](const QVector3D& p, const std::pair<double, double>& normal) {
        return toIntPoint(float(p.x() + 0.2 * normal.first), float(p.y() + 0.2 * normal.second));
    };
    return ClipperLib::Path{corner(p0, n), corner(p1, n), corner(p1, r), corner(p0, r)};
}

// When every consecutive triple lies on one line, the two points to keep: the extremes along it.
// False when some triple is not collinear.
bool collinearExtremes(const QVector<QVector3D>& points, int& first, int& second)
{
    for (int i = 0; i + 2 < points.size(); ++i) {
        const QVector3D e1 = points[i] - points[i + 1];
        const QVector3D e2 = points[i] - points[i + 2];
        const QVector3D u1 = e1.normalized();
        const QVector3D u2 = e2.normalized();
        // Two unit vectors 0.05 apart differ by about 2.9 degrees, which is the tolerance. The sum
        // covers the case where point i lies between the other two and the directions are
        // opposite.
        if ((u1 - u2).length() >= 0.05f && (u1 + u2).length() >= 0.05f)
            return false;
    }
    // The farthest point from the first fixes the line's direction; the extremes of the
    // projections onto it are the ends, kept in their input order.
    int far = 0;
    for (int i = 1; i < points.size(); ++i)
        if ((points[i] - points[0]).lengthSquared() > (points[far] - points[0]).lengthSquared())
            far = i;
    // For x values 5, 0, 10 on one line, the farthest point is index 1 and the direction is -5.
    // The projections are 0, 25 and -25, so low is 2 and high is 1, and the points at 0 and 10 are
    // kept.
    const QVector3D direction = points[far] - points[0];
    int low = 0, high = 0;
    for (int i = 1; i < points.size(); ++i) {
        const float t = QVector3D::dotProduct(points[i] - points[0], direction);
        if (t < QVector3D::dotProduct(points[low] - points[0], direction))
            low = i;
        if (t > QVector3D::dotProduct(points[high] - points[0], direction))
            high = i;
    }
    first = std::min(low, high);
    second = std::max(low, high);
    return true;
}

// The quad-strip triangles of `strip`, as indices of its entries.
void appendStrip(const QVector<unsigned int>& strip, QVector<unsigned int>& indices)
{
    // The functor works on positions within the strip, which are then translated into the vertex
    // numbers stored there.
    TriangleIndexFunctor<KivoTriangleIndicesFunctorEdge> functor;
    functor.drawArrays(kQuadStrip, 0, strip.size());
    for (unsigned int position : qAsConst(functor.indices))
        indices.append(strip[int(position)]);
}

} // namespace

KivoSupportBaseBuilder::KivoSupportBaseBuilder() = default;

bool KivoSupportBaseBuilder::inputUsable() const
{
    // The outline works in whole hundredths of a millimetre held in 32 bits; a coordinate with no
    // such form would make the conversion undefined. The bounds leave room for the bands' reach.
    auto within = [](float v, float bound) { return std::isfinite(v) && std::fabs(v) <= bound; };
    if (!within(m_radius, kMaxRadius) || !std::isfinite(m_thickness))
        return false;
    // Only x and y are converted to whole numbers and need a bound; z just has to be finite.
    for (const QVector3D& p : qAsConst(m_points)) {
        if (!within(p.x(), kMaxCoordinate) || !within(p.y(), kMaxCoordinate) || !std::isfinite(p.z()))
            return false;
    }
    return true;
}

QSharedPointer<KivoSupportData> KivoSupportBaseBuilder::FormSupportData(KivoSupportParam::SupportShape)
{
    // The shape argument plays no part, as the form comes from the style. A null mesh is handed
    // back as null.
    if (!m_mesh)
        return m_mesh;
    auto vertices = QSharedPointer<QVector<QVector3D>>::create();
    auto indices = QSharedPointer<QVector<unsigned int>>::create();
    const Outline outline = buildSubface(m_style);
    // Nothing to build leaves the mesh exactly as it was passed in, without a call to
    // finishMesh().
    if (outline.isEmpty())
        return m_mesh;
    buildRaftFace(outline, m_style, vertices, indices);
    m_mesh->setVertexArray(vertices);
    m_mesh->setIndiceArray(indices);
    m_mesh->finishMesh();
    return m_mesh;
}

KivoSupportBaseBuilder::Outline KivoSupportBaseBuilder::buildSubface(KivoSupportParam::BaseStyle style)
{
    Outline outline;
    ClipperLib::Paths paths;
    QVector<QVector3D> uncovered;
    QVector<QVector3D> points = m_points;
    if (points.isEmpty() || !inputUsable())
        return outline;

    int first = 0, second = 0;
    // Points on one line span no triangles, so they are reduced to their two ends and handled as a
    // single segment below.
    if (points.size() >= 3 && collinearExtremes(points, first, second))
        points = {points[first], points[second]};

    if (points.size() >= 3) {
        typedef Vector2<float> Point;
        std::vector<Point> plane;
        plane.reserve(size_t(points.size()));
        for (const QVector3D& p : qAsConst(points))
            plane.emplace_back(p.x(), p.y());
        DelaunayTriangulator<Point> delaunay;
        const std::vector<DelaunayTriangle<Point>>& triangles = delaunay.delaunayTriangulate(plane);
        // Corners are copies of the points, so an exact match settles almost every point; only
        // the rest are measured against every corner.
        QSet<QPair<float, float>> corners;
        // Zero is rewritten in both the stored and the looked-up key, so that -0 and 0 count as
        // the same coordinate.
        for (const DelaunayTriangle<Point>& t : triangles)
            for (const Point& c : {t.a, t.b, t.c})
                corners.insert(qMakePair(c.x == 0.0f ? 0.0f : c.x, c.y == 0.0f ? 0.0f : c.y));
        for (const QVector3D& p : qAsConst(points)) {
            bool covered = p.z() == 0.0f
                && corners.contains(qMakePair(p.x() == 0.0f ? 0.0f : p.x(), p.y() == 0.0f ? 0.0f : p.y()));
            // The distance includes z, so a point 1e-5 or more off the plane z = 0 is never
            // covered, even directly above a corner.
            for (size_t t = 0; t < triangles.size() && !covered; ++t)
                for (const Point& c : {triangles[t].a, triangles[t].b, triangles[t].c})
                    covered = covered || (p - QVector3D(c.x, c.y, 0.0f)).length() < 1e-5f;
            if (!covered)
                uncovered.append(p);
        }
        // With fewer than two edges no lines are added here, and just the uncovered points
        // contribute to the outline.
        if (delaunay.edges.size() >= 2) {
            if (style == KivoSupportParam::BASE_STYLE_TRIANGULAR || style == KivoSupportParam::BASE_STYLE_FULL) {
                const ClipperLib::Paths selected = KivoBaseEdgeSelection::selectTriangles(triangles, delaunay.edges);
                paths.insert(paths.end(), selected.begin(), selected.end());
            } else if (!KivoBaseEdgeSelection::selectSpanningTree(delaunay.edges, paths)) {
                return Outline();
            }
        }
    } else if (points.size() == 2) {
        paths.push_back(segmentBox(points[0], points[1]));
    } else {
        paths.push_back(hexagon(points[0]));
    }
    // A point that the triangulation left out still needs raft under it, so it gets a small
    // hexagon of its own.
    for (const QVector3D& p : qAsConst(uncovered))
        paths.push_back(hexagon(p));

    // Both values are Clipper's miter limit and arc tolerance; the joins are round, so only the
    // tolerance matters. At 0.25 units, curves stay within 0.0025 mm of a true arc.
    ClipperLib::ClipperOffset offset(2.0, 0.25);
    offset.AddPaths(paths, ClipperLib::jtRound, ClipperLib::etOpenRound);
    ClipperLib::Paths solution;
    // For any other style the solution stays empty, and so do the outline and the mesh.
    if (style == KivoSupportParam::BASE_STYLE_LINEAR || style == KivoSupportParam::BASE_STYLE_TRIANGULAR
        || style == KivoSupportParam::BASE_STYLE_FULL) {
        // The distance is twice the radius, in hundredths of a millimetre: radius 0.5 gives 100
        // units, so the band reaches 1 mm to either side of its line.
        offset.Execute(solution, 2.0 * double(m_radius * 100.0f));
    }

    ClipperLib::Clipper unite;
    unite.AddPaths(solution, ClipperLib::ptSubject, true);
    // A tree is requested instead of a flat list because it records which hole belongs to which
    // outer contour.
    ClipperLib::PolyTree tree;
    unite.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    std::vector<PolygonsPart> parts;
    splitIntoParts_processPolyTreeNode(&tree, parts);

    for (const PolygonsPart& part : parts) {
        if (part.paths.empty())
            continue;
        ClipperLib::Paths contours;
        if (part.paths.size() == 1) {
            contours = part.paths;
        } else {
            ClipperLib::Clipper difference;
            // The first path is the outer contour and the others are its holes, in the order
            // splitIntoParts_processPolyTreeNode() stores them.
            difference.AddPath(part.paths.front(), ClipperLib::ptSubject, true);
            for (size_t i = 1; i < part.paths.size(); ++i)
                difference.AddPath(part.paths[i], ClipperLib::ptClip, true);
            difference.Execute(ClipperLib::ctDifference, contours, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        }
        QVector<QVector<QVector3D>> outlinePart;
        for (const ClipperLib::Path& path : contours) {
            // Holes have negative area. Those under 100 square units, or 0.01 mm², are dropped: a
            // hole of 9 by 9 units has area -81 and goes, while one of 10 by 10 has exactly -100
            // and stays.
            const float area = float(ClipperLib::Area(path));
            if (area > -100.0f && area < 0.0f)
                continue;
            QVector<QVector3D> contour;
            contour.reserve(int(path.size()));
            for (const ClipperLib::IntPoint& p : path)
                contour.append(QVector3D(float(double(p.X) / 100.0), float(double(p.Y) / 100.0), 0.0f));
            outlinePart.append(contour);
            // Stopping after the first kept contour leaves the part without holes, which makes a
            // solid plate.
            if (style == KivoSupportParam::BASE_STYLE_FULL)
                break;
        }
        outline.append(outlinePart);
    }
    return outline;
}

// The node must be the tree root or a hole, since its children are read as outer contours and
// their children as holes. Each hole is visited in turn for islands inside it, and these are
// stored before the part around them: outer A with hole B and island C gives C first, then A with
// B.
void KivoSupportBaseBuilder::splitIntoParts_processPolyTreeNode(const ClipperLib::PolyNode* node,
                                                                std::vector<PolygonsPart>& parts) const
{
    for (const ClipperLib::PolyNode* child : node->Childs) {
        PolygonsPart part;
        part.paths.push_back(child->Contour);
        for (const ClipperLib::PolyNode* hole : child->Childs) {
            part.paths.push_back(hole->Contour);
            splitIntoParts_processPolyTreeNode(hole, parts);
        }
        parts.push_back(part);
    }
}

void KivoSupportBaseBuilder::buildRaftFace(Outline outline, KivoSupportParam::BaseStyle style,
                                           QSharedPointer<QVector<QVector3D>>& vertices,
                                           QSharedPointer<QVector<unsigned int>>& indices)
{
    const float t = m_thickness;
    const bool rim = style == KivoSupportParam::BASE_STYLE_TRIANGULAR || style == KivoSupportParam::BASE_STYLE_FULL;
    for (const QVector<QVector<QVector3D>>& part : qAsConst(outline)) {
        if (part.isEmpty())
            continue;
        auto partVertices = QSharedPointer<QVector<QVector3D>>::create();
        QVector<unsigned int> partIndices;
        QVector<QSharedPointer<QVector<unsigned int>>> contours;
        // Numbering runs on across the contours of the part, so that each index matches the
        // vertex's place in partVertices.
        unsigned int running = 0;
        for (const QVector<QVector3D>& contour : part) {
            auto list = QSharedPointer<QVector<unsigned int>>::create();
            for (const QVector3D& p : contour) {
                list->append(running++);
                partVertices->append(p);
            }
            contours.append(list);
        }
        // The outer contour occupies vertices 0 to outer - 1, which the rim strips below depend
        // on.
        const int outer = part.first().size();

        KivoTessellator tessellator;
        tessellator.retessellatePolygons(partVertices, contours);
        // The tessellator may return different primitive types; the functor reduces each to plain
        // triangles so that the top face can be derived from them three indices at a time.
        QVector<unsigned int> bottom;
        for (const KivoTessellator::TessellatedPrimitive& primitive : qAsConst(tessellator.results)) {
            TriangleIndexFunctor<KivoTriangleIndicesFunctor> functor;
            functor.drawElements(unsigned(primitive.type), primitive.indices->size(), primitive.indices->constData());
            bottom += functor.indices;
        }
        partIndices += bottom;

        // The top ring copies every bottom vertex, the ones the tessellator added included, so
        // that the top copy of vertex i is always i + (vertex count) / 2.
        const int bottomCount = partVertices->size();
        // The count is fixed before the loop because the loop itself makes the vector longer.
        for (int i = 0; i < bottomCount; ++i) {
            const QVector3D& p = partVertices->at(i);
            partVertices->append(QVector3D(p.x(), p.y(), t));
        }
        // This must be read before the rim rings are appended, or half the size would no longer be
        // the offset to the top copy. With 12 bottom vertices h is 12, and vertex 3 has its copy
        // at 15.
        const unsigned int h = unsigned(partVertices->size() / 2);
        for (int i = 0; i + 2 < bottom.size(); i += 3) {
            // Swapping the last two corners reverses the winding, so the top face looks the
            // opposite way from the bottom face.
            partIndices.append(bottom[i] + h);
            partIndices.append(bottom[i + 2] + h);
            partIndices.append(bottom[i + 1] + h);
        }

        // Contour points: bottom index of point k of contour j, and its top copy.
        auto verticalWalls = [&](int firstContour) {
            int start = 0;
            for (int j = 0; j < part.size(); ++j) {
                const int m = part[j].size();
                if (j >= firstContour) {
                    QVector<unsigned int> strip;
                    // Running k up to m repeats the first pair and closes the wall. A contour of 4
                    // points gives 10 strip entries, enough for 4 quads.
                    for (int k = 0; k <= m; ++k) {
                        const unsigned int bottomIndex = unsigned(start + k % m);
                        strip.append(h + bottomIndex);
                        strip.append(bottomIndex);
                    }
                    appendStrip(strip, partIndices);
                }
                // Skipped contours still advance the start, otherwise the walls of later contours
                // would use the wrong vertices.
                start += m;
            }
        };
        if (style == KivoSupportParam::BASE_STYLE_LINEAR) {
            verticalWalls(0);
        } else if (rim) {
            const QVector<QVector3D>& outerContour = part.first();
            float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
            for (const QVector3D& p : outerContour) {
                minX = std::min(minX, p.x());
                minY = std::min(minY, p.y());
                maxX = std::max(maxX, p.x());
                maxY = std::max(maxY, p.y());
            }
            // Holes get straight walls here; the outer contour is left out because the flared rim
            // below closes it.
            verticalWalls(1);
            const float cx = (minX + maxX) / 2.0f;
            const float cy = (minY + maxY) / 2.0f;
            const float width = maxX - minX;
            const float height = maxY - minY;
            // The contour is scaled about the middle of its box so that the box gains t / 2 on
            // each side. With width 20 and t 2 the factor is 1.1, and a point 10 from the middle
            // moves to 11. The z factor of 0 does no harm because appendRing() sets z itself.
            QMatrix4x4 grow;
            grow.translate(cx, cy, 0.0f);
            grow.scale((width + t) / width, (height + t) / height, 0.0f);
            grow.translate(-cx, -cy, 0.0f);
            auto appendRing = [&](float z) {
                for (const QVector3D& p : outerContour) {
                    const QVector3D q = grow.map(p);
                    partVertices->append(QVector3D(q.x(), q.y(), z));
                }
            };
            auto ringStrip = [&](unsigned int upperStart, unsigned int lowerStart) {
                QVector<unsigned int> strip;
                for (int k = 0; k <= outer; ++k) {
                    strip.append(upperStart + unsigned(k % outer));
                    strip.append(lowerStart + unsigned(k % outer));
                }
                appendStrip(strip, partIndices);
            };
            // From bottom to top the rim slants out to ring A, rises straight to ring B and slants
            // back in to the top edge. For t 2 the rings lie at z 1 and z 1.5. Each start index is
            // taken right after its ring is appended, while that ring is still the last one.
            appendRing(t * 0.5f);
            const unsigned int ringA = unsigned(partVertices->size() - outer);
            ringStrip(ringA, 0);
            appendRing(t * 0.75f);
            const unsigned int ringB = unsigned(partVertices->size() - outer);
            ringStrip(ringB, ringA);
            ringStrip(h, ringB);
        }

        // Indices so far count from 0 within the part. The base has to be read before the part's
        // vertices are added: after a first part of 24 vertices, index 0 of the next becomes 24.
        const unsigned int base = unsigned(vertices->size());
        for (unsigned int index : qAsConst(partIndices))
            indices->append(index + base);
        *vertices += *partVertices;
    }
}
