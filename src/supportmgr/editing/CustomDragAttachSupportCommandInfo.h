/*
 * Carries what undo and redo of an attachment need: the dragged side, the side it attaches to and
 * the list of parts. It is a plain record that checks nothing, so whoever fills it must set the
 * matching model and tree together.
 */
#pragma once
#include "KivoSupportListTypes.h"

class KivoSupportTreeData;

// A support drawn with the mouse and attached to another support.
class CustomDragAttachSupportCommandInfo
{
public:
    KivoModelInstance* getDragingModelInstance() const { return dragingModelInstance; }
    void setDragingModelInstance(KivoModelInstance* instance) { dragingModelInstance = instance; }
    KivoModelInstance* getAttachModelInstance() const { return attachModelInstance; }
    // Fills the field that getAttachModelInstance() reads.
    void setNextSupportAttachModelInstance(KivoModelInstance* instance) { attachModelInstance = instance; }
    QSharedPointer<KivoSupportTreeData> getDragingSupportTree() const { return dragingSupportTree; }
    void setDragingSupportTree(const QSharedPointer<KivoSupportTreeData>& record) { dragingSupportTree = record; }
    QSharedPointer<KivoSupportTreeData> getAttachSupportTree() const { return attachSupportTree; }
    void setAttachSupportTree(const QSharedPointer<KivoSupportTreeData>& record) { attachSupportTree = record; }
    KivoSupportListPtr getSpSupportList() const { return spSupportList; }
    void setSpSupportList(const KivoSupportListPtr& list) { spSupportList = list; }

private:
    // Neither model is owned, so both must outlive the record; null means not set.
    KivoModelInstance* dragingModelInstance = nullptr;
    KivoModelInstance* attachModelInstance = nullptr;
    // Shared ownership keeps both trees alive while the record exists, and copies of the record
    // refer to the same trees.
    QSharedPointer<KivoSupportTreeData> dragingSupportTree;
    QSharedPointer<KivoSupportTreeData> attachSupportTree;
    KivoSupportListPtr spSupportList;
};
