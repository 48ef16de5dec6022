#pragma once
#include "KivoPositionAttitudeTransfrom.h"

#include <QSharedPointer>

class KivoModelInstance;
class KivoSupportTreeData;

// The scene node of one support part; the part kinds derive from it. It holds the record it
// was built from (strongly; the record links back weakly) and names its model plainly.
class KivoSupportInstance : public KivoPositionAttitudeTransfrom
{
public:
    enum SupportShowState
    {
        SHOW_STATE_HIDDEN = 0,
        SHOW_STATE_SHOWN = 1
    };

    KivoSupportInstance();

    void accept(KivoNodeVistor& visitor) override;

    // Null when the node was built from no record.
    QSharedPointer<KivoSupportTreeData> treeRelation() const { return m_treeRelation; }
    void setTreeRelation(const QSharedPointer<KivoSupportTreeData>& record) { m_treeRelation = record; }
    // -1 until set.
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    // The model the support belongs to; null for a support standing apart.
    KivoModelInstance* getInstance() const { return m_instance; }
    void setInstance(KivoModelInstance* instance) { m_instance = instance; }
    SupportShowState showState() const { return m_showState; }
    void setShowState(const SupportShowState& state) { m_showState = state; }

private:
    QSharedPointer<KivoSupportTreeData> m_treeRelation;
    int m_index = -1;
    KivoModelInstance* m_instance = nullptr;
    SupportShowState m_showState = SHOW_STATE_SHOWN;
};
