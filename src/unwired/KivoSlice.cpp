/*
 * Links the loose cut lines of a slice into chains and draws them. Segments are added first, then
 * sorted by the x of p1, and only then linked, because the neighbour lookup is a binary search
 * over that order. Linking joins the end p2 of a segment to the nearest free start p1. The drawing
 * methods need a current OpenGL context.
 */
#include "KivoSlice.h"

#include "KivoSegment.h"
#include "KivoSliceGeometry.h"

#include <GL/gl.h>

#include <algorithm>

namespace {
// The window is wider than the link tolerance, so a start within 0.03 of a point lies inside the x
// range searched.
constexpr double kWindow = 0.04;
constexpr float kLinkTolerance = 0.03f;
} // namespace

KivoSlice::KivoSlice(double height, int index)
    : m_height(height)
    , m_index(index)
{
}

KivoSlice::~KivoSlice()
{
    qDeleteAll(segments);
}

void KivoSlice::AddSegment(KivoSegment* segment)
{
    // The slice owns the segment from here on and its destructor deletes it, so a segment must be
    // added just once.
    segments.append(segment);
}

void KivoSlice::GenerateSegments(KivoModelInstance*)
{
}

void KivoSlice::SortSegmentsByX()
{
    std::sort(segments.begin(), segments.end(), KivoSegment::lessthanX);
}

void KivoSlice::GetSegmentsAroundX(QVector<KivoSegment*>& out, double x)
{
    out.clear();
    const double low = x - kWindow, high = x + kWindow;
    int first = 0, last = segments.size() - 1, found = -1;
    while (first <= last) {
        const int middle = (first + last) / 2;
        const double value = segments[middle]->p1.x();
        if (value < low) {
            first = middle + 1;
        } else if (value > high) {
            last = middle - 1;
        } else {
            found = middle;
            break;
        }
    }
    if (found < 0)
        return;
    // The search may land anywhere in the window, so this steps back to the nearest entry at or
    // below low, or to index 0. That entry is returned too; ConnectSegmentNeighbors drops it by
    // its distance.
    while (found > 0 && segments[found]->p1.x() > low)
        --found;
    for (int i = found; i < segments.size() && segments[i]->p1.x() < high; ++i)
        out.append(segments[i]);
}

void KivoSlice::ConnectSegmentNeighbors()
{
    QVector<KivoSegment*> candidates;
    for (KivoSegment* s : segments) {
        if (s->next)
            continue;
        GetSegmentsAroundX(candidates, s->p2.x());
        KivoSegment* best = nullptr;
        float bestDistance = 100000.0f;
        for (KivoSegment* candidate : candidates) {
            // A segment may not follow itself, and a candidate with a predecessor is taken, so a
            // start is linked at most once.
            if (candidate == s || candidate->previous)
                continue;
            const float distance = Distance2D(s->p2, candidate->p1);
            if (!IsZero(distance, kLinkTolerance))
                continue;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = candidate;
            }
        }
        if (!best)
            continue;
        s->next = best;
        best->previous = s;
        // Closing the gap moves p2, so the normal is formed again. p1 stays, which keeps the sort
        // order valid for the rest of the loop.
        s->p2 = best->p1;
        s->FormNormal();
    }
}

bool KivoSlice::TestIntersection(QVector2D& out, KivoSegment* s, KivoSegment* t)
{
    if (!SegmentIntersection(out, s->p1, s->p2, t->p1, t->p2))
        return false;
    const float tolerance = 0.001f;
    // Segments that merely touch at their ends do not count as crossing; out is set even then.
    return !IsZero(Distance2D(s->p2, t->p1), tolerance) && !IsZero(Distance2D(s->p1, t->p2), tolerance)
        && !IsZero(Distance2D(s->p1, t->p1), tolerance) && !IsZero(Distance2D(s->p2, t->p2), tolerance);
}

void KivoSlice::Render()
{
    glEnable(GL_BLEND);
    // Colours add up, so overlapping areas come out brighter.
    glBlendFunc(GL_ONE, GL_ONE);
    for (KivoLoop& loop : loops)
        loop.RenderTriangles();
}

void KivoSlice::RenderOutlines()
{
    glBegin(GL_LINES);
    for (const KivoSegment* segment : segments) {
        glVertex3f(segment->p1.x(), segment->p1.y(), 0.0f);
        glVertex3f(segment->p2.x(), segment->p2.y(), 0.0f);
    }
    glEnd();
}

void KivoSlice::DebugRender(bool normals, bool links, bool triangles, bool order)
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    const int count = loops.size();
    for (int i = 0; i < count; ++i) {
        KivoLoop& loop = loops[i];
        if (triangles)
            loop.RenderTriangles();
        for (const KivoSegment* segment : loop.segments) {
            const QVector2D middle = (segment->p1 + segment->p2) / 2.0f;
            if (normals) {
                glColor3f(0.0f, 0.0f, 1.0f);
                glBegin(GL_LINES);
                glVertex3f(middle.x(), middle.y(), 0.0f);
                glVertex3f(middle.x() + segment->normal.x(), middle.y() + segment->normal.y(), 0.0f);
                glEnd();
                glColor3f(1.0f, 1.0f, 1.0f);
            }
            if (links && segment->next) {
                const QVector2D other = (segment->next->p1 + segment->next->p2) / 2.0f;
                glColor3f(1.0f, 1.0f, 0.0f);
                glBegin(GL_LINES);
                glVertex3f(middle.x(), middle.y(), 0.0f);
                glVertex3f(other.x(), other.y(), 0.0f);
                glEnd();
                glColor3f(1.0f, 1.0f, 1.0f);
            }
            if (order) {
                // Red grows with the loop index: the third of four loops gets 2 / 4 = 0.5.
                glColor3f(float(i) / float(count), 0.0f, 1.0f);
                glBegin(GL_LINES);
                glVertex3f(segment->p1.x(), segment->p1.y(), 0.0f);
                glVertex3f(segment->p2.x(), segment->p2.y(), 0.0f);
                glEnd();
            }
        }
    }
}
