/*
 * Traces a contour over linked segments and repairs it in place. Construction finds the starting
 * segment; Grow then follows the next links and claims free segments through their loop pointer,
 * which doubles as the visited mark. The repairs work on data that must stay in agreement: the end
 * points, the next and previous links, and the segment list with its count. The polygon is read
 * from the links, so it has to be formed after the repairs.
 */
#include "KivoLoop.h"

#include "KivoLogCategories.h"
#include "KivoSegment.h"
#include "KivoSlice.h"
#include "KivoSliceGeometry.h"

#include <QDebug>

#include <cmath>

#include <GL/gl.h>

// Walks back from start to the head of its chain; in a ring it comes round to start and begins
// there. For an open chain A, B, C with start C the origin becomes A, so that Grow covers the
// whole chain and not just its tail.
KivoLoop::KivoLoop(KivoSegment* start, KivoSlice* slice)
    : slice(slice)
{
    KivoSegment* current = start;
    while (current->previous && current->previous != start)
        current = current->previous;
    origin = current->previous ? start : current;
    segments.append(origin);
    origin->loop = this;
    segmentCount = 1;
}

// Moves the origin to the head of an open chain and returns the former one. In a ring the walk
// meets the origin again and leaves it unchanged.
KivoSegment* KivoLoop::ResetOrigin()
{
    KivoSegment* before = origin;
    KivoSegment* current = origin;
    while (current->previous) {
        current = current->previous;
        if (current == origin)
            return before;
    }
    origin = current;
    return before;
}

KivoSegment* KivoLoop::AttachSegment(KivoSegment* segment)
{
    segments.append(segment);
    segmentCount = std::uint32_t(segments.size());
    segment->loop = this;
    return segment;
}

// Extends the list from its last entry until the chain ends or meets a claimed segment. A missing
// successor is bridged back to the origin. Only that bridge and a return to the origin set closed;
// meeting another loop, or the middle of this one, does not.
std::uint32_t KivoLoop::Grow()
{
    KivoSegment* current = segments.last();
    for (;;) {
        KivoSegment* next = current->next;
        if (!next) {
            SealHole(current);
            closed = 1;
            sealed = 1;
            break;
        }
        if (!next->loop) {
            current = AttachSegment(next);
            continue;
        }
        if (next->loop != this) {
            qCDebug(kivoUnwired).nospace()
                << "De-Rail Detected at " << segmentCount << " segments, Check Neighbor code!";
            break;
        }
        if (next == origin)
            closed = 1;
        else
            qCDebug(kivoUnwired).nospace() << "Loop Crossover at " << segmentCount << " segments, Check Neighbor code!";
        break;
    }
    return segmentCount;
}

// Adds a segment from the end of last to the start of the origin and links it on both sides, which
// turns the open chain into a ring.
bool KivoLoop::SealHole(KivoSegment* last)
{
    auto* seal = new KivoSegment(last->p2, origin->p1);
    slice->AddSegment(seal);
    AttachSegment(seal);
    last->next = seal;
    seal->previous = last;
    seal->next = origin;
    origin->previous = seal;
    return true;
}

// Works on links and end points only; the caller has to drop the entry from the segment list.
void KivoLoop::cutOut(KivoSegment* segment)
{
    KivoSegment* previous = segment->previous;
    KivoSegment* next = segment->next;
    if (previous)
        previous->next = next;
    if (next)
        next->previous = previous;
    if (previous && next) {
        // The neighbour with the larger dot product is stretched across the gap, on a tie the
        // following one. Its normal is formed again because one of its ends has moved.
        if (QVector2D::dotProduct(previous->normal, segment->normal)
            > QVector2D::dotProduct(next->normal, segment->normal)) {
            previous->p2 = next->p1;
            previous->FormNormal();
        } else {
            next->p1 = previous->p2;
            next->FormNormal();
        }
    }
    segment->previous = nullptr;
    segment->next = nullptr;
}

