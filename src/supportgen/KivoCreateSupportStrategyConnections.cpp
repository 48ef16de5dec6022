// The connection step of KivoCreateSupportStrategy: diagonal struts between neighbouring bodies
// that stand on feet. It stands apart from the steps that build the chains because it works on
// finished records alone and in plan: the feet's tops are triangulated (DelaunayTriangulator),
// the triangulation's edges thinned, and a zigzag of struts climbed along each edge left, each
// strut tested against the model. It runs only when connections are on.
#include "KivoCreateSupportStrategy.h"

#include "DelaunayTriangulator.h"
#include "KivoCreateSupports.h"
#include "KivoSupportTreeData.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Braces neighbouring bodies in three stages that must stay in order: choose the pairs, plan their
// struts, record them. Pairs come from edges between plan points that carry plain record pointers,
// so m_records must keep those bodies alive throughout. Planning reads the bodies and writes into
// a list per pair, which lets pairs run in parallel. Recording changes m_records and the bodies'
// own connection lists, so it waits until planning is over. The overloads that take two bodies do
// the planning and recording for a single pair.
typedef KivoSupportTreeData Record;
typedef QSharedPointer<KivoSupportTreeData> RecordPtr;

} // namespace

void KivoCreateSupportStrategy::generateSupportConnectionTreeData()
{
    std::vector<PlanPoint> points;
    for (const RecordPtr& x : qAsConst(m_records)) {
        if (x->type == Record::SUPPORT_DATA_BODY) {
            const RecordPtr next = x->nextSupport();
            if (x->length < 6.0f)
                continue;
            // A point carries its body along, so an edge of the triangulation leads straight back
            // to the two records it joins.
            if (next && next->type == Record::SUPPORT_DATA_FOOT)
                points.emplace_back(x->startPoint.x(), x->startPoint.y(), x.data());
        }
        if (canceled())
            throw KivoCreateSupports::SUPPORT_WORK_CANCELED;
    }
    if (!points.empty()) {
        const KivoSupportSettings& param = m_settings;
        DelaunayTriangulator<PlanPoint> triangulator;
        triangulator.delaunayTriangulate(points);
        // Both limits are inclusive: with a body radius of 1 and a point space of 4, edges from 2
        // to 12 long pass the length test.
        filterConnectionEdges(triangulator, 2.0f * param.bodyRadius, 3.0f * param.pointSpace);
        // The zigzags of different pairs do not depend on each other: they are climbed side by
        // side and their struts recorded in edge order.
        const std::vector<DelaunayEdge<PlanPoint>> edges = triangulator.edges;
        // Sized before the parallel part, so each task fills its own slot and needs no lock.
        std::vector<std::vector<Strut>> struts(edges.size());
        m_probe.forEachTest(int(edges.size()), [&](int k) {
            const DelaunayEdge<PlanPoint>& edge = edges[size_t(k)];
            if (!edge.first.record || !edge.second.record)
                return;
            QVector3D start;
            QVector3D end;
            const float d = firstStrut(edge.first.record, edge.second.record, start, end);
            planStruts(start, end, edge.first.record, edge.second.record, d, struts[size_t(k)]);
        });
        for (const std::vector<Strut>& pair : struts)
            addStruts(pair);
    }
    // A cancel raised during planning is met here at the latest, even if struts were already
    // recorded; createSupport catches the throw before any node is built from them.
    if (canceled())
        throw KivoCreateSupports::SUPPORT_WORK_CANCELED;
}

// Edges to drop are collected triangle by triangle and erased afterwards, so one triangle's
// verdict removes an edge even where the neighbouring triangle would keep it.
void KivoCreateSupportStrategy::filterConnectionEdges(DelaunayTriangulator<PlanPoint>& triangulator, float minLength,
                                                      float maxLength)
{
    typedef DelaunayEdge<PlanPoint> Edge;
    std::vector<Edge> collected;
    auto planLength = [](const Edge& e) { return std::hypot(e.first.x - e.second.x, e.first.y - e.second.y); };
    auto same = [](const PlanPoint& a, const PlanPoint& b) { return a.x == b.x && a.y == b.y; };
    for (const DelaunayTriangle<PlanPoint>& t : triangulator.triangles) {
        const Edge* edges[3] = {&t.e1, &t.e2, &t.e3};
        // An edge already out by length takes no part in the angle test; otherwise a too short
        // edge could also cost the longer one beside it.
        bool flagged[3] = {false, false, false};
        for (int k = 0; k < 3; ++k) {
            const float length = planLength(*edges[k]);
            if (length > maxLength || length < minLength) {
                collected.push_back(*edges[k]);
                flagged[k] = true;
            }
        }
        static const int pairs[3][2] = {{0, 1}, {1, 2}, {2, 0}};
        for (const auto& pair : pairs) {
            const Edge& e = *edges[pair[0]];
            const Edge& g = *edges[pair[1]];
            QVector3D u;
            QVector3D v;
            auto vectors = [&](const PlanPoint& corner, const PlanPoint& endE, const PlanPoint& endG) {
                u = QVector3D(endE.x - corner.x, endE.y - corner.y, 0.0f).normalized();
                v = QVector3D(endG.x - corner.x, endG.y - corner.y, 0.0f).normalized();
            };
            // Two edges may share their corner in any of four ways; both vectors must point away
            // from it, or the sign of the dot product would flip. Without a match both stay zero
            // and nothing is dropped.
            if (same(e.first, g.first))
                vectors(e.first, e.second, g.second);
            else if (same(e.first, g.second))
                vectors(e.first, e.second, g.first);
            else if (same(e.second, g.first))
                vectors(e.second, e.first, g.second);
            else if (same(e.second, g.second))
                vectors(e.second, e.first, g.first);
            const float dot = QVector3D::dotProduct(u, v);
            // A cosine above 0.939 means an angle under about 20 degrees. Sides of 10, 10 and 3
            // give (100 + 100 - 9) / 200 = 0.955 between the long ones, so one of them goes; on a
            // tie it is the second of the pair.
            if (double(dot) > 0.939 && !flagged[pair[0]] && !flagged[pair[1]]) {
                const float le = planLength(e);
                const float lg = planLength(g);
                if (le > lg)
                    collected.push_back(e);
                else
                    collected.push_back(g);
            }
        }
    }
    std::vector<Edge>& list = triangulator.edges;
    for (const Edge& c : collected) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const Edge& e) {
                                      // Triangles sharing an edge may hold it in opposite
                                      // directions, so both orders count as the same edge.
                                      return (same(e.first, c.first) && same(e.second, c.second))
                                          || (same(e.first, c.second) && same(e.second, c.first));
                                  }),
                   list.end());
    }
    for (size_t i = 0; i < list.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            // The first of several equal edges stays. A second copy would give the same pair of
            // bodies its struts twice.
            if (delaunayEdgeAlmostEqual(list[j], list[i])) {
                list[i].bad = true;
                break;
            }
        }
    }
    list.erase(std::remove_if(list.begin(), list.end(), [](const Edge& e) { return e.bad; }), list.end());
}

