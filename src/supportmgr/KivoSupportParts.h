#pragma once
// The parts of one support manager and what they share: each part does one job of the manager
// (store, looks, selection, size edits, record builder, deleter, drag editor, drawer) and reaches
// the others here, together with the services every part uses: the work area's undo stack, the
// view's redraw callback and the UI delegates. The manager owns one of these for its whole life
// and is its front: the parts call the manager's public operations and its overridable command
// bodies through front(), and the manager's change signal is emitted on its behalf.
//
// GUI thread only. The parts live exactly as long as this object; the stack, the callback and
// the delegates are not owned.
#include "KivoModelInstanceManager.h"

#include <QVector>

#include <memory>

class KivoSupportDeleter;
class KivoSupportDragEditor;
class KivoSupportDrawer;
class KivoSupportLooks;
class KivoSupportManager;
class KivoSupportRecordBuilder;
class KivoSupportSelection;
class KivoSupportSizeEdits;
class KivoSupportStore;
class KivoUIDelegate;
class QUndoCommand;
class QUndoStack;

class KivoSupportParts
{
public:
    // Builds the eight parts; `front` must outlive this object.
    explicit KivoSupportParts(KivoSupportManager& front);
    ~KivoSupportParts();
    KivoSupportParts(const KivoSupportParts&) = delete;
    KivoSupportParts& operator=(const KivoSupportParts&) = delete;

    KivoSupportManager& front() const { return m_front; }
    KivoSupportStore& store() const { return *m_store; }
    KivoSupportLooks& looks() const { return *m_looks; }
    KivoSupportSelection& selection() const { return *m_selection; }
    KivoSupportSizeEdits& sizes() const { return *m_sizes; }
    KivoSupportRecordBuilder& builder() const { return *m_builder; }
    KivoSupportDeleter& deleter() const { return *m_deleter; }
    KivoSupportDragEditor& editor() const { return *m_editor; }
    KivoSupportDrawer& drawer() const { return *m_drawer; }

    // The work area's stack; null before it gave one.
    void setUndoStack(QUndoStack* stack) { m_pUndoStack = stack; }
    QUndoStack* undoStack() const { return m_pUndoStack; }
    // Pushes on the stack, or runs the step once and drops it without one.
    void push(QUndoCommand* command) const;
    void setRequestDrawCallBack(KivoModelInstanceManager::RequestDrawCallBack* callBack)
    {
        m_pRequestDrawCallBack = callBack;
    }
    // Asks the view for a redraw when it gave a callback.
    void requestDraw() const;
    // The manager's sig_supportChanged.
    void emitSupportChanged() const;
    // sig_supportChanged, then a redraw.
    void notifySupportChanged() const;
    // No duplicate check: a delegate added twice is told twice.
    void addUIDelegate(KivoUIDelegate* delegate) { m_uiDelegates.append(delegate); }
    const QVector<KivoUIDelegate*>& uiDelegates() const { return m_uiDelegates; }

private:
    KivoSupportManager& m_front;
    std::unique_ptr<KivoSupportStore> m_store;
    std::unique_ptr<KivoSupportLooks> m_looks;
    std::unique_ptr<KivoSupportSelection> m_selection;
    std::unique_ptr<KivoSupportSizeEdits> m_sizes;
    std::unique_ptr<KivoSupportRecordBuilder> m_builder;
    std::unique_ptr<KivoSupportDeleter> m_deleter;
    std::unique_ptr<KivoSupportDragEditor> m_editor;
    std::unique_ptr<KivoSupportDrawer> m_drawer;

    QUndoStack* m_pUndoStack = nullptr;
    QVector<KivoUIDelegate*> m_uiDelegates;
    KivoModelInstanceManager::RequestDrawCallBack* m_pRequestDrawCallBack = nullptr;
};
