#pragma once
#include "KivoArrangeInput.h"

#include <QMap>
#include <QVector3D>

// The lay-flat and turn steps of an arrangement. Stateless; each works on a snapshot, so the
// new attitude reaches the scene through the posture map (and so through one undo step).
class KivoInstanceRedirection
{
public:
    // Turns the model so that its most common face normal points straight down: normals are
    // counted one per triangle, equal within 1e-5 per axis; on a tie the lowest z, then y,
    // then x wins. A mesh without normals keeps its attitude.
    static void calculateBottomPlane(KivoArrangeInput& item);
    // Turns the model by 10 to 39 degrees about the vertical axis. The generator is seeded from
    // the clock's seconds, so models turned within one second turn alike.
    static void redirectedInstance(KivoArrangeInput& item);
    // The same turn from an explicit seed.
    static void redirectedInstance(KivoArrangeInput& item, quint32 seed);
    // Tests: every turn from this seed instead of the clock's; a negative value gives the clock
    // back.
    static void setFixedSeed(qint64 seed);
    // Lowers or raises the model so that its lowest vertex touches the plate (z = 0).
    static void dropToPlate(KivoArrangeInput& item);
    // True when the map holds a value exactly equal to v.
    static bool isMapHasVector3D(QMap<int, QVector3D>& map, QVector3D& v);
};
