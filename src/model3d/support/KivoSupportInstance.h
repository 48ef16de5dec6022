#pragma once
// The scene node of one support part, base of the six part classes: a transform whose only child
// is the part mesh a builder made for it. It holds the record it was built from strongly (the
// record links back weakly), names its model plainly, carries its number in the support list
// and a show state that hides its mesh, not itself, from traversal. Support nodes are not
// copied.
#include "KivoPositionAttitudeTransfrom.h"

#include <QSharedPointer>

class KivoModelInstance;
class KivoSupportTreeData;

class KivoSupportInstance : public KivoPositionAttitudeTransfrom
{
public:
    enum SupportShowState
    {
        SHOW_STATE_HIDDEN = 0,
        SHOW_STATE_SHOWN = 1
    };

    KivoSupportInstance();
    ~KivoSupportInstance() override;
    KivoSupportInstance(const KivoSupportInstance&) = delete;
    KivoSupportInstance& operator=(const KivoSupportInstance&) = delete;

    void accept(KivoNodeVistor& visitor) override;
    // Passes the visitor to the mesh only while shown; a hidden node is still visited itself.
    void traverse(KivoNodeVistor& visitor) override;

    // Null when the node was built from no record.
    QSharedPointer<KivoSupportTreeData> treeRelation() const { return m_treeRelation; }
    void setTreeRelation(const QSharedPointer<KivoSupportTreeData>& record) { m_treeRelation = record; }
    // The model the support belongs to; null for a support of no model.
    KivoModelInstance* instance() const { return m_instance; }
    void setInstance(KivoModelInstance* instance) { m_instance = instance; }
    // The number in the support list, -1 until numbered; the project file stores it.
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    SupportShowState showState() const { return m_showState; }
    void setShowState(const SupportShowState& state) { m_showState = state; }
    // True shows the node; false leaves the state as it is (callers pass the show-all switch).
    void setShowState(bool shown);

private:
    KivoModelInstance* m_instance = nullptr;
    QSharedPointer<KivoSupportTreeData> m_treeRelation;
    int m_index = -1;
    SupportShowState m_showState = SHOW_STATE_SHOWN;
};
