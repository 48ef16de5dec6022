/*
 * Describes one connection by its own tree record plus, for each end, the support tree it meets
 * and the model that goes with it. The fields are set one by one and not checked against each
 * other, so start and end must be filled consistently.
 */
#pragma once
#include <QSharedPointer>

class KivoModelInstance;
class KivoSupportTreeData;

// A connection drawn with the mouse between two supports.
class CustomDragConnectionCommandInfo
{
public:
    QSharedPointer<KivoSupportTreeData> connTree() const { return m_connTree; }
    void setConnTree(QSharedPointer<KivoSupportTreeData> record) { m_connTree = record; }
    QSharedPointer<KivoSupportTreeData> startSupportTree() const { return m_startSupportTree; }
    void setStartSupportTree(QSharedPointer<KivoSupportTreeData> record) { m_startSupportTree = record; }
    KivoModelInstance* startAttachModel() const { return m_startAttachModel; }
    void setStartAttachModelInstance(KivoModelInstance* instance) { m_startAttachModel = instance; }
    QSharedPointer<KivoSupportTreeData> endSupportTree() const { return m_endSupportTree; }
    void setEndSupportTree(QSharedPointer<KivoSupportTreeData> record) { m_endSupportTree = record; }
    KivoModelInstance* endAttachModel() const { return m_endAttachModel; }
    void setEndAttachModelInstance(KivoModelInstance* instance) { m_endAttachModel = instance; }

private:
    // Shared pointers, so the three tree records live at least as long as this record.
    QSharedPointer<KivoSupportTreeData> m_connTree;
    QSharedPointer<KivoSupportTreeData> m_startSupportTree;
    // The models are held by raw pointer and not kept alive; null until set.
    KivoModelInstance* m_startAttachModel = nullptr;
    QSharedPointer<KivoSupportTreeData> m_endSupportTree;
    KivoModelInstance* m_endAttachModel = nullptr;
};
