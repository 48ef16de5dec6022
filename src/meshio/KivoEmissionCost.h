#pragma once
// What emitting one object of a nested file (an AMF constellation, a 3MF component tree) will
// produce, counted before anything is emitted: a few kilobytes of objects that each place the
// next twice describe more triangles than memory holds. Sums saturate, so a count never wraps.
#include "KivoReadControl.h"

#include <QString>
#include <QtGlobal>

struct KivoEmissionCost
{
    static constexpr qint64 kSaturated = qint64(1) << 60;

    qint64 vertices = 0;
    qint64 triangles = 0;
    qint64 placements = 0;

    static qint64 saturatedSum(qint64 a, qint64 b) { return a >= kSaturated - b ? kSaturated : a + b; }

    void add(const KivoEmissionCost& other)
    {
        vertices = saturatedSum(vertices, other.vertices);
        triangles = saturatedSum(triangles, other.triangles);
        placements = saturatedSum(placements, other.placements);
    }

    // Refuses the file (" is too large.") when this cost passes the control's limits.
    void check(const KivoReadControl& control) const
    {
        if (placements > control.triangleLimit() || triangles > control.triangleLimit()
            || vertices > control.outputLimit())
            control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " is too large."));
    }
};
