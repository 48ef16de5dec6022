#pragma once
// Turns the samples of a face-point image into face points: samples closer than the group radius
// to a seed form a group, and each group keeps one sample. Seeds are taken from the middle of the
// samples still ungrouped; a group's members keep sample order. The kept sample is the one nearest
// (by |dX| + |dY|) to the mean of the lowest members when several share the lowest height, else of
// the members reached walking up from the lowest in steps under 1 mm, else of the whole group; the
// first of equal candidates wins.
//
// Same result as scanning every remaining sample for each seed, but with a grid of cells one
// radius wide and a count tree for "the middle remaining sample", so that the 1.6 million samples
// of a fine pass take seconds, not hours.
#include "TouchPoint.h"

#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

class KivoFacePointGrouping
{
public:
    struct Sample
    {
        QVector3D point;
        QVector3D normal;
    };

    // The groups in the order they are made, each a list of indices into `samples`.
    static QVector<QVector<int>> makeGroups(const QVector<Sample>& samples, float radius);
    // The member of one group that becomes the face point.
    static int chooseMember(const QVector<Sample>& samples, const QVector<int>& group);
    // Both steps: one new touch point per group, in group order.
    static QVector<QSharedPointer<TouchPoint>> facePoints(const QVector<Sample>& samples, float radius);
    // New touch points for the samples, taken in order, that lie farther than `reach` from every
    // point held and every point added before them: at most one point in any `reach` of a gap.
    static QVector<QSharedPointer<TouchPoint>> coverGaps(const QVector<Sample>& samples, const QVector<QVector3D>& held,
                                                         float reach);
};
