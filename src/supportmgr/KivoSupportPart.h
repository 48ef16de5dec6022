#pragma once
// The base of the support manager's parts: each part does one job of the manager and reaches the
// others, and the manager's services (undo stack, redraws, the change signal, the UI delegates),
// through the manager that owns it. Parts live exactly as long as their manager.
#include <QVector>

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

class KivoSupportPart
{
public:
    KivoSupportPart(const KivoSupportPart&) = delete;
    KivoSupportPart& operator=(const KivoSupportPart&) = delete;

protected:
    explicit KivoSupportPart(KivoSupportManager& front)
        : m_front(front)
    {
    }
    ~KivoSupportPart() = default;

    // The manager itself: its public operations, and the overridable bodies of the undo commands,
    // which the parts call through it.
    KivoSupportManager& front() const { return m_front; }
    KivoSupportStore& store() const;
    KivoSupportLooks& looks() const;
    KivoSupportSelection& selection() const;
    KivoSupportSizeEdits& sizes() const;
    KivoSupportRecordBuilder& builder() const;
    KivoSupportDeleter& deleter() const;
    KivoSupportDragEditor& editor() const;
    KivoSupportDrawer& drawer() const;

    // Pushes on the work area's stack, or runs the step once without one.
    void push(QUndoCommand* command) const;
    // Asks the view for a redraw when it gave a callback.
    void requestDraw() const;
    // sig_supportChanged of the manager.
    void emitSupportChanged() const;
    // sig_supportChanged, then a redraw.
    void notifySupportChanged() const;
    const QVector<KivoUIDelegate*>& uiDelegates() const;
    // The work area's stack; null before it gave one.
    QUndoStack* undoStack() const;

private:
    KivoSupportManager& m_front;
};
