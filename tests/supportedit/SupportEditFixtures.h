#pragma once
// Support chains for the editing tests, on top of the support manager's test harness.
#include "SupportManagerFixtures.h"

namespace SupportManagerTest {

// The node a support record stands for.
inline QSharedPointer<KivoSupportInstance> node(const Record& r)
{
    return r->supportInstance();
}

// A support hanging from the model: top end as the lone support, body ending in a lower joint,
// lower head and internal touch point that rest on the model below.
inline QVector<Record> modelSupportRecords(float x, float y)
{
    auto records = loneSupportRecords(x, y);
    Record body = records[3];
    Record foot = records[4];
    body->nextSupportLink.clear();
    records.removeLast();
    foot.reset();
    const QVector3D low(x, y, 3.0f);
    body->endPoint = low;
    auto lowJoint = record(KivoSupportTreeData::SUPPORT_DATA_MODEL_JOINT, low, low, 1.0f);
    auto lowHead = record(KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD, QVector3D(x, y, 1.0f), low, 0.15f);
    lowHead->endRadius = 1.0f;
    auto lowTouch =
        record(KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT, QVector3D(x, y, 1.0f), QVector3D(x, y, 1.0f), 0.3f);
    link(body, lowJoint);
    link(lowJoint, lowHead);
    link(lowHead, lowTouch);
    return records << lowJoint << lowHead << lowTouch;
}

} // namespace SupportManagerTest