// Gives the lowest strut and returns the plan distance d. With both directions (0, 0, -1), both
// lower ends at z = 1 and d = 4, it runs from z = 1.5 on a to z = 5.5 on b: a rise equal to the
// run, so 45 degrees.
float KivoCreateSupportStrategy::firstStrut(const KivoSupportTreeData* a, const KivoSupportTreeData* b,
                                            QVector3D& start, QVector3D& end)
{
    const float d = QVector3D(a->startPoint.x(), a->startPoint.y(), 0.0f)
                        .distanceToPoint(QVector3D(b->startPoint.x(), b->startPoint.y(), 0.0f));
    start = a->endPoint - 0.5f * a->direction;
    end = b->endPoint - 0.5f * b->direction - d * b->direction;
    return d;
}

void KivoCreateSupportStrategy::generateSupportConnectionTreeData(KivoSupportTreeData* a, KivoSupportTreeData* b)
{
    QVector3D start;
    QVector3D end;
    const float d = firstStrut(a, b, start, end);
    generateSupportConnectionTreeData(start, end, a, b, d);
}

void KivoCreateSupportStrategy::generateSupportConnectionTreeData(QVector3D& start, QVector3D& end,
                                                                  KivoSupportTreeData* a, KivoSupportTreeData* b,
                                                                  float d)
{
    std::vector<Strut> struts;
    planStruts(start, end, a, b, d, struts);
    addStruts(struts);
}

// Changes start and end in the caller's variables, while swapping a and b stays local. It only
// appends to struts and leaves the records alone.
void KivoCreateSupportStrategy::planStruts(QVector3D& start, QVector3D& end, KivoSupportTreeData* a,
                                           KivoSupportTreeData* b, float d, std::vector<Strut>& struts)
{
    // Each strut climbs at least 2 b, so a pair of real bodies ends after a few dozen struts; the
    // zigzag is a loop rather than a recursion so that no body height can exhaust the stack.
    while (start.z() <= a->startPoint.z() && end.z() <= b->startPoint.z() && d > 0.0f) {
        bool conflict = false;
        isConflict(start, end, float(2.4 * double(a->startRadius)), conflict, KivoConflictVisitor::ORTHO_MODE);
        const QVector3D oldStart = start;
        if (conflict) {
            // A blocked strut is not recorded; the next try starts just above its far end and
            // leans the other way. From 1.5 and 5.5 with d = 4, it runs from 6 to 10.5.
            start = end - 0.5f * b->direction;
            end = oldStart - 2.0f * (d * a->direction + 0.5f * a->direction);
        } else {
            struts.push_back({start, end, a, b});
            // The next strut starts d above the last one's end, on the same body. From 1.5 and 5.5
            // with d = 4, it runs from 9.5 to 13.5, again rising 4.
            start = end - (2.0f * d - d) * b->direction;
            end = oldStart - (2.0f * d + d) * a->direction;
        }
        // The new start lies on the old b, so the swap keeps start on a and end on b for the
        // height checks and the test radius.
        std::swap(a, b);
    }
}

// Not for use inside parallel planning or a loop over m_records, since it appends to that list and
// to both bodies.
void KivoCreateSupportStrategy::addStruts(const std::vector<Strut>& struts)
{
    const KivoSupportSettings& param = m_settings;
    for (const Strut& strut : struts) {
        auto c = RecordPtr::create();
        c->type = Record::SUPPORT_DATA_CONNECTION;
        c->startPoint = strut.start;
        c->endPoint = strut.end;
        c->direction = (strut.end - strut.start).normalized();
        c->shape = param.shape;
        c->startRadius = param.bodyRadius;
        c->endRadius = c->startRadius;
        c->length = strut.start.distanceToPoint(strut.end);
        c->connectedSupports << strut.a << strut.b;
        // Both bodies and m_records share the one connection record, so it can be reached from
        // either end.
        strut.a->connections.append(c);
        strut.b->connections.append(c);
        m_records.append(c);
    }
}
