#pragma once
#include "KivoSupportListTypes.h"
#include "SupportLinkOrder.h"

class KivoSupportTreeData;

// What a deletion of supports took out: the parts per model, the connections that went with
// them (both ends) and the record links it cut (previous to next).
class DeleteSupportInfo
{
public:
    typedef QMap<QSharedPointer<KivoSupportTreeData>, QSharedPointer<KivoSupportTreeData>> RecordLinks;

    const KivoSupportListMap& selectedSupInfo() const { return m_selectedSupInfo; }
    void setSelectedSupInfo(const KivoSupportListMap& map) { m_selectedSupInfo = map; }
    const KivoSupportConnectionMap& getSupportConnMap() const { return m_supportConnMap; }
    void setSupportConnMap(const KivoSupportConnectionMap& map) { m_supportConnMap = map; }
    const KivoSupportConnectionMap& getAnotherSupportConnMap() const { return m_anotherSupportConnMap; }
    void setAnotherSupportConnMap(const KivoSupportConnectionMap& map) { m_anotherSupportConnMap = map; }
    const RecordLinks& getPreNextTreeData() const { return m_preNextTreeData; }
    void setPreNextTreeData(const RecordLinks& map) { m_preNextTreeData = map; }

    // The link lists the deletion cuts, in their order before it; undo restores it.
    const SupportLinkOrder& linkOrder() const { return m_linkOrder; }
    void setLinkOrder(const SupportLinkOrder& order) { m_linkOrder = order; }

private:
    KivoSupportListMap m_selectedSupInfo;
    KivoSupportConnectionMap m_supportConnMap;
    KivoSupportConnectionMap m_anotherSupportConnMap;
    RecordLinks m_preNextTreeData;
    SupportLinkOrder m_linkOrder;
};