// Cuts out segments no longer than 0.001 and keeps the rest in their old order. They are gathered
// in a second list because the range loop is still running over the first.
void KivoLoop::Simplify()
{
    if (segments.size() < 4)
        return;
    const int limit = segments.size() - 3;
    int removedCount = 0;
    QVector<KivoSegment*> kept;
    for (KivoSegment* segment : segments) {
        if (removedCount <= limit && Distance2D(segment->p1, segment->p2) <= 0.001f) {
            cutOut(segment);
            ++removedCount;
            continue;
        }
        kept.append(segment);
    }
    segments = kept;
    segmentCount = std::uint32_t(segments.size());
}

// Cuts out the shortest segment, the first one among equals. Three segments or fewer are refused,
// as a polygon needs three sides.
bool KivoLoop::ThrowoutSmallestSegment()
{
    if (segments.size() < 4)
        return false;
    float smallest = 1000000.0f;
    int found = -1;
    for (int i = 0; i < segments.size(); ++i) {
        const float length = Distance2D(segments[i]->p1, segments[i]->p2);
        if (length < smallest) {
            smallest = length;
            found = i;
        }
    }
    if (found >= 0) {
        cutOut(segments[found]);
        segments.remove(found);
        segmentCount = std::uint32_t(segments.size());
    }
    return true;
}

// Separates corners that touch although their segments are not neighbours. The ends are first made
// equal, then the corner of si is shifted. At a turning corner the shift is 0.002, twice the
// matching distance, so the pair no longer matches when the loops reach it with the roles
// exchanged.
int KivoLoop::NudgeSharedPoints()
{
    int nudges = 0;
    for (int i = 0; i < segments.size(); ++i) {
        KivoSegment* si = segments[i];
        for (int j = 0; j < segments.size(); ++j) {
            KivoSegment* sj = segments[j];
            if (i == j || sj == si->next || sj == si->previous || !si->next || !sj->next)
                continue;
            if (Distance2D(si->p2, sj->p2) > 0.001f)
                continue;
            si->p2 = sj->p2;
            // The corner is stored twice, as p2 here and as p1 of the following segment. Both must
            // move together or the contour opens.
            si->next->p1 = si->p2;
            si->FormNormal();
            si->next->FormNormal();
            const QVector2D v = ((si->normal + si->next->normal) / 2.0f).normalized();
            // The sign tells which way the corner turns and so picks +v or -v. Near zero the
            // normals are almost parallel and the sign means little, so the mean normal of the
            // other corner gives the shift.
            const float c = si->normal.x() * si->next->normal.y() - si->normal.y() * si->next->normal.x();
            if (std::fabs(c) < 0.001f)
                si->p2 += 0.002f * (sj->normal + sj->next->normal) / 2.0f;
            else
                si->p2 += (c > 0.0f ? 0.002f : -0.002f) * v;
            si->next->p1 = si->p2;
            si->FormNormal();
            si->next->FormNormal();
            ++nudges;
        }
    }
    return nudges;
}

// Merges a segment with a successor that runs back over it. If s goes from 0 to 10 and n from 10
// back to 4, s ends up going from 0 to 4 and n is dropped.
int KivoLoop::CorrectDoubleBacks()
{
    if (segments.size() < 4)
        return 0;
    int merges = 0;
    for (int i = 0; i < segments.size(); ++i) {
        KivoSegment* s = segments[i];
        KivoSegment* n = s->next;
        // For unit normals a dot product below -0.999 means directions more than about 177 degrees
        // apart. Entries already merged away are still in the list here and must be skipped.
        if (s->removed || !n || n == s || QVector2D::dotProduct(n->normal, s->normal) >= -0.999f)
            continue;
        s->p2 = n->p2;
        s->FormNormal();
        s->next = n->next;
        if (n->next)
            n->next->previous = s;
        n->next = nullptr;
        n->previous = nullptr;
        // Only a mark for now; the pass after the loop drops the entry and clears the mark.
        n->removed = 1;
        ++merges;
        i = 0; // resumes at the second entry
    }
    if (merges > 0) {
        QVector<KivoSegment*> kept;
        for (KivoSegment* segment : segments) {
            if (segment->removed)
                segment->removed = 0;
            else
                kept.append(segment);
        }
        segments = kept;
        segmentCount = std::uint32_t(segments.size());
    }
    return merges;
}

