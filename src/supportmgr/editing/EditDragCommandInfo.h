/*
 * Holds the state of one edit-mode drag: the kind of part, the start and end points, the radii,
 * the supports involved, their connections and the strut links. EditDragSupportCommand keeps a
 * copy and passes it to the manager for undo and redo. Most fields are inputs filled before the
 * command is built, while the last position and normal also carry a result from one redo to the
 * next.
 */
#pragma once
#include "KivoSupportListTypes.h"
#include "KivoSupportTreeData.h"
#include "SupportLinkOrder.h"

#include <QVector3D>

// One drag of support parts in edit mode. The redo body writes the position and normal it
// finally applied into lastPosition and lastNormal, so the next redo starts from there.
class EditDragCommandInfo
{
public:
    KivoSupportTreeData::SupportDataType type() const { return m_type; }
    void setType(KivoSupportTreeData::SupportDataType type) { m_type = type; }
    QVector3D startPoint() const { return m_startPoint; }
    void setStartPoint(const QVector3D& point) { m_startPoint = point; }
    QVector3D endPoint() const { return m_endPoint; }
    void setEndPoint(const QVector3D& point) { m_endPoint = point; }
    float upRadius() const { return m_upRadius; }
    void setUpRadius(float radius) { m_upRadius = radius; }
    float downRadius() const { return m_downRadius; }
    void setDownRadius(float radius) { m_downRadius = radius; }
    // The redo writes into the command's own copy of the record, so the record the caller filled
    // doesn't see the change.
    QVector3D lastPosition() const { return m_lastPosition; }
    void setLastPosition(const QVector3D& point) { m_lastPosition = point; }
    QVector3D lastNormal() const { return m_lastNormal; }
    void setLastNormal(const QVector3D& normal) { m_lastNormal = normal; }
    // The maps are returned by value, so changing a result leaves the record as it was; use the
    // setter to store a change.
    KivoSupportListMap instanceSupportMap() const { return m_instanceSupportMap; }
    void setInstanceSupportMap(const KivoSupportListMap& map) { m_instanceSupportMap = map; }
    KivoSupportListMap instanceFirstSelectSupportMap() const { return m_instanceFirstSelectSupportMap; }
    void setInstanceFirstSelectSupportMap(const KivoSupportListMap& map) { m_instanceFirstSelectSupportMap = map; }
    KivoSupportConnectionMap oneSupportConnectionMap() const { return m_oneSupportConnectionMap; }
    void setOneSupportConnectionMap(const KivoSupportConnectionMap& map) { m_oneSupportConnectionMap = map; }
    KivoSupportConnectionMap anotherSupportConnectionMap() const { return m_anotherSupportConnectionMap; }
    void setAnotherSupportConnectionMap(const KivoSupportConnectionMap& map) { m_anotherSupportConnectionMap = map; }
    // The strut links the drag's redo cuts, as they stood; its undo puts them back in order.
    const SupportLinkOrder& strutOrder() const { return m_strutOrder; }
    // Must be filled before the redo cuts the links, since the order can't be read from them
    // afterwards.
    void setStrutOrder(const SupportLinkOrder& order) { m_strutOrder = order; }

private:
    // Stays at this value until setType() is called, so a record without a type can be told apart.
    KivoSupportTreeData::SupportDataType m_type = KivoSupportTreeData::SUPPORT_DATA_NONE;
    QVector3D m_startPoint;
    QVector3D m_endPoint;
    float m_upRadius = 0.0f;
    float m_downRadius = 0.0f;
    // A QVector3D starts as (0, 0, 0), so an unset position looks the same as a real one at the
    // origin, and an unset normal has no direction.
    QVector3D m_lastPosition;
    QVector3D m_lastNormal;
    KivoSupportListMap m_instanceSupportMap;
    KivoSupportListMap m_instanceFirstSelectSupportMap;
    KivoSupportConnectionMap m_oneSupportConnectionMap;
    KivoSupportConnectionMap m_anotherSupportConnectionMap;
    SupportLinkOrder m_strutOrder;
};
