/*
 * Changes the attitude and height of one arrangement input at a time, in place.
 * calculateBottomPlane turns the most common face direction downwards, redirectedInstance adds a
 * turn about the vertical axis, and dropToPlate sets the height from the vertices. Both turns
 * leave the position alone, so the height has to be set after them.
 */
#include "KivoInstanceRedirection.h"

#include "KivoGenerateNFP.h"

#include <QMatrix3x3>
#include <QMatrix4x4>
#include <QQuaternion>
#include <QRandomGenerator>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

// Normals equal within this per axis count as one face direction.
constexpr float kNormalTolerance = 1e-5f;

// Orders by z, then y, then x, each compared with the tolerance.
struct NormalLess
{
    // When neither normal is less than the other, the map treats them as one key: (0, 0, -1) and
    // (0, 0.000005, -1) share a count.
    bool operator()(const QVector3D& a, const QVector3D& b) const
    {
        if (std::fabs(a.z() - b.z()) > kNormalTolerance)
            return a.z() < b.z();
        if (std::fabs(a.y() - b.y()) > kNormalTolerance)
            return a.y() < b.y();
        if (std::fabs(a.x() - b.x()) > kNormalTolerance)
            return a.x() < b.x();
        return false;
    }
};

} // namespace

void KivoInstanceRedirection::calculateBottomPlane(KivoArrangeInput& item)
{
    std::map<QVector3D, int, NormalLess> counts;
    for (int i = 0; i < item.normals.size(); i += 3)
        ++counts[item.normals[i]];
    if (counts.empty())
        return;
    auto best = counts.cbegin();
    // Strictly greater, so the first of several equal counts stays, which is the lowest in the
    // map's order.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it->second > best->second)
            best = it;

    // The normal matrix keeps normals perpendicular to their faces under uneven scaling, which the
    // plain matrix would not.
    const QMatrix3x3 nm = KivoGenerateNFP::postureMatrix(item).normalMatrix();
    const QVector3D n = best->first;
    const QVector3D world(nm(0, 0) * n.x() + nm(0, 1) * n.y() + nm(0, 2) * n.z(),
                          nm(1, 0) * n.x() + nm(1, 1) * n.y() + nm(1, 2) * n.z(),
                          nm(2, 0) * n.x() + nm(2, 1) * n.y() + nm(2, 2) * n.z());
    // A zero normal has no direction to rotate from.
    if (world.isNull())
        return;
    const QQuaternion q = QQuaternion::rotationTo(world, QVector3D(0.0f, 0.0f, -1.0f));
    // Multiplied from the left, so the turn happens in world axes after the present attitude.
    item.attitude = q * item.attitude;
}

namespace {
qint64 s_fixedSeed = -1;
} // namespace

void KivoInstanceRedirection::setFixedSeed(qint64 seed)
{
    s_fixedSeed = seed;
}

void KivoInstanceRedirection::redirectedInstance(KivoArrangeInput& item)
{
    const quint32 seed = s_fixedSeed >= 0 ? static_cast<quint32>(s_fixedSeed)
                                          : static_cast<quint32>(QTime::currentTime().msecsSinceStartOfDay() / 1000);
    redirectedInstance(item, seed);
}

void KivoInstanceRedirection::redirectedInstance(KivoArrangeInput& item, quint32 seed)
{
    QRandomGenerator generator(seed);
    // The third draw decides the angle. Changing the number of draws changes the result for a
    // given seed.
    generator.generate();
    generator.generate();
    const quint32 c = generator.generate();
    // A draw of 47 gives 47 % 30 + 10 = 27 degrees.
    const float degrees = static_cast<float>(c % 30 + 10);
    item.attitude = QQuaternion::fromAxisAndAngle(QVector3D(0.0f, 0.0f, 1.0f), degrees) * item.attitude;
}

void KivoInstanceRedirection::dropToPlate(KivoArrangeInput& item)
{
    // Without vertices, lowest would keep its huge starting value and end up in the position.
    if (item.vertices.isEmpty())
        return;
    const QMatrix4x4 m = KivoGenerateNFP::postureMatrix(item);
    float lowest = std::numeric_limits<float>::max();
    for (const QVector3D& v : item.vertices)
        lowest = std::min(lowest, m.map(v).z());
    item.position.setZ(-lowest);
}

bool KivoInstanceRedirection::isMapHasVector3D(QMap<int, QVector3D>& map, QVector3D& v)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (it.value() == v)
            return true;
    return false;
}