// Settles one self-crossing per call and returns true if it found one, so further crossings need
// further calls. The contour is cut at the crossing point into two rings: this loop keeps sa
// followed by si, the other ring becomes a loop of its own.
bool KivoLoop::AttemptSplitUp(KivoSlice* target)
{
    for (int a = 0; a < segments.size(); ++a) {
        KivoSegment* sa = segments[a];
        for (int i = 0; i < segments.size(); ++i) {
            KivoSegment* si = segments[i];
            if (i == a || si == sa->next || si == sa->previous || SegmentsAffiliated(sa, si, 1e-5f))
                continue;
            QVector2D x;
            if (!SegmentIntersection(x, sa->p1, sa->p2, si->p1, si->p2))
                continue;

            // t1 is the part of sa beyond the crossing and t2 the part of si before it. The other
            // ring runs t1, the old successors of sa, the old predecessors of si, t2 and back to
            // t1.
            auto* t1 = new KivoSegment(x, sa->p2);
            auto* t2 = new KivoSegment(si->p1, x);
            t2->next = t1;
            t1->previous = t2;
            t1->next = sa->next;
            if (t1->next)
                t1->next->previous = t1;
            t2->previous = si->previous;
            if (t2->previous)
                t2->previous->next = t2;
            sa->p2 = x;
            si->p1 = x;
            sa->FormNormal();
            si->FormNormal();
            sa->next = si;
            si->previous = sa;
            target->AddSegment(t1);
            target->AddSegment(t2);
            AttachSegment(t1);
            AttachSegment(t2);

            // The other contour runs from t1 round to t1.
            KivoSegment* walk = t1;
            int guard = segments.size();
            do {
                // The claim has to be released, because Grow attaches only segments without a
                // loop.
                walk->loop = nullptr;
                segments.removeAll(walk);
                walk = walk->next;
            } while (walk && walk != t1 && guard-- > 0);
            segmentCount = std::uint32_t(segments.size());

            KivoLoop other(t1->next ? t1->next : t1, target);
            other.Grow();
            // Fewer than three segments enclose no area, so they are released and no loop is
            // stored.
            if (other.segments.size() < 3) {
                for (KivoSegment* segment : other.segments)
                    segment->loop = nullptr;
            } else {
                slice->loops.append(other);
                KivoLoop& kept = slice->loops.last();
                // The claims still point at the local object, which ends with this block; they are
                // moved to the copy in the slice.
                for (KivoSegment* segment : kept.segments)
                    segment->loop = &kept;
            }
            return true;
        }
    }
    return false;
}

void KivoLoop::formPolygon()
{
    if (segments.isEmpty())
        return;
    KivoSegment* first = segments.first();
    KivoSegment* current = first;
    // Bounds the walk in case the links enter a cycle that does not pass through the first
    // segment.
    int guard = segments.size();
    do {
        polygon.append(current->p1);
        current = current->next;
    } while (current && current != first && guard-- > 0);
}

void KivoLoop::formTriStrip()
{
    triangles.clear();
}

// Releases the claims and empties the list; the segments themselves and their mutual links stay.
void KivoLoop::Destroy()
{
    for (KivoSegment* segment : segments)
        segment->loop = nullptr;
    segments.clear();
    segmentCount = 0;
}

void KivoLoop::RenderTriangles()
{
    glBegin(GL_TRIANGLES);
    // Three consecutive points make a triangle. An incomplete rest is not drawn: seven points give
    // two triangles. A current OpenGL context is required.
    for (int i = 0; i + 2 < triangles.size(); i += 3) {
        for (int k = 0; k < 3; ++k)
            glVertex3f(triangles[i + k].x(), triangles[i + k].y(), 0.0f);
    }
    glEnd();
}
